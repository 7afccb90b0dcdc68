#pragma once
// Small helpers shared by the passes: letter case, trimming and exact or
// case-insensitive searches over 16-bit text. Positions here are 0-based.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::size_t kNotFound = std::u16string_view::npos;

namespace detail {
// The upper-case table for all 16-bit characters, built once.
const char16_t* UpperTable();
}  // namespace detail

// UpperChar for an ASCII character, also for tables built at compile time.
constexpr char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
}

// Simple per-character upper-case mapping (ICU's u_toupper), from a table
// built once; a character whose mapping would leave the BMP stays as it is.
// Inline with an ASCII shortcut: every pass calls it for every character.
inline char16_t UpperChar(char16_t c) {
    if (c < 0x80) {
        return UpperAscii(c);
    }
    return detail::UpperTable()[c];
}
std::u16string ToUpper(std::u16string_view text);

// True when `text`, upper-cased, equals `upperWord` exactly. Inline: the
// passes ask it for every identifier run of the size of some keyword.
inline bool EqualsUpper(std::u16string_view text, std::u16string_view upperWord) {
    if (text.size() != upperWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperChar(text[i]) != upperWord[i]) {
            return false;
        }
    }
    return true;
}
// The same for a word written in the code: its length is known without
// counting its characters, which a string view made from it would do at
// every call.
template <std::size_t N>
inline bool EqualsUpper(std::u16string_view text, const char16_t (&upperWord)[N]) {
    return EqualsUpper(text, std::u16string_view(upperWord, N - 1));
}

// True when the two texts are the same, letter case aside (UpperChar of
// each character), without making an upper-case copy of either.
inline bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperChar(a[i]) != UpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

// Spaces (U+0020) only; tabs and line breaks are kept.
// Inline: the passes trim every statement, and most have no space to trim.
inline std::u16string_view TrimLeftSpaces(std::u16string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && text[begin] == u' ') {
        ++begin;
    }
    return begin == text.size() ? std::u16string_view{} : text.substr(begin);
}
inline std::u16string_view TrimRightSpaces(std::u16string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    return end == 0 ? std::u16string_view{} : text.substr(0, end);
}
inline std::u16string_view TrimSpaces(std::u16string_view text) { return TrimRightSpaces(TrimLeftSpaces(text)); }

// First occurrence of `pattern` at or after `from`, letters compared
// without regard to case; kNotFound when there is none.
std::size_t FindIgnoreCase(std::u16string_view text, std::u16string_view pattern,
                           std::size_t from = 0);
bool ContainsIgnoreCase(std::u16string_view text, std::u16string_view pattern);

// Calls `visit(piece)` for every piece of `text` cut at every `separator`
// (not empty), which the cut takes, empty pieces included, from the first to
// the last; an empty text gives no pieces.
template <typename Visit>
void ForEachPiece(std::u16string_view text, std::u16string_view separator, Visit&& visit) {
    if (text.empty()) {
        return;
    }
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        if (end == kNotFound) {
            visit(text.substr(begin));
            return;
        }
        visit(text.substr(begin, end - begin));
        begin = end + separator.size();
    }
}

// The pieces ForEachPiece gives, as a list.
std::vector<std::u16string_view> SplitAt(std::u16string_view text, std::u16string_view separator);
inline std::vector<std::u16string_view> SplitAt(std::u16string_view text, char16_t separator) {
    return SplitAt(text, std::u16string_view(&separator, 1));
}

// Every CR LF pair removed; lone CR or LF stay. The second form writes
// into `out`, reusing its storage.
std::u16string RemoveCrLf(std::u16string_view text);
void RemoveCrLf(std::u16string_view text, std::u16string& out);
// The same text as RemoveCrLf(text): `text` itself when it holds no CR LF
// pair, otherwise the result written into `storage`.
std::u16string_view WithoutCrLf(std::u16string_view text, std::u16string& storage);

// Calls `visit(piece)` for the pieces SplitAt(text, separator) gives, from
// the last to the first, without listing them.
template <typename Visit>
void ForEachPieceBackwards(std::u16string_view text, char16_t separator, Visit&& visit) {
    if (text.empty()) {
        return;
    }
    std::size_t end = text.size();
    while (true) {
        const std::size_t cut = end == 0 ? kNotFound : text.rfind(separator, end - 1);
        const std::size_t begin = cut == kNotFound ? 0 : cut + 1;
        visit(text.substr(begin, end - begin));
        if (cut == kNotFound) {
            return;
        }
        end = cut;
    }
}

}  // namespace quillon
