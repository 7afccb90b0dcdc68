#include "engine/comments.h"

#include <algorithm>
#include <cstddef>

namespace quillon {
namespace {

constexpr std::size_t kNone = std::u16string_view::npos;

// The first position in [from, to) that holds `a` or `b`; kNone if there is
// none. Whole blocks are tested first with a loop that has no early exit,
// which the compiler turns into vector compares: most of a formula is long
// stretches without comment marks or TABs.
std::size_t FindEither(std::u16string_view text, std::size_t from, std::size_t to, char16_t a, char16_t b) {
    constexpr std::size_t kBlock = 32;
    std::size_t i = from;
    for (; i + kBlock <= to; i += kBlock) {
        unsigned found = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            found |= static_cast<unsigned>(text[i + k] == a) | static_cast<unsigned>(text[i + k] == b);
        }
        if (found != 0) {
            break;
        }
    }
    for (; i < to; ++i) {
        if (text[i] == a || text[i] == b) {
            return i;
        }
    }
    return kNone;
}

// Brace comments do not nest: a second '{' before the closing '}', like a
// missing '}', makes the comment run to the end of the text.
std::vector<CutRange> BraceComments(std::u16string_view text) {
    std::vector<CutRange> braces;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = FindEither(text, from, text.size(), u'{', u'{');
        if (open == kNone) {
            return braces;
        }
        const std::size_t next = FindEither(text, open + 1, text.size(), u'{', u'}');
        if (next == kNone || text[next] == u'{') {
            braces.push_back({open, text.size()});
            return braces;
        }
        braces.push_back({open, next + 1});
        from = next + 1;
    }
}

// The text the brace comments leave, read in place: positions are those of
// the whole text, and a brace comment is passed over as if it were gone.
// Searches go forward only, from positions that are not in a brace comment.
class BraceFreeText {
public:
    BraceFreeText(std::u16string_view text, const std::vector<CutRange>& braces) : text_(text), braces_(braces) {}

    // The first position at or after `from` that holds `a` or `b`.
    std::size_t Find(std::size_t from, char16_t a, char16_t b) {
        while (true) {
            SkipBracesBefore(from);
            const std::size_t stretchEnd = next_ < braces_.size() ? braces_[next_].begin : text_.size();
            const std::size_t at = FindEither(text_, from, stretchEnd, a, b);
            if (at != kNone || next_ == braces_.size()) {
                return at;
            }
            from = braces_[next_].end;
        }
    }

    // The position of the character after the one at `at`; the text's size
    // when there is none.
    std::size_t After(std::size_t at) const {
        std::size_t next = at + 1;
        std::size_t brace = next_;
        for (; brace < braces_.size() && braces_[brace].begin <= next; ++brace) {
            if (braces_[brace].begin == next) {
                next = braces_[brace].end;
            }
        }
        return next;
    }

    // The first CR at or after `from` that an LF follows.
    std::size_t FindCrLf(std::size_t from) {
        std::size_t cr = from;
        while ((cr = Find(cr, u'\r', u'\r')) != kNone) {
            const std::size_t next = After(cr);
            if (Holds(next, u'\n')) {
                return cr;
            }
            cr = next;
        }
        return kNone;
    }

    bool Holds(std::size_t at, char16_t c) const { return at < text_.size() && text_[at] == c; }

private:
    void SkipBracesBefore(std::size_t at) {
        while (next_ < braces_.size() && braces_[next_].begin < at) {
            ++next_;
        }
    }

    std::u16string_view text_;
    const std::vector<CutRange>& braces_;
    std::size_t next_ = 0;  // the first brace comment not yet passed
};

// Ranges added in order; one that meets the last one joins it.
void Add(std::vector<CutRange>& ranges, CutRange range) {
    if (!ranges.empty() && range.begin <= ranges.back().end) {
        ranges.back().end = std::max(ranges.back().end, range.end);
    } else {
        ranges.push_back(range);
    }
}

// Everything the first pass takes out of `text`: the comments, and with
// `tabs` every TAB outside them too, as ordered ranges that neither overlap
// nor touch. A line comment ends before the next CR LF, which stays; a lone
// CR or LF does not end it. The TABs go last, so the comments are found as
// if they were still there: a TAB inside "/⇥/" keeps it from being one.
std::vector<CutRange> TakenOut(std::u16string_view text, bool tabs) {
    const std::vector<CutRange> braces = BraceComments(text);
    BraceFreeText code(text, braces);
    std::vector<CutRange> taken;
    std::size_t brace = 0;  // the first brace comment not yet in `taken`
    // The brace comments before `range` go in first; those inside it, which
    // a line comment can hold, go with it.
    const auto take = [&](CutRange range) {
        for (; brace < braces.size() && braces[brace].begin < range.begin; ++brace) {
            Add(taken, braces[brace]);
        }
        while (brace < braces.size() && braces[brace].end <= range.end) {
            ++brace;
        }
        Add(taken, range);
    };
    const char16_t tab = tabs ? u'\t' : u'/';
    std::size_t i = 0;
    while ((i = code.Find(i, u'/', tab)) != kNone) {
        const std::size_t next = code.After(i);
        if (text[i] == u'\t') {
            take({i, i + 1});
        } else if (code.Holds(next, u'/')) {
            const std::size_t end = code.FindCrLf(code.After(next));
            take({i, end == kNone ? text.size() : end});
            if (end == kNone) {
                break;
            }
            i = end;
            continue;
        }
        i = next;
    }
    for (; brace < braces.size(); ++brace) {
        Add(taken, braces[brace]);
    }
    return taken;
}

}  // namespace

std::vector<CutRange> CommentRanges(std::u16string_view text) { return TakenOut(text, false); }

// The steps run one after the other over the whole text: a '{' inside a line
// comment still opens a brace comment, and the TABs go last.
std::u16string StripComments(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    for (const CutRange& range : TakenOut(text, true)) {
        out.append(text.substr(kept, range.begin - kept));
        kept = range.end;
    }
    out.append(text.substr(kept));
    return out;
}

}  // namespace quillon
