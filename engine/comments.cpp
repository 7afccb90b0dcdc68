#include "engine/comments.h"

#include "engine/text_utils.h"

#include <algorithm>
#include <cstddef>

namespace quillon {
namespace {

// The first position at or after `from` that holds `a` or `b`; kNotFound if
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
    return kNotFound;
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

// Each pass reports every comment it takes out to `taken` as [begin, end) of
// the text it was given; stripping alone has no use for them.
struct Unheeded {
    void operator()(std::size_t, std::size_t) const {}
};

// Brace comments do not nest: a second '{' before the closing '}', like a
// missing '}', makes the comment run to the end of the text.
template <typename Taken>
void RemoveBraceComments(std::u16string& text, Taken taken) {
    Compaction compaction(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t open = FindEither(text, from, u'{', u'{');
        if (open == kNotFound) {
            compaction.Keep(from, text.size());
            break;
        }
        compaction.Keep(from, open);
        const std::size_t next = FindEither(text, open + 1, u'{', u'}');
        if (next == kNotFound || text[next] == u'{') {
            taken(open, text.size());
            break;
        }
        taken(open, next + 1);
        from = next + 1;
    }
    compaction.Finish();
}

// A line comment ends before the next CR LF, which stays; a lone CR or LF
// does not end it. The TABs go in the same pass, but the comments are found
// as if they were still there: a TAB inside "/⇥/" keeps it from being one.
template <typename Taken>
void RemoveLineCommentsAndTabs(std::u16string& text, Taken taken) {
    Compaction compaction(text);
    std::size_t from = 0;  // where the stretch not yet kept begins
    std::size_t i = 0;
    while (true) {
        i = FindEither(text, i, u'/', u'\t');
        if (i == kNotFound) {
            compaction.Keep(from, text.size());
            break;
        }
        if (text[i] == u'\t') {
            compaction.Keep(from, i);
            from = i = i + 1;
        } else if (i + 1 < text.size() && text[i + 1] == u'/') {
            compaction.Keep(from, i);
            const std::size_t begin = i;
            i = std::u16string_view(text).find(u"\r\n", i + 2);
            taken(begin, i == kNotFound ? text.size() : i);
            if (i == kNotFound) {
                break;
            }
            from = i;
        } else {
            ++i;
        }
    }
    compaction.Finish();
}

// Ranges added in order; one that meets the last one joins it.
void Add(std::vector<CutRange>& ranges, CutRange range) {
    if (!ranges.empty() && range.begin <= ranges.back().end) {
        ranges.back().end = std::max(ranges.back().end, range.end);
    } else {
        ranges.push_back(range);
    }
}

}  // namespace

// The line comments are found in the text the brace comments leave, as
// stripping finds them, and taken back to the positions of `text`: a line
// comment covers the brace comments that lie in it.
std::vector<CutRange> CommentRanges(std::u16string_view text) {
    std::u16string left(text);
    std::vector<CutRange> braces;
    RemoveBraceComments(left, [&](std::size_t begin, std::size_t end) { braces.push_back({begin, end}); });
    std::vector<CutRange> lines;
    RemoveLineCommentsAndTabs(left, [&](std::size_t begin, std::size_t end) { lines.push_back({begin, end}); });

    std::vector<CutRange> ranges;
    std::size_t brace = 0;
    std::size_t shift = 0;  // the length of the brace comments passed
    // Where `at`, a position of the text without brace comments, came from:
    // after every brace comment that was taken out at or before it.
    const auto origin = [&](std::size_t at) {
        for (; brace < braces.size() && braces[brace].begin - shift <= at; ++brace) {
            Add(ranges, braces[brace]);
            shift += braces[brace].end - braces[brace].begin;
        }
        return at + shift;
    };
    for (const CutRange& line : lines) {
        const std::size_t begin = origin(line.begin);
        const std::size_t end = origin(line.end);
        // The brace comments inside the line comment went in on the way to
        // its end; the line comment covers them.
        while (!ranges.empty() && ranges.back().begin >= begin) {
            ranges.pop_back();
        }
        Add(ranges, {begin, end});
    }
    for (; brace < braces.size(); ++brace) {
        Add(ranges, braces[brace]);
    }
    return ranges;
}

// The steps run one after the other over the whole text: a '{' inside a line
// comment still opens a brace comment, and the TABs go last.
std::u16string StripComments(std::u16string_view text) {
    std::u16string out(text);
    RemoveBraceComments(out, Unheeded{});
    RemoveLineCommentsAndTabs(out, Unheeded{});
    return out;
}

}  // namespace quillon
