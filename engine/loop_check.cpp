#include "engine/loop_check.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <string>

namespace quillon {
namespace {

// Where the body text (every entry after the loop line but the Break
// entries, each as text, space, index, space) holds the variable as a whole
// word, if it does. A variable without spaces can only occur inside one
// space-separated piece of that text, so each entry's text and each index
// is asked on its own.
std::optional<LoopOutcome> BodyUses(const LoopLines& lines, const Block& block, std::u16string_view variable) {
    if (variable.find(u' ') != kNotFound) {
        std::u16string body;
        std::vector<std::size_t> entryEnds;
        for (std::size_t k = 1; k < block.size(); ++k) {
            if (!EntryFacts(lines, block[k]).breakEntry) {
                body.append(block[k].text).append(u" ").append(Decimal(block[k].index)).append(u" ");
                entryEnds.push_back(k);
                entryEnds.push_back(body.size());
            }
        }
        const std::size_t found = FindWord(1, body, variable);
        if (found == 0) {
            return std::nullopt;
        }
        // The entry the occurrence begins in.
        std::size_t entry = 0;
        for (std::size_t e = 0; e < entryEnds.size(); e += 2) {
            entry = entryEnds[e];
            if (found - 1 < entryEnds[e + 1]) {
                break;
            }
        }
        return LoopOutcome{LoopVerdict::VariableInBodyText, block[entry].index};
    }
    const LineIndex written = DecimalIndex(variable);
    for (std::size_t k = 1; k < block.size(); ++k) {
        const BlockEntry& entry = block[k];
        if (EntryFacts(lines, entry).breakEntry) {
            continue;
        }
        if (FindWord(1, entry.text, variable) != 0) {
            // A tagged entry holds the tag before its line's text.
            if (entry.ownLine || FindWord(1, lines.Text(entry.index), variable) != 0) {
                return LoopOutcome{LoopVerdict::VariableUsed, entry.index};
            }
            return LoopOutcome{EqualsUpper(variable, u"FOR") ? LoopVerdict::VariableIsFor : LoopVerdict::VariableInTag,
                               entry.index};
        }
        if (written == entry.index) {
            return LoopOutcome{LoopVerdict::VariableIsLineNumber, entry.index};
        }
    }
    return std::nullopt;
}

// Blanking this Break entry would leave an ELSE without its IF or a line
// ending in Do without its statement; nor may a loop line or a block line go.
bool BreakWouldCutApart(const LoopLines& lines, std::size_t breakLine, std::size_t loopLine) {
    const LineFacts& facts = lines.Facts(breakLine);
    if (facts.loopLine || facts.opener || facts.closer) {
        return true;
    }
    const std::optional<std::size_t> previous = lines.PreviousNonEmpty(breakLine);
    if (previous && *previous != loopLine && lines.Facts(*previous).endsInDo) {
        return true;
    }
    const std::optional<std::size_t> next = lines.NextNonEmpty(breakLine);
    return next && lines.Facts(*next).elseLine;
}


bool EndsWithUpper(std::u16string_view text, std::u16string_view upperWord) {
    return text.size() >= upperWord.size() && EqualsUpper(text.substr(text.size() - upperWord.size()), upperWord);
}

bool StartsWithUpper(std::u16string_view text, std::u16string_view upperWord) {
    return text.size() >= upperWord.size() && EqualsUpper(text.substr(0, upperWord.size()), upperWord);
}

}  // namespace

LoopLines::LoopLines(StatementList& list, bool indexLines) : LoopLines(list, indexLines, FactsOfLines(list)) {}

LoopLines::LoopLines(StatementList& list, bool indexLines, std::vector<LineFacts> facts)
    : LoopLines(list, indexLines, std::move(facts), std::nullopt) {}

LoopLines::LoopLines(StatementList& list, bool indexLines, std::vector<LineFacts> facts,
                     std::optional<RunIndex> runs)
    : list_(list), facts_(std::move(facts)), before_(list.size() + 1), after_(list.size() + 1),
      indexed_(indexLines) {
    const auto n = static_cast<std::uint32_t>(list.size());
    before_[0] = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The facts of an empty line are those of the blank one.
        const bool blank = facts_[i].blank;
        before_[i + 1] = blank ? i : i + 1;
        after_[i] = blank ? i + 1 : i;
    }
    after_[n] = n;
    if (!indexLines) {
        return;
    }
    runs_ = runs ? std::move(*runs) : RunIndex(list);
    beginEntries_ = CountTree::Of(n, [&](std::size_t i) { return facts_[i].beginEntry ? 1 : 0; });
    endEntries_ = CountTree::Of(n, [&](std::size_t i) { return facts_[i].endEntry ? 1 : 0; });
    breakEntries_ = CountTree::Of(n, [&](std::size_t i) { return facts_[i].breakEntry ? 1 : 0; });
    oddBeginEntries_ = CountTree::Of(n, [&](std::size_t i) { return OddBegin(i) ? 1 : 0; });
}

bool LoopLines::OddBegin(std::size_t i) const {
    const LineFacts& facts = facts_[i];
    if (!facts.beginEntry || facts.breakEntry) {
        return facts.beginEntry;
    }
    // BEGIN, BREAK and FOR_END have five letters or more: a shorter first
    // word holds none of them.
    const std::u16string_view firstWord = EdgeWord(list_[i], 0);
    if (firstWord.size() < 5) {
        return false;
    }
    const LineFacts word = FactsOf(firstWord);
    return word.beginEntry || word.breakEntry || word.forEnd;
}

bool LoopLines::TagEndsInFor(std::size_t i) const { return EndsWithUpper(EdgeWord(list_[i], 0), u"FOR"); }

bool LoopLines::StartsWithEnd(std::size_t i) const { return StartsWithUpper(list_[i], u"END"); }

std::size_t LoopLines::Find(std::vector<std::uint32_t>& parent, std::size_t i) const {
    std::uint32_t root = static_cast<std::uint32_t>(i);
    while (parent[root] != root) {
        root = parent[root];
    }
    while (parent[i] != root) {
        const std::size_t next = parent[i];
        parent[i] = root;
        i = next;
    }
    return root;
}

LineIndex LoopLines::NextNonEmpty(std::size_t i) const {
    const std::size_t found = Find(after_, i + 1);
    return found == list_.size() ? LineIndex{} : LineIndex{found};
}

LineIndex LoopLines::PreviousNonEmpty(std::size_t i) const {
    const std::size_t found = Find(before_, i);
    return found == 0 ? LineIndex{} : LineIndex{found - 1};
}

void LoopLines::Blank(std::size_t i, RemovedBy by, std::size_t with) {
    if (list_[i].empty()) {
        return;
    }
    if (facts_[i].beginEntry || facts_[i].closer) {
        ++blankedBrackets_;
    }
    if (indexed_) {
        const LineFacts& facts = facts_[i];
        if (facts.beginEntry) {
            beginEntries_.Add(i, -1);
        }
        if (facts.endEntry) {
            endEntries_.Add(i, -1);
        }
        if (facts.breakEntry) {
            breakEntries_.Add(i, -1);
        }
        // With nothing counted there, no line needs the test.
        if (oddBeginEntries_.Total() > 0 && OddBegin(i)) {
            oddBeginEntries_.Add(i, -1);
        }
    }
    if (trace_ != nullptr) {
        trace_->Removed(i, by, with, list_[i]);
    }
    list_[i].clear();
    facts_[i] = LineFacts{};
    before_[i + 1] = static_cast<std::uint32_t>(i);
    after_[i] = static_cast<std::uint32_t>(i + 1);
}

LineFacts EntryFacts(const LoopLines& lines, const BlockEntry& entry) {
    return entry.ownLine ? lines.Facts(entry.index) : FactsOf(entry.text);
}

std::optional<std::u16string_view> LoopVariable(std::u16string_view loopLine) {
    const std::size_t equals = loopLine.find(u'=');
    if (equals == kNotFound || equals <= 3) {
        return std::nullopt;
    }
    // An empty variable is never found in the body, so its loop goes.
    return TrimSpaces(loopLine.substr(3, equals - 3));
}

LoopOutcome ResolveLoop(LoopLines& lines, std::size_t loopLine, std::size_t lastLine, bool singleStatement,
                        LineIndex breakLine) {
    if (breakLine && BreakWouldCutApart(lines, *breakLine, loopLine)) {
        return LoopOutcome{LoopVerdict::BreakWouldCutApart, breakLine};
    }
    if (breakLine) {
        lines.Blank(*breakLine, RemovedBy::LoopBreak, loopLine);
    }
    lines.Blank(loopLine, RemovedBy::LoopLine, loopLine);
    if (!singleStatement) {
        lines.Blank(lastLine, RemovedBy::LoopEnd, loopLine);
    }
    return LoopOutcome{LoopVerdict::Resolved, breakLine};
}

LoopOutcome CheckBlock(LoopLines& lines, const Block& block) {
    if (block.empty()) {
        return LoopOutcome{LoopVerdict::NotABlock, std::nullopt};
    }
    // 1. Without '=' the loop stays.
    const std::u16string_view head = block.front().text;
    const std::optional<std::u16string_view> variable = LoopVariable(head);
    if (!variable) {
        return LoopOutcome{LoopVerdict::NoVariable, std::nullopt};
    }
    // A loop over one statement has no End of its own, and its own level
    // counts as the For_End a block loop's End would give.
    const bool singleStatement = EqualsUpper(EdgeWord(head, 1), u"DO");

    // 2. and 3.
    std::size_t breaks = 0;
    for (std::size_t k = 1; k < block.size(); ++k) {
        breaks += EntryFacts(lines, block[k]).breakEntry ? 1 : 0;
    }
    if (const std::optional<LoopOutcome> used = BodyUses(lines, block, *variable)) {
        return *used;
    }

    const std::size_t loopLine = block.front().index;
    const std::size_t lastLine = block.back().index;
    auto resolve = [&](LineIndex breakLine) {
        return ResolveLoop(lines, loopLine, lastLine, singleStatement, breakLine);
    };
    // 4.
    if (breaks == 0) {
        return resolve(std::nullopt);
    }
    // 5.
    const OwnBreak own = ChooseOwnBreak(
        block.size(), singleStatement, [&](std::size_t k) { return EntryFacts(lines, block[k]).forEnd; },
        [&](std::size_t k) { return EntryFacts(lines, block[k]).breakEntry; },
        [&](std::size_t k) { return EntryFacts(lines, block[k]).loopLine; });
    if (!own.decided) {
        return LoopOutcome{LoopVerdict::BreakUndecided, std::nullopt};
    }
    return resolve(own.entry ? LineIndex{block[*own.entry].index} : std::nullopt);
}

}  // namespace quillon
