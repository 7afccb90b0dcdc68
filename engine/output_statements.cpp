/*
 * Finds the named statements of a source text, each with the range to cut for it, and picks some
 * of them by name. One forward walk hands semicolons and keywords, in text order, to Semicolon and
 * Apply, and both ends of a segment go through EndSegment, which records the statement. A
 * statement inside a construct is recorded before the construct's end is known, so its cut stays
 * its own range until Close widens it to the whole construct. ChooseByNames then turns the
 * recorded cuts into sorted ranges that do not overlap.
 */
#include "engine/output_statements.h"

#include "engine/comments.h"
#include "engine/identifier_runs.h"
#include "engine/line_facts.h"
#include "engine/text_utils.h"

#include <algorithm>

namespace quillon {
namespace {

// Which characters belong to a comment, as the reduction strips them.
std::vector<bool> CommentMask(std::u16string_view text) {
    std::vector<bool> inComment(text.size(), false);
    for (const CutRange& comment : CommentRanges(text)) {
        std::fill(inComment.begin() + static_cast<std::ptrdiff_t>(comment.begin),
                  inComment.begin() + static_cast<std::ptrdiff_t>(comment.end), true);
    }
    return inComment;
}

bool IsLayout(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

enum class Keyword { None, Then, Else, Do, Begin, End };

// Matches whole words in either case; a longer identifier that merely contains a keyword gives
// None.
Keyword KeywordOf(std::u16string_view word) {
    static constexpr struct {
        std::u16string_view upper;
        Keyword keyword;
    } kKeywords[] = {{u"THEN", Keyword::Then}, {u"ELSE", Keyword::Else}, {u"DO", Keyword::Do},
                     {u"BEGIN", Keyword::Begin}, {u"END", Keyword::End}};
    for (const auto& row : kKeywords) {
        if (EqualsUpper(word, row.upper)) {
            return row.keyword;
        }
    }
    return Keyword::None;
}

// One walk over the text. A construct is a block at the top level: it opens
// at the first Then, Do, Else or Begin outside any block, starts where the
// statement holding that keyword starts, and ends with the ';' that closes
// its last branch at the top level, unless an Else follows that ';' and
// takes the construct on.
class Scanner {
public:
    explicit Scanner(std::u16string_view source) : source_(source), inComment_(CommentMask(source)) {}

    std::vector<NamedStatement> Run() {
        // Tabs and comments go before the reduction reads a word, so words
        // are the identifier runs of what is left; `origin` maps it back.
        std::u16string code;
        std::vector<std::size_t> origin;
        code.reserve(source_.size());
        origin.reserve(source_.size());
        for (std::size_t i = 0; i < source_.size(); ++i) {
            // Dropping a character joins its neighbours, so a word with a tab inside it is still
            // read as one word.
            if (!inComment_[i] && source_[i] != u'\t') {
                code += source_[i];
                origin.push_back(i);
            }
        }
        std::size_t done = 0;  // in `code`: what is read
        const auto readSemicolonsBefore = [&](std::size_t end) {
            // When no ';' is left, find returns npos, which is not below `end`, and the loop
            // stops.
            for (std::size_t k = code.find(u';', done); k < end; k = code.find(u';', k + 1)) {
                Semicolon(origin[k]);
            }
            done = end;
        };
        ForEachIdentifierRun(code, [&](std::size_t begin, std::size_t length) {
            readSemicolonsBefore(begin);
            if (const Keyword keyword = KeywordOf(std::u16string_view(code).substr(begin, length));
                keyword != Keyword::None) {
                // The segment before the keyword is ended first, so that it is recorded with the
                // state from before the keyword. In "If a Then X:1;" the part "If a" is over
                // before Then opens the construct, and "X:1" becomes a member of it.
                EndSegment(origin[begin], std::nullopt);
                Apply(keyword, origin[begin]);
                // Taken from the word's last character, not from its start plus its length,
                // because dropped characters may lie inside the word.
                segmentStart_ = origin[begin + length - 1] + 1;
            }
            done = begin + length;
        });
        readSemicolonsBefore(code.size());
        EndSegment(source_.size(), std::nullopt);
        // Without a final ';', or with a Begin still open, the construct runs to the end of the
        // text, less trailing layout.
        if (open_) {
            Close(TrimmedEnd(construct_.begin, source_.size()));
        }
        // This empties found_ and the walk's state is not reset, so a Scanner is good for one Run.
        return std::move(found_);
    }

private:
    void Semicolon(std::size_t at) {
        // Must come before Close, so that the statement this ';' ends is already a member and gets
        // the construct's cut.
        EndSegment(at, at + 1);
        // A ';' between Begin and End separates statements within the construct and leaves it
        // open.
        const bool closes = open_ && depth_ == 0;
        if (closes) {
            Close(at + 1);
        }
        closedBeforePiece_ = closes;
        pieceStart_ = segmentStart_ = at + 1;
    }

    void Apply(Keyword keyword, std::size_t at) {
        switch (keyword) {
            case Keyword::Then:
            case Keyword::Do:
                Open(keyword == Keyword::Then ? BlockKind::If : BlockKind::Loop, at);
                break;
            case Keyword::Else:
                // Applies when only layout or comments stand between the closing ';' and this
                // Else. The start, kind and members are kept, so the next Close gives the earlier
                // members the longer cut as well.
                if (depth_ == 0 && !open_ && closedBeforePiece_ && !FirstCode(pieceStart_, at)) {
                    open_ = true;  // the construct the ';' before closed goes on
                } else {
                    Open(BlockKind::If, at);
                }
                break;
            case Keyword::Begin:
                // Open does nothing at a depth other than 0, so it has to run before the depth is
                // raised.
                Open(BlockKind::Begin, at);
                ++depth_;
                break;
            case Keyword::End:
                // Held at 0, since an unmatched End would otherwise leave a negative depth, at
                // which no ';' closes a construct.
                depth_ = std::max(depth_ - 1, 0);
                break;
            case Keyword::None:
                break;
        }
    }

    void Open(BlockKind kind, std::size_t at) {
        // The first keyword settles kind and start: a Then inside a loop's statement leaves the
        // construct a loop.
        if (depth_ != 0 || open_) {
            return;
        }
        open_ = true;
        kind_ = kind;
        // Searched from the last ';', so the cut takes in the condition before Then. A keyword
        // that comes first in its piece has no code before it and is itself the start.
        construct_.begin = FirstCode(pieceStart_, at).value_or(at);
        members_.clear();
    }

    void Close(std::size_t end) {
        construct_.end = end;
        // Leaves construct_ and members_ as they are, since an Else right after this ';' takes
        // them up again. Members are indices because found_ may reallocate as it grows.
        for (const std::size_t member : members_) {
            found_[member].cut = construct_;
        }
        open_ = false;
    }

    // The first character in [from, to) that is neither a comment nor layout.
    std::optional<std::size_t> FirstCode(std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i) {
            if (!inComment_[i] && !IsLayout(source_[i])) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::size_t TrimmedEnd(std::size_t first, std::size_t end) const {
        while (end > first && IsLayout(source_[end - 1])) {
            --end;
        }
        return end;
    }

    // The 1-based line of `position`, counting only line feeds that follow a carriage return. The
    // cursor never goes back, so positions must be asked for in ascending order, as the walk does.
    std::size_t LineOf(std::size_t position) {
        for (; lineCursor_ < position; ++lineCursor_) {
            if (source_[lineCursor_] == u'\n' && lineCursor_ > 0 && source_[lineCursor_ - 1] == u'\r') {
                ++line_;
            }
        }
        return line_;
    }

    // The segment from segmentStart_ to `end` is over; `semicolonEnd` is the
    // position after its ';' when a ';' ended it.
    void EndSegment(std::size_t end, std::optional<std::size_t> semicolonEnd) {
        const std::optional<std::size_t> first = FirstCode(segmentStart_, end);
        // Nothing but layout and comments, as between Then and a Begin after it, makes no
        // statement.
        if (!first) {
            return;
        }
        // The statement as the reduction sees it: no comments, tabs or CR LF.
        std::u16string code;
        for (std::size_t i = *first; i < end; ++i) {
            if (!inComment_[i] && source_[i] != u'\t') {
                code += source_[i];
            }
        }
        const std::u16string joined = RemoveCrLf(code);
        const std::optional<std::u16string_view> head = StatementName(joined);
        if (!head) {
            return;
        }
        const std::u16string_view name = TrimSpaces(*head);
        if (name.empty() || IsDeclarationName(name)) {
            return;
        }
        const std::size_t colon = joined.find(u':');
        NamedStatement statement;
        statement.name = std::u16string(name);
        statement.line = LineOf(*first);
        // Positions refer to the source as given, comments included, and take in the ';' if there
        // is one.
        statement.range = {*first, semicolonEnd.value_or(TrimmedEnd(*first, end))};
        statement.cut = statement.range;
        statement.block = open_ ? kind_ : BlockKind::None;
        // Decided by the character after the first colon: "X:1" is an output and "X:=1" is not.
        statement.output = colon + 1 >= joined.size() || joined[colon + 1] != u'=';
        if (open_) {
            members_.push_back(found_.size());
        }
        found_.push_back(std::move(statement));
    }

    std::u16string_view source_;
    std::vector<bool> inComment_;
    std::vector<NamedStatement> found_;
    std::size_t pieceStart_ = 0;    // after the last ';'
    std::size_t segmentStart_ = 0;  // after the last ';' or keyword
    int depth_ = 0;                 // Begin ... End
    bool open_ = false;             // inside a construct
    bool closedBeforePiece_ = false;
    BlockKind kind_ = BlockKind::None;
    CutRange construct_;
    std::vector<std::size_t> members_;  // the statements of the construct, in found_
    std::size_t lineCursor_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

std::vector<NamedStatement> NamedStatements(std::u16string_view source) { return Scanner(source).Run(); }

std::vector<NamedStatement> OutputStatements(std::u16string_view source) {
    std::vector<NamedStatement> outputs = NamedStatements(source);
    std::erase_if(outputs, [](const NamedStatement& statement) { return !statement.output; });
    return outputs;
}

// Each name takes the last statement that bears it, in either case; a name that is blank or not
// found goes to `missing` as it was given. `chosen` follows the order of the names, while `cuts`
// is sorted and merged, so the two cannot be paired up by index.
NameChoice ChooseByNames(const std::vector<NamedStatement>& statements,
                         const std::vector<std::u16string>& names) {
    NameChoice choice;
    for (const std::u16string& name : names) {
        const std::u16string wanted = ToUpper(TrimSpaces(name));
        const auto last = std::find_if(statements.rbegin(), statements.rend(), [&](const NamedStatement& s) {
            return !wanted.empty() && EqualsUpper(s.name, wanted);
        });
        if (last == statements.rend()) {
            choice.missing.push_back(name);
        } else {
            choice.cuts.push_back(last->cut);
            // Turns the reverse iterator into a forward index: with 3 statements, a match on the
            // last one gives 3 - 1 = 2.
            choice.chosen.push_back(static_cast<std::size_t>(statements.rend() - last) - 1);
        }
    }
    std::sort(choice.cuts.begin(), choice.cuts.end(),
              [](const CutRange& a, const CutRange& b) { return a.begin < b.begin; });
    std::vector<CutRange> merged;
    for (const CutRange& cut : choice.cuts) {
        // Statements of one construct share the same cut, which must appear once. Ranges that only
        // touch stay apart: [0, 10) and [5, 20) become [0, 20), and [20, 30) remains its own cut.
        if (!merged.empty() && cut.begin < merged.back().end) {
            merged.back().end = std::max(merged.back().end, cut.end);
        } else {
            merged.push_back(cut);
        }
    }
    choice.cuts = std::move(merged);
    return choice;
}

std::u16string_view BlockKindText(BlockKind kind) {
    switch (kind) {
        case BlockKind::If:
            return u"an IF block";
        case BlockKind::Loop:
            return u"a loop";
        case BlockKind::Begin:
            return u"a BEGIN block";
        case BlockKind::None:
            break;
    }
    return u"";
}

}  // namespace quillon
