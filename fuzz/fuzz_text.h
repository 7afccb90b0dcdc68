#pragma once
// Turns fuzzer bytes into 16-bit text. ASCII bytes stay themselves, so the
// dictionary's keywords work; bytes from 0x80 on pick characters that matter
// to the engine: NUL, Chinese and full-width letters, the euro sign, the
// ideographic space, lone surrogates, letters whose upper case differs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace quillon::fuzz {

inline char16_t ByteToChar(std::uint8_t byte) {
    static constexpr char16_t kSpecial[] = {
        u'\0', u'均', u'线', u'Ａ', u'ａ', u'€', u'\u3000', u'\xB5', u'\xDF', u'\xE9',
        u'\xC9', u'\u0131', u'\u03B1', u'\u0436', u'\uFF1B', u'\uFF1A', u'\uE000',
        static_cast<char16_t>(0xD800), static_cast<char16_t>(0xDC00), u'\uFFFD', u'\r', u'\n'};
    if (byte < 0x80) {
        return static_cast<char16_t>(byte);
    }
    return kSpecial[(byte - 0x80) % (sizeof kSpecial / sizeof kSpecial[0])];
}

inline std::u16string ToText(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(ByteToChar(data[i]));
    }
    return text;
}

// The target is the text before the first 0x00 byte, the source the rest;
// without a 0x00 byte the whole input is the target and the source is empty.
inline std::pair<std::u16string, std::u16string> ToTargetAndSource(const std::uint8_t* data,
                                                                   std::size_t size) {
    std::size_t split = 0;
    while (split < size && data[split] != 0) {
        ++split;
    }
    const std::size_t rest = split < size ? split + 1 : size;
    return {ToText(data, split), ToText(data + rest, size - rest)};
}

// Aborts the run when a property does not hold, so libFuzzer keeps the input.
inline void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::fflush(stderr);
        __builtin_trap();
    }
}

}  // namespace quillon::fuzz
