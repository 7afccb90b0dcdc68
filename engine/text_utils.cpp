#include "engine/text_utils.h"

#include "engine/folded_search.h"

#include <unicode/uchar.h>

#include <array>
#include <memory>

namespace quillon {
namespace {

using UpperCaseTable = std::array<char16_t, 0x10000>;

std::unique_ptr<const UpperCaseTable> BuildUpperTable() {
    auto table = std::make_unique<UpperCaseTable>();
    for (std::size_t c = 0; c < table->size(); ++c) {
        const UChar32 upper = u_toupper(static_cast<UChar32>(c));
        (*table)[c] = upper <= 0xFFFF ? static_cast<char16_t>(upper) : static_cast<char16_t>(c);
    }
    return table;
}

}  // namespace

const char16_t* detail::UpperTable() {
    static const std::unique_ptr<const UpperCaseTable> table = BuildUpperTable();
    return table->data();
}

std::u16string ToUpper(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        c = UpperChar(c);
    }
    return result;
}

std::size_t FindIgnoreCase(std::u16string_view text, std::u16string_view pattern,
                           std::size_t from) {
    if (from > text.size()) {
        return kNotFound;
    }
    if (pattern.empty()) {
        return from;
    }
    if (pattern.size() > text.size() - from) {
        return kNotFound;
    }
    // In a short text a plain comparison at each position costs less than
    // setting up the matcher.
    if ((text.size() - from) * pattern.size() <= 1024) {
        const char16_t first = UpperChar(pattern[0]);
        for (std::size_t p = from; p + pattern.size() <= text.size(); ++p) {
            if (UpperChar(text[p]) != first) {
                continue;
            }
            std::size_t k = 1;
            while (k < pattern.size() && UpperChar(text[p + k]) == UpperChar(pattern[k])) {
                ++k;
            }
            if (k == pattern.size()) {
                return p;
            }
        }
        return kNotFound;
    }
    return FoldedMatcher(pattern).FindIn([&](std::size_t i) { return UpperChar(text[i]); },
                                         text.size(), from);
}

bool ContainsIgnoreCase(std::u16string_view text, std::u16string_view pattern) {
    return FindIgnoreCase(text, pattern) != kNotFound;
}

std::vector<std::u16string_view> SplitAt(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string_view> pieces;
    ForEachPiece(text, separator, [&](std::u16string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::u16string RemoveCrLf(std::u16string_view text) {
    std::u16string result;
    RemoveCrLf(text, result);
    return result;
}

namespace {

// The first CR LF pair at or after `from`.
std::size_t FindCrLf(std::u16string_view text, std::size_t from) {
    for (std::size_t cr = text.find(u'\r', from); cr != kNotFound; cr = text.find(u'\r', cr + 1)) {
        if (cr + 1 < text.size() && text[cr + 1] == u'\n') {
            return cr;
        }
    }
    return kNotFound;
}

// RemoveCrLf(text, out), given where the first pair is.
void RemoveCrLfFrom(std::u16string_view text, std::size_t pair, std::u16string& out) {
    out.clear();
    // The stretches between the pairs, each appended at once.
    std::size_t copied = 0;
    for (; pair != kNotFound; pair = FindCrLf(text, pair + 2)) {
        out.append(text.substr(copied, pair - copied));
        copied = pair + 2;
    }
    out.append(text.substr(copied));
}

}  // namespace

void RemoveCrLf(std::u16string_view text, std::u16string& out) { RemoveCrLfFrom(text, FindCrLf(text, 0), out); }

std::u16string_view WithoutCrLf(std::u16string_view text, std::u16string& storage) {
    // Pairs at the front (a statement that starts a line) go without a copy:
    // the removal walks from the left and carries nothing past a pair.
    while (text.size() >= 2 && text[0] == u'\r' && text[1] == u'\n') {
        text.remove_prefix(2);
    }
    const std::size_t pair = FindCrLf(text, 0);
    if (pair == kNotFound) {
        return text;
    }
    RemoveCrLfFrom(text, pair, storage);
    return storage;
}

}  // namespace quillon
