#pragma once
// Scanning and copying text in blocks of UTF-16 units or bytes, with GCC
// and Clang vectors (SSE2 on x86): the passes over a whole file or result
// look for rare units such as line breaks, controls and non-ASCII, and a
// result can be millions of characters long.
//
// A unit test is written once, as a template that takes either one unit or
// a block, so that the block test and the one-unit test cannot disagree:
//   template <typename Units> auto IsSpecial(Units c) { return (c == '"') | (c < 0x20); }
// The comparisons give a bool for one unit and a mask for a block. Compare
// with plain numbers or char literals: Clang 14 crashes on a block compared
// with a char16_t.

#include <bit>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace quillon::text {

// Sixteen bytes: wider blocks would change how functions pass them on
// machines without AVX, so wider steps take several.
using Units8 = std::uint16_t __attribute__((vector_size(16)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// Whether a rule is asked of bytes (one byte, or a block of them), which
// hold no unit beyond 0xFF.
template <typename Units>
inline constexpr bool kBytes = sizeof(Units) == 1 || std::is_same_v<Units, Bytes16>;

template <typename Block, typename Unit>
Block Load(const Unit* units) {
    Block block;
    std::memcpy(&block, units, sizeof block);
    return block;
}

// Whether any lane of a comparison's mask is set.
template <typename Mask>
bool AnyLane(Mask mask) {
    std::uint64_t words[2];
    static_assert(sizeof mask == sizeof words);
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}

// The first lane of a mask that has one set.
template <std::size_t kLanes, typename Mask>
std::size_t FirstLane(Mask mask) {
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    static_assert(std::endian::native == std::endian::little, "lane 0 is taken to be the low bytes");
    constexpr int kLaneBits = 128 / kLanes;
    if (words[0] != 0) {
        return static_cast<std::size_t>(__builtin_ctzll(words[0]) / kLaneBits);
    }
    return kLanes / 2 + static_cast<std::size_t>(__builtin_ctzll(words[1]) / kLaneBits);
}

// The last lane of a mask that has one set.
template <std::size_t kLanes, typename Mask>
std::size_t LastLane(Mask mask) {
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    constexpr int kLaneBits = 128 / kLanes;
    if (words[1] != 0) {
        return kLanes / 2 + static_cast<std::size_t>((63 - __builtin_clzll(words[1])) / kLaneBits);
    }
    return static_cast<std::size_t>((63 - __builtin_clzll(words[0])) / kLaneBits);
}

// How many lanes of a comparison's mask are set (all ones, as a
// comparison sets them).
template <std::size_t kLanes, typename Mask>
std::size_t CountLanes(Mask mask) {
    std::uint64_t words[2];
    static_assert(sizeof mask == sizeof words);
    std::memcpy(words, &mask, sizeof words);
    // One bit of each lane, summed into the top lane by a multiplication:
    // without a popcount instruction (x86-64 has none at its base level),
    // std::popcount is a call.
    constexpr int kLaneBits = 128 / kLanes;
    constexpr std::uint64_t kLow = ~std::uint64_t{0} / ((std::uint64_t{1} << kLaneBits) - 1);
    return static_cast<std::size_t>((((words[0] & kLow) + (words[1] & kLow)) * kLow) >> (64 - kLaneBits));
}

// The first position from `from` on whose unit passes `test` (one rule for
// blocks and single units, as above), or the size of `units`. Four blocks
// a step, as the test of one block alone costs less than the step around
// it; the lane of a find is read from the mask, since breaks and escapes
// come every few dozen units.
template <typename Block, typename Unit, typename Test>
std::size_t FindIn(std::basic_string_view<Unit> units, std::size_t from, Test test) {
    constexpr std::size_t kLanes = sizeof(Block) / sizeof(Unit);
    const Unit* const data = units.data();
    while (from + 4 * kLanes <= units.size()) {
        const Unit* const block = data + from;
        const auto first = test(Load<Block>(block));
        const auto second = test(Load<Block>(block + kLanes));
        const auto third = test(Load<Block>(block + 2 * kLanes));
        const auto fourth = test(Load<Block>(block + 3 * kLanes));
        if (AnyLane(first | second | third | fourth)) {
            std::size_t at = from;
            for (const auto mask : {first, second, third, fourth}) {
                if (AnyLane(mask)) {
                    return at + FirstLane<kLanes>(mask);
                }
                at += kLanes;
            }
        }
        from += 4 * kLanes;
    }
    while (from + kLanes <= units.size()) {
        const auto mask = test(Load<Block>(data + from));
        if (AnyLane(mask)) {
            return from + FirstLane<kLanes>(mask);
        }
        from += kLanes;
    }
    for (; from < units.size(); ++from) {
        if (test(static_cast<std::make_unsigned_t<Unit>>(units[from]))) {
            return from;
        }
    }
    return units.size();
}

template <typename Test>
std::size_t FindUnit(std::u16string_view text, std::size_t from, Test test) {
    return FindIn<Units8>(text, from, test);
}

// The same over bytes; `test` sees them unsigned.
template <typename Test>
std::size_t FindByte(std::string_view bytes, std::size_t from, Test test) {
    return FindIn<Bytes16>(bytes, from, test);
}

template <typename Test>
std::size_t Find(std::u16string_view text, std::size_t from, Test test) {
    return FindUnit(text, from, test);
}
template <typename Test>
std::size_t Find(std::string_view bytes, std::size_t from, Test test) {
    return FindByte(bytes, from, test);
}

// How many units or bytes pass `test` (a rule as above, whose mask lanes
// are all ones where it passes: a comparison).
template <typename Block, typename Unit, typename Test>
std::size_t CountIn(std::basic_string_view<Unit> units, Test test) {
    constexpr std::size_t kLanes = sizeof(Block) / sizeof(Unit);
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + kLanes <= units.size(); at += kLanes) {
        count += CountLanes<kLanes>(test(Load<Block>(units.data() + at)));
    }
    for (; at < units.size(); ++at) {
        count += test(static_cast<std::make_unsigned_t<Unit>>(units[at])) ? 1 : 0;
    }
    return count;
}

template <typename Test>
std::size_t CountBytes(std::string_view bytes, Test test) {
    return CountIn<Bytes16>(bytes, test);
}

template <typename Test>
std::size_t CountUnits(std::u16string_view text, Test test) {
    return CountIn<Units8>(text, test);
}

// A unit beyond ASCII, which every byte encoding here that ICU finds
// ASCII-compatible writes as the same one byte. For a block, the lanes of
// such units are nonzero rather than all ones (a shift, where comparing
// unsigned lanes takes three instructions without AVX), which is all that
// AnyLane, FirstLane and '|' with other tests need.
template <typename Units>
auto IsNotAscii(Units c) {
    using Mask = decltype(c == c);
    return Mask(c >> 7);
}

// An ASCII unit: all ones in a block's lanes, as a comparison gives.
template <typename Units>
auto IsAscii(Units c) {
    return (c >> 7) == 0;
}

// Writes the sixteen bytes of `block` to `to` as sixteen UTF-16 units.
inline void WidenBlock(Bytes16 block, char16_t* to) {
    static_assert(std::endian::native == std::endian::little, "a byte then a zero byte is the unit");
    constexpr Bytes16 kZero{};
    const Bytes16 low = __builtin_shufflevector(block, kZero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Bytes16 high =
        __builtin_shufflevector(block, kZero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 8, &high, sizeof high);
}

// Copies the ASCII units at the start of [from, end) to `to`, widened to
// UTF-16 or narrowed to bytes; gives how many. `to` must have room for all
// of [from, end).
// The same for widening, also stopping at the first byte that passes
// `stop` (a rule as above, asked of bytes).
template <typename Stop>
std::size_t WidenAsciiUntil(const char* from, const char* end, char16_t* to, Stop stop) {
    const char* const start = from;
    // All sixteen bytes of a block are written; those from the first stop
    // on are not counted (the room behind `to` mirrors that behind `from`).
    while (end - from >= 16) {
        const auto bytes = Load<Bytes16>(from);
        WidenBlock(bytes, to);
        const auto stops = IsNotAscii(bytes) | stop(bytes);
        if (AnyLane(stops)) {
            return static_cast<std::size_t>(from - start) + FirstLane<16>(stops);
        }
        to += 16;
        from += 16;
    }
    while (from != end && !IsNotAscii(static_cast<std::uint8_t>(*from)) && !stop(static_cast<std::uint8_t>(*from))) {
        *to++ = static_cast<char16_t>(*from++);
    }
    return static_cast<std::size_t>(from - start);
}

inline std::size_t WidenAscii(const char* from, const char* end, char16_t* to) {
    return WidenAsciiUntil(from, end, to, [](auto c) { return c & 0; });
}

// The same, also stopping at the first unit that passes `stop`, a rule as
// above, for writers that must do more than narrow some ASCII units. The
// rule is asked of the narrowed bytes, where an ASCII unit is itself (the
// units beyond ASCII stop anyway, whatever it says of their bytes): that
// halves the work of a block, and a result can be millions of units.
template <typename Stop>
std::size_t NarrowAsciiUntil(const char16_t* from, const char16_t* end, char* to, Stop stop) {
    using Units16 = std::uint16_t __attribute__((vector_size(32)));
    const char16_t* const start = from;
    // All sixteen units of a block are written; those from the first stop
    // on are not counted (the room behind `to` mirrors that behind `from`).
    while (end - from >= 16) {
        const auto low = Load<Units8>(from);
        const auto high = Load<Units8>(from + 8);
        Units16 units;  // not through Load: wider than sixteen bytes
        std::memcpy(&units, from, sizeof units);
        const Bytes16 bytes = __builtin_convertvector(units, Bytes16);
        std::memcpy(to, &bytes, sizeof bytes);
        const auto stops = stop(bytes);
        // One test of both masks, bit for bit: only whether any is set.
        using StopMask = decltype(stops);
        if (AnyLane(StopMask(IsNotAscii(low | high)) | stops)) {
            std::size_t lane = AnyLane(stops) ? FirstLane<16>(stops) : 16;
            if (AnyLane(IsNotAscii(low))) {
                lane = std::min(lane, FirstLane<8>(IsNotAscii(low)));
            } else if (AnyLane(IsNotAscii(high))) {
                lane = std::min(lane, 8 + FirstLane<8>(IsNotAscii(high)));
            }
            return static_cast<std::size_t>(from - start) + lane;
        }
        to += 16;
        from += 16;
    }
    while (from != end && !IsNotAscii(*from) && !stop(static_cast<std::uint8_t>(*from))) {
        *to++ = static_cast<char>(*from++);
    }
    return static_cast<std::size_t>(from - start);
}

inline std::size_t NarrowAscii(const char16_t* from, const char16_t* end, char* to) {
    return NarrowAsciiUntil(from, end, to, [](auto c) { return c & 0; });
}

}  // namespace quillon::text
