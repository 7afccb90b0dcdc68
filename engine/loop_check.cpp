#include "engine/loop_check.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <string>

namespace quillon {
namespace {

std::u16string Decimal(std::size_t n) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

bool IsDigits(std::u16string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Whether the body text (every entry after the loop line but the Break
// entries, each as text, space, index, space) holds the variable as a whole
// word. A variable without spaces can only occur inside one space-separated
// piece of that text, so each entry's text and each index is asked on its
// own; one made of a single run is looked up among the line's runs.
bool BodyUses(const LoopLines& lines, const Block& block, std::u16string_view variable) {
    if (variable.find(u' ') != kNotFound) {
        std::u16string body;
        for (std::size_t k = 1; k < block.size(); ++k) {
            if (!EntryFacts(lines, block[k]).breakEntry) {
                body.append(block[k].text).append(u" ").append(Decimal(block[k].index)).append(u" ");
            }
        }
        return FindWord(1, body, variable) != 0;
    }
    const bool digits = IsDigits(variable);
    const bool lookUp = lines.IndexesRuns() && IsSingleRun(variable);
    const Key key = lookUp ? lines.KeyOf(variable) : kNoKey;
    for (std::size_t k = 1; k < block.size(); ++k) {
        const BlockEntry& entry = block[k];
        if (EntryFacts(lines, entry).breakEntry) {
            continue;
        }
        if (digits && variable == Decimal(entry.index)) {
            return true;
        }
        const bool found = entry.ownLine && lookUp ? key != kNoKey && lines.HasRun(entry.index, key)
                                                   : FindWord(1, entry.text, variable) != 0;
        if (found) {
            return true;
        }
    }
    return false;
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

}  // namespace

LoopLines::LoopLines(StatementList& list, bool indexRuns)
    : list_(list), facts_(list.size()), indexRuns_(indexRuns) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        facts_[i] = FactsOf(list[i]);
    }
    if (indexRuns) {
        runs_.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            runs_[i] = keys_.InternRuns(list[i]);
        }
    }
}

bool LoopLines::HasRun(std::size_t i, Key key) const {
    return std::binary_search(runs_[i].begin(), runs_[i].end(), key);
}

std::optional<std::size_t> LoopLines::NextNonEmpty(std::size_t i) const {
    for (std::size_t k = i + 1; k < list_.size(); ++k) {
        if (!list_[k].empty()) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LoopLines::PreviousNonEmpty(std::size_t i) const {
    for (std::size_t k = i; k-- > 0;) {
        if (!list_[k].empty()) {
            return k;
        }
    }
    return std::nullopt;
}

void LoopLines::Blank(std::size_t i) {
    list_[i].clear();
    facts_[i] = LineFacts{};
    if (indexRuns_) {
        runs_[i].clear();
    }
}

LineFacts EntryFacts(const LoopLines& lines, const BlockEntry& entry) {
    return entry.ownLine ? lines.Facts(entry.index) : FactsOf(entry.text);
}

bool CheckBlock(LoopLines& lines, const Block& block) {
    if (block.empty()) {
        return false;
    }
    // 1. The variable: from the 4th character up to before the first '='.
    // Without '=', or with nothing there, the loop stays.
    const std::u16string_view head = block.front().text;
    const std::size_t equals = head.find(u'=');
    if (equals == kNotFound || equals <= 3) {
        return false;
    }
    const std::u16string_view variable = TrimSpaces(head.substr(3, equals - 3));
    if (variable.empty()) {
        return false;
    }
    // A loop over one statement has no End of its own, and its own level
    // counts as the For_End a block loop's End would give.
    const bool singleStatement = EqualsUpper(EdgeWord(head, 1), u"DO");

    // 2. and 3.
    std::size_t breaks = 0;
    for (std::size_t k = 1; k < block.size(); ++k) {
        breaks += EntryFacts(lines, block[k]).breakEntry ? 1 : 0;
    }
    if (BodyUses(lines, block, variable)) {
        return false;
    }

    const std::size_t loopLine = block.front().index;
    const std::size_t lastLine = block.back().index;
    auto resolve = [&](std::optional<std::size_t> breakLine) {
        if (breakLine && BreakWouldCutApart(lines, *breakLine, loopLine)) {
            return false;
        }
        if (breakLine) {
            lines.Blank(*breakLine);
        }
        lines.Blank(loopLine);
        if (!singleStatement) {
            lines.Blank(lastLine);
        }
        return true;
    };
    // 4.
    if (breaks == 0) {
        return resolve(std::nullopt);
    }
    // 5. The Break of this loop: the lowest one, unless the End of a nested
    // loop lies below it; then the first one from the top, unless a nested
    // loop line comes first.
    std::size_t forEnds = singleStatement ? 1 : 0;
    for (std::size_t k = block.size(); k-- > 0;) {
        const LineFacts facts = EntryFacts(lines, block[k]);
        forEnds += facts.forEnd ? 1 : 0;
        if (facts.breakEntry && forEnds < 2) {
            return resolve(block[k].index);
        }
        if (forEnds >= 2) {
            std::size_t loopLines = 0;
            for (const BlockEntry& entry : block) {
                const LineFacts forward = EntryFacts(lines, entry);
                loopLines += forward.loopLine ? 1 : 0;
                if (forward.breakEntry && loopLines < 2) {
                    return resolve(entry.index);
                }
                if (loopLines >= 2) {
                    return resolve(std::nullopt);
                }
            }
            return false;
        }
    }
    return false;
}

}  // namespace quillon
