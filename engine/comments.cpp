#include "engine/comments.h"

#include <cstddef>

namespace quillon {
namespace {

constexpr std::size_t kNone = std::u16string_view::npos;

// The first position at or after `from` that holds `a` or `b`; kNone if
// there is none. Whole blocks are tested first with a loop that has no early
// exit, which the compiler turns into vector compares: most of a formula is
// long stretches without comment marks or TABs.
std::size_t FindEither(std::u16string_view text, std::size_t from, char16_t a, char16_t b) {
    constexpr std::size_t kBlock = 32;
    std::size_t i = from;
    for (; i + kBlock <= text.size(); i += kBlock) {
        unsigned found = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            found |= static_cast<unsigned>(text[i + k] == a) | static_cast<unsigned>(text[i + k] == b);
        }
        if (found != 0) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        if (text[i] == a || text[i] == b) {
            return i;
        }
    }
    return kNone;
}

// Both passes only take characters away, so they work in place: `Keep`
// moves each kept stretch down to where the kept text ends.
class Compaction {
public:
    explicit Compaction(std::u16string& text) : text_(text) {}

    void Keep(std::size_t begin, std::size_t end) {
        if (kept_ != begin) {
            std::char_traits<char16_t>::move(text_.data() + kept_, text_.data() + begin, end - begin);
        }
        kept_ += end - begin;
    }
    void Finish() { text_.resize(kept_); }

private:
    std::u16string& text_;
    std::size_t kept_ = 0;
};

// Brace comments do not nest: a second '{' before the closing '}', like a
// missing '}', makes the comment run to the end of the text.
void RemoveBraceComments(std::u16string& text) {
    Compaction compaction(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t open = FindEither(text, from, u'{', u'{');
        if (open == kNone) {
            compaction.Keep(from, text.size());
            break;
        }
        compaction.Keep(from, open);
        const std::size_t next = FindEither(text, open + 1, u'{', u'}');
        if (next == kNone || text[next] == u'{') {
            break;
        }
        from = next + 1;
    }
    compaction.Finish();
}

// A line comment ends before the next CR LF, which stays; a lone CR or LF
// does not end it. The TABs go in the same pass, but the comments are found
// as if they were still there: a TAB inside "/⇥/" keeps it from being one.
void RemoveLineCommentsAndTabs(std::u16string& text) {
    Compaction compaction(text);
    std::size_t from = 0;  // where the stretch not yet kept begins
    std::size_t i = 0;
    while (true) {
        i = FindEither(text, i, u'/', u'\t');
        if (i == kNone) {
            compaction.Keep(from, text.size());
            break;
        }
        if (text[i] == u'\t') {
            compaction.Keep(from, i);
            from = i = i + 1;
        } else if (i + 1 < text.size() && text[i + 1] == u'/') {
            compaction.Keep(from, i);
            i = std::u16string_view(text).find(u"\r\n", i + 2);
            if (i == kNone) {
                break;
            }
            from = i;
        } else {
            ++i;
        }
    }
    compaction.Finish();
}

}  // namespace

// The steps run one after the other over the whole text: a '{' inside a line
// comment still opens a brace comment, and the TABs go last.
std::u16string StripComments(std::u16string_view text) {
    std::u16string out(text);
    RemoveBraceComments(out);
    RemoveLineCommentsAndTabs(out);
    return out;
}

}  // namespace quillon
