#include "engine/keyword_semicolons.h"

#include "engine/find_word_from.h"

namespace quillon {
namespace {

// Processed in this order, each written back in this form. Without
// `allKeywords` the pass stops at End, so End and Break keep their ';'.
constexpr std::u16string_view kKeywords[] = {u"Then", u"Begin", u"Else", u"Do", u"End", u"Break"};
constexpr std::u16string_view kFirstKeptKeyword = u"End";

// One keyword, all its occurrences in one scan of `text`. Every accepted
// occurrence is followed by a non-identifier character, so no occurrence can
// start right behind it; adding or removing the ';' therefore changes no
// later verdict, and the search may go on in the unchanged text behind the
// searched form.
std::u16string ToggleKeyword(std::u16string_view text, std::u16string_view keyword, bool add) {
    std::u16string searched(keyword);
    if (!add) {
        searched += u';';
    }
    std::u16string out;
    out.reserve(text.size() + (add ? text.size() / (keyword.size() + 1) + 1 : 0));
    std::size_t copied = 0;
    for (std::size_t p = FindWordFrom(text, 0, searched); p != kNotFound;
         p = FindWordFrom(text, p + searched.size(), searched)) {
        out.append(text.substr(copied, p - copied));
        out.append(keyword);
        if (add) {
            out += u';';
        }
        copied = p + searched.size();
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace

std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords) {
    std::u16string result(text);
    for (const std::u16string_view keyword : kKeywords) {
        if (!allKeywords && keyword == kFirstKeptKeyword) {
            break;
        }
        result = ToggleKeyword(result, keyword, add);
    }
    return result;
}

}  // namespace quillon
