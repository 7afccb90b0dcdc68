#include "engine/loop_blocks.h"

#include "engine/loop_check.h"
#include "engine/loop_tags.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <optional>

namespace quillon {
namespace {

using Index = std::optional<std::size_t>;

// The closer matching each opener, counting openers and closers like
// brackets. Resolving a loop blanks its loop line with this closer, or a
// Break entry that is neither, so the matches hold for the whole pass.
std::vector<Index> MatchClosers(const LoopLines& lines) {
    std::vector<Index> closers(lines.size());
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines.Facts(i).opener) {
            open.push_back(i);
        } else if (lines.Facts(i).closer && !open.empty()) {
            closers[open.back()] = i;
            open.pop_back();
        }
    }
    return closers;
}

class LoopResolver {
public:
    explicit LoopResolver(StatementList& list) : lines_(list, true), closers_(MatchClosers(lines_)) {}

    void Run() {
        // A verdict depends only on the list as it stands and the loop line,
        // and a resolved loop blanks nothing before its own line, so each
        // loop line is visited once, in order.
        for (std::size_t line = 0; line < lines_.size(); ++line) {
            if (lines_.Facts(line).loopLine) {
                Examine(line);
            }
        }
    }

private:
    void Examine(std::size_t start) {
        // The single statement of a line ending in Do must stay one.
        const Index previous = lines_.PreviousNonEmpty(start);
        if (previous && lines_.Facts(*previous).endsInDo) {
            return;
        }
        const LineFacts& facts = lines_.Facts(start);
        std::size_t end = 0;
        std::size_t tagFrom = 0;
        if (facts.opener && facts.beginEntry) {
            const Index closing = ClosingEntry(start);
            if (!closing || *closing + 1 == lines_.size() || closers_[start] != closing) {
                return;
            }
            end = *closing;
        } else if (facts.endsInDo) {
            const Index statementEnd = StatementFrom(lines_.NextNonEmpty(start));
            if (!statementEnd) {
                return;
            }
            end = *statementEnd;
            tagFrom = 1;
        } else {
            return;
        }
        Block block;
        block.reserve(end - start + 1);
        for (std::size_t k = start; k <= end; ++k) {
            block.push_back(BlockEntry{k, lines_.Text(k), true});
        }
        tagged_.assign(block.size(), std::u16string());
        TagEnds(lines_, block, tagFrom, tagged_);
        CheckBlock(lines_, block);
    }

    // Where the scan from the loop line, counting Begin entries up and
    // closing entries down, comes back to depth 0.
    Index ClosingEntry(std::size_t start) const {
        long depth = 0;
        for (std::size_t k = start; k < lines_.size(); ++k) {
            const LineFacts& facts = lines_.Facts(k);
            if (facts.beginEntry) {
                ++depth;
            } else if (facts.closer) {
                --depth;
            }
            if (depth == 0) {
                return k;
            }
        }
        return std::nullopt;
    }

    // The last line of the statement that starts at `line`: an opener runs
    // through its closer, a line ending in Do through the statement after
    // it, and an Else line after either through its own statement. Nothing
    // when it is unmatched, missing, a closer, or would take in the target.
    Index StatementFrom(Index line) const {
        const std::size_t target = lines_.size() - 1;
        while (true) {
            if (!line || *line == target || lines_.Facts(*line).closer) {
                return std::nullopt;
            }
            std::size_t end = *line;
            if (lines_.Facts(*line).opener) {
                if (!closers_[*line]) {
                    return std::nullopt;
                }
                end = *closers_[*line];
            } else if (lines_.Facts(*line).endsInDo) {
                line = lines_.NextNonEmpty(*line);
                continue;
            }
            const Index next = lines_.NextNonEmpty(end);
            if (next && lines_.Facts(*next).elseLine) {
                line = next;
                continue;
            }
            if (end == target) {
                return std::nullopt;
            }
            return end;
        }
    }

    LoopLines lines_;
    std::vector<Index> closers_;
    std::vector<std::u16string> tagged_;
};

}  // namespace

bool CheckLoopBlock(StatementList& list, const LoopBlock& block) {
    // Every entry is its text, one space and its list index.
    Block entries;
    for (const std::u16string& entry : block) {
        const std::u16string_view trimmed = TrimRightSpaces(entry);
        const std::size_t space = trimmed.rfind(u' ');
        if (space == kNotFound) {
            return false;
        }
        const std::u16string_view number = trimmed.substr(space + 1);
        if (number.empty() || number.size() > 18) {
            return false;
        }
        std::size_t index = 0;
        for (const char16_t c : number) {
            if (c < u'0' || c > u'9') {
                return false;
            }
            index = index * 10 + static_cast<std::size_t>(c - u'0');
        }
        if (index >= list.size()) {
            return false;
        }
        entries.push_back(BlockEntry{index, std::u16string_view(entry).substr(0, space), false});
    }
    LoopLines lines(list, false);
    return CheckBlock(lines, entries);
}

StatementList ResolveLoops(StatementList list) {
    bool anyLoopLine = false;
    for (const std::u16string& line : list) {
        anyLoopLine = anyLoopLine || EqualsUpper(EdgeWord(line, 0), u"FOR");
    }
    if (anyLoopLine) {
        LoopResolver(list).Run();
    }
    return list;
}

}  // namespace quillon
