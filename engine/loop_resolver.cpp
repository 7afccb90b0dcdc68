#include "engine/loop_resolver.h"

#include "engine/block_matching.h"
#include "engine/loop_tags.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>

namespace quillon {
namespace {

// Matches, like brackets, the lines `opens` says open with the lines
// `closes` says close, into `matches`.
template <typename Opens, typename Closes>
void MatchLines(const LoopLines& lines, Opens&& opens, Closes&& closes, std::vector<std::uint32_t>& matches) {
    matches = MatchBlocks(
        lines.size(), [&](std::size_t i) { return opens(lines.Facts(i)); },
        [&](std::size_t i) { return closes(lines.Facts(i)); });
}

LineIndex MatchOf(const std::vector<std::uint32_t>& matches, std::size_t line) {
    return matches[line] == kNoPartner ? LineIndex{} : LineIndex{matches[line]};
}

}  // namespace

LoopResolver::LoopResolver(StatementList& list) : LoopResolver(list, FactsOfLines(list)) {}

LoopResolver::LoopResolver(StatementList& list, std::vector<LineFacts> facts, std::optional<RunIndex> runs,
                           ExtractionTrace* trace)
    : lines_(list, true, std::move(facts), std::move(runs)), trace_(trace) {
    lines_.SetTrace(trace);
    // List lines are numbered far below 2^32 - 1.
    MatchLines(
        lines_, [](const LineFacts& f) { return f.opener; }, [](const LineFacts& f) { return f.closer; }, closers_);
    // Where every opener is a Begin entry and every Begin entry an opener,
    // both matchings are the same until one is redone.
    scanClosersAreClosers_ = true;
    for (std::size_t i = 0; i < lines_.size() && scanClosersAreClosers_; ++i) {
        scanClosersAreClosers_ = lines_.Facts(i).opener == lines_.Facts(i).beginEntry;
    }
}

void LoopResolver::Run() {
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        if (lines_.Facts(line).loopLine) {
            Examine(line);
        }
    }
}

void LoopResolver::Examine(std::size_t start) {
    judgedEnd_ = std::nullopt;
    const LoopOutcome outcome = Judge(start);
    if (trace_ != nullptr) {
        trace_->Judged(start, outcome.verdict, outcome.line.value_or(kNoTraceLine), judgedEnd_.value_or(kNoTraceLine));
    }
}

LoopOutcome LoopResolver::Judge(std::size_t start) {
    // The single statement of a line ending in Do must stay one.
    const LineIndex previous = lines_.PreviousNonEmpty(start);
    if (previous && lines_.Facts(*previous).endsInDo) {
        return LoopOutcome{LoopVerdict::InDoStatement, previous};
    }
    const LineFacts& facts = lines_.Facts(start);
    std::size_t end = 0;
    bool singleStatement = false;
    if (facts.opener && facts.beginEntry) {
        const LineIndex closing = ScanCloser(start);
        if (!closing) {
            return LoopOutcome{LoopVerdict::Unclosed, std::nullopt};
        }
        if (*closing + 1 == lines_.size()) {
            return LoopOutcome{LoopVerdict::EndIsTarget, closing};
        }
        if (MatchOf(closers_, start) != closing) {
            return LoopOutcome{LoopVerdict::Mismatched, closing};
        }
        end = *closing;
    } else if (facts.endsInDo) {
        const LineIndex statementEnd = StatementFrom(lines_.NextNonEmpty(start));
        if (!statementEnd) {
            return LoopOutcome{LoopVerdict::NoSingleStatement, std::nullopt};
        }
        end = *statementEnd;
        singleStatement = true;
    } else {
        return LoopOutcome{LoopVerdict::NotABlock, std::nullopt};
    }
    judgedEnd_ = end;
    const std::size_t bracketsBefore = lines_.BlankedBrackets();
    std::optional<LoopOutcome> outcome = CountedCheck(start, end, singleStatement);
    if (!outcome) {
        ++exactChecks_;
        outcome = ExactCheck(start, end, singleStatement);
    }
    // Only a block loop's own line and End keep the other matches as they are.
    if (lines_.BlankedBrackets() - bracketsBefore != (outcome->Resolved() && !singleStatement ? 2u : 0u)) {
        scanClosersCurrent_ = false;
        scanClosersAreClosers_ = false;
    }
    return *outcome;
}

LineIndex LoopResolver::ScanCloser(std::size_t start) {
    if (scanClosersAreClosers_) {
        return MatchOf(closers_, start);
    }
    if (!scanClosersCurrent_) {
        ++scanMatchings_;
        MatchLines(
            lines_, [](const LineFacts& f) { return f.beginEntry; }, [](const LineFacts& f) { return f.closer; },
            scanClosers_);
        scanClosersCurrent_ = true;
    }
    return MatchOf(scanClosers_, start);
}

// The last line of the statement that starts at `line`: an opener runs
// through its closer, a line ending in Do through the statement after it,
// and an Else line after either through its own statement. Nothing when it
// is unmatched, missing, a closer, or would take in the target.
LineIndex LoopResolver::StatementFrom(LineIndex line) const {
    const std::size_t target = lines_.size() - 1;
    while (true) {
        if (!line || *line == target || lines_.Facts(*line).closer) {
            return std::nullopt;
        }
        std::size_t end = *line;
        if (lines_.Facts(*line).opener) {
            const LineIndex closer = MatchOf(closers_, *line);
            if (!closer) {
                return std::nullopt;
            }
            end = *closer;
        } else if (lines_.Facts(*line).endsInDo) {
            line = lines_.NextNonEmpty(*line);
            continue;
        }
        const LineIndex next = lines_.NextNonEmpty(end);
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

std::optional<LoopOutcome> LoopResolver::CountedCheck(std::size_t start, std::size_t end, bool singleStatement) {
    const std::optional<std::u16string_view> variable = LoopVariable(lines_.Text(start));
    if (!variable) {
        return LoopOutcome{LoopVerdict::NoVariable, std::nullopt};
    }
    const std::size_t tagFrom = singleStatement ? start + 1 : start;
    const std::size_t past = end + 1;
    const long beginsAbove = lines_.BeginEntries().Prefix(tagFrom);
    const long begins = lines_.BeginEntries().Prefix(past) - beginsAbove;
    if (variable->find_first_of(u" _") != kNotFound || lines_.OddBeginEntries().Count(start + 1, past) > 0 ||
        lines_.EndEntries().Count(tagFrom, past) < begins) {
        return std::nullopt;
    }
    const Variable& known = LookUp(*variable);
    if (!known.candidates.none && !known.candidates.lines) {
        return std::nullopt;
    }
    if (const std::optional<LoopOutcome> used = BodyUses(start, end, known, singleStatement)) {
        return used;
    }
    auto resolve = [&](LineIndex breakLine) {
        return ResolveLoop(lines_, start, end, singleStatement, breakLine);
    };
    if (lines_.BreakEntries().Count(start + 1, past) == 0) {
        return resolve(std::nullopt);
    }
    // With every walk of the tagging finding its End entry, the d-th End
    // entry from the bottom carries the tag of the d-th Begin entry from the
    // top, and a tag only matters where it makes an End line For_End.
    auto tagLine = [&](long rankFromTop) {
        // The first one is the block's first line when that is a Begin
        // entry, as a block loop's own line is.
        return rankFromTop == 1 && lines_.Facts(tagFrom).beginEntry
                   ? tagFrom
                   : lines_.BeginEntries().Select(beginsAbove + rankFromTop);
    };
    auto tagged = [&](std::size_t line, long rankFromBottom) {
        return line >= tagFrom && lines_.Facts(line).endEntry && rankFromBottom <= begins;
    };
    long rank = 0;
    auto forEnd = [&](std::size_t k) {
        const std::size_t line = start + k;
        const LineFacts& facts = lines_.Facts(line);
        if (line >= tagFrom && facts.endEntry) {
            ++rank;
        }
        return facts.forEnd || (tagged(line, rank) && lines_.StartsWithEnd(line) &&
                                lines_.TagEndsInFor(tagLine(rank)));
    };
    const OwnBreak own = ChooseOwnBreak(
        past - start, singleStatement, forEnd, [&](std::size_t k) { return lines_.Facts(start + k).breakEntry; },
        [&](std::size_t k) {
            // A tag puts "_" into the first word.
            const std::size_t line = start + k;
            return lines_.Facts(line).loopLine && !tagged(line, lines_.EndEntries().Count(line, past));
        });
    if (!own.decided) {
        return LoopOutcome{LoopVerdict::BreakUndecided, std::nullopt};
    }
    return resolve(own.entry ? LineIndex{start + *own.entry} : std::nullopt);
}

// Loops one after another often share their variable.
const LoopResolver::Variable& LoopResolver::LookUp(std::u16string_view name) {
    if (!variable_ || variable_->name != name) {
        variable_ = Variable{std::u16string(name), lines_.Candidates(name), DecimalIndex(name)};
    }
    return *variable_;
}

// The body text of the block holds the runs of its lines but the Break
// entries, the indices of its other entries, and the tags. Without odd
// Begin entries every tag's runs are runs of a body line as well, except the
// loop line's FOR on the block's End. A variable without spaces or
// underscores can occur in a tag only where it occurs in that line.
std::optional<LoopOutcome> LoopResolver::BodyUses(std::size_t start, std::size_t end, const Variable& variable,
                                                  bool singleStatement) const {
    const LineIndex written = variable.written;
    if (written && *written > start && *written <= end && !lines_.Facts(*written).breakEntry) {
        return LoopOutcome{LoopVerdict::VariableIsLineNumber, written};
    }
    if (!singleStatement && EqualsUpper(variable.name, u"FOR")) {
        return LoopOutcome{LoopVerdict::VariableIsFor, end};
    }
    // Blanked lines are empty, and Break entries are no part of the body text.
    const std::optional<std::size_t> user = lines_.Runs().FirstHolder(
        variable.name, variable.candidates, start + 1, end + 1, [&](std::size_t line) -> std::u16string_view {
            return lines_.Facts(line).breakEntry ? std::u16string_view() : lines_.Text(line);
        });
    if (!user) {
        return std::nullopt;
    }
    return LoopOutcome{LoopVerdict::VariableUsed, user};
}

LoopOutcome LoopResolver::ExactCheck(std::size_t start, std::size_t end, bool singleStatement) {
    Block block;
    block.reserve(end - start + 1);
    for (std::size_t line = start; line <= end; ++line) {
        block.push_back(BlockEntry{line, lines_.Text(line), true});
    }
    tagged_.assign(block.size(), std::u16string());
    TagEnds(lines_, block, singleStatement ? 1 : 0, tagged_);
    return CheckBlock(lines_, block);
}

}  // namespace quillon
