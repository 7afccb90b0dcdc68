#include "engine/comments.h"

#include <algorithm>

namespace quillon {
namespace {

// Brace comments do not nest: a second '{' before the closing '}', like a
// missing '}', makes the comment run to the end of the text.
std::u16string RemoveBraceComments(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find(u'{', from);
        if (open == std::u16string_view::npos) {
            out.append(text.substr(from));
            return out;
        }
        out.append(text.substr(from, open - from));
        const std::size_t next = text.find_first_of(u"{}", open + 1);
        if (next == std::u16string_view::npos || text[next] == u'{') {
            return out;
        }
        from = next + 1;
    }
}

// A line comment ends before the next CR LF, which stays; a lone CR or LF
// does not end it.
std::u16string RemoveLineComments(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find(u"//", from);
        if (open == std::u16string_view::npos) {
            out.append(text.substr(from));
            return out;
        }
        out.append(text.substr(from, open - from));
        from = text.find(u"\r\n", open + 2);
        if (from == std::u16string_view::npos) {
            return out;
        }
    }
}

}  // namespace

// The three steps run one after the other over the whole text: a TAB inside
// "/⇥/" does not hide the comment search, and a '{' inside a line comment
// still opens a brace comment.
std::u16string StripComments(std::u16string_view text) {
    std::u16string out = RemoveLineComments(RemoveBraceComments(text));
    std::erase(out, u'\t');
    return out;
}

}  // namespace quillon
