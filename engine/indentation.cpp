#include "engine/indentation.h"

#include "engine/identifier_runs.h"
#include "engine/keyword_semicolons.h"
#include "engine/text_utils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillon {
namespace {

// The indentation rules: how many tabs go before an element, given whether
// it is a lone End and whether it holds Begin and End as whole words.
class IndentLevels {
public:
    std::size_t Next(bool isLoneEnd, bool hasBegin, bool hasEnd) {
        if (!isLoneEnd && (previousHasBegin_ || hasBegin)) {
            ++runCount_;
            if (runCount_ > 1) {
                ++width_;
            }
        } else {
            runCount_ = 0;
        }
        if (!previousHasBegin_ && hasEnd) {
            runCount_ = 0;
            if (width_ > 0) {
                --width_;
            }
        }
        previousHasBegin_ = hasBegin;
        return width_;
    }

private:
    std::size_t width_ = 0;
    std::size_t runCount_ = 0;
    bool previousHasBegin_ = false;
};

bool IsLoneEnd(std::u16string_view element) { return EqualsUpper(element, u"END"); }

}  // namespace

// Begin and End are made of identifier characters: a whole-word occurrence
// is a maximal run equal to the word. Every non-empty element is written
// trimmed with ";" and CR LF, the last one as it stands.
std::u16string IndentStatements(const StatementList& list) {
    std::u16string out;
    IndentLevels levels;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::u16string& element = list[i];
        bool hasBegin = false;
        bool hasEnd = false;
        ForEachIdentifierRun(element, [&](std::size_t begin, std::size_t length) {
            const std::u16string_view run = std::u16string_view(element).substr(begin, length);
            hasBegin = hasBegin || EqualsUpper(run, u"BEGIN");
            hasEnd = hasEnd || EqualsUpper(run, u"END");
        });
        const std::size_t width = levels.Next(IsLoneEnd(element), hasBegin, hasEnd);
        if (element.empty()) {
            continue;
        }
        out.append(width, u'\t');
        if (i + 1 == list.size()) {
            out += element;
        } else {
            out += TrimSpaces(element);
            out += u";\r\n";
        }
    }
    return out;
}

namespace {

// A ';' that the toggle takes away: the one behind the keyword run at
// `begin` in the text of element `element`. The run is written in the
// keyword's list form.
struct Drop {
    std::uint32_t element;
    std::uint32_t begin;
    std::uint8_t keyword;
};

// An element as the first walk of WriteFormula leaves it for the second:
// its text as written (trimmed unless it is the last) and its tabs.
struct Unit {
    std::u16string_view text;
    std::size_t width;
};

// What the first walk finds: every element's unit, the ';'s to take away,
// the exact size of the output and its widest indent.
struct Plan {
    std::vector<Unit> units;
    std::vector<Drop> drops;
    std::size_t outSize = 0;
    std::size_t widest = 0;
};

// Each element is one unit, its text followed by ";" CR LF unless it is the
// last. No "Then;"-like occurrence can reach across an indent: the tabs and
// the CR LF around a unit are no identifier characters, so every whole-word
// verdict inside a unit is the same as in the joined text. The walk finds
// Begin and End for the indentation and the ';'s the toggle takes away; a
// keyword that ends the text of a unit takes away the unit's own ";".
Plan PlanFormula(const StatementList& list) {
    Plan plan;
    plan.units.resize(list.size());
    IndentLevels levels;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool last = i + 1 == list.size();
        const std::u16string_view text = last ? std::u16string_view(list[i]) : TrimSpaces(list[i]);
        bool hasBegin = false;
        bool hasEnd = false;
        ForEachBlockKeyword(text, [&](std::size_t begin, std::size_t length, std::size_t keyword) {
            hasBegin = hasBegin || keyword == kBeginKeyword;
            hasEnd = hasEnd || keyword == kEndKeyword;
            if (keyword >= kKeywordsBeforeEnd) {
                return;
            }
            const std::size_t end = begin + length;
            // The ';' directly behind, followed by no identifier character;
            // behind the text come ";" CR LF, or nothing for the last unit.
            const bool dropped = end < text.size()
                                     ? text[end] == u';' &&
                                           (end + 1 == text.size() || !IsIdentifierFast(text[end + 1]))
                                     : !last;
            if (dropped) {
                plan.drops.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(begin),
                                      static_cast<std::uint8_t>(keyword)});
            }
        });
        const std::size_t width = levels.Next(IsLoneEnd(list[i]), hasBegin, hasEnd);
        plan.units[i] = Unit{text, width};
        if (!list[i].empty()) {
            plan.outSize += width + text.size() + (last ? 0 : 3);
            plan.widest = std::max(plan.widest, width);
        }
    }
    plan.outSize -= plan.drops.size();
    return plan;
}

// The second walk: the units into `out`, with their tabs and the kept ';'s.
// `elementDone` is called behind every element written, with its index.
template <typename ElementDone>
void WriteUnits(const StatementList& list, const Plan& plan, std::u16string& out,
                std::vector<WrittenElement>* layout, ElementDone&& elementDone) {
    // The indents are copied from one row of tabs: a block copy writes wider
    // than a fill of 16-bit characters, and indents are most of a deep nest.
    const std::u16string tabs(plan.widest, u'\t');
    auto drop = plan.drops.cbegin();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto line = static_cast<std::uint32_t>(out.size());
        if (list[i].empty()) {
            if (layout != nullptr) {
                layout->push_back({line, line});
            }
            continue;
        }
        const Unit& unit = plan.units[i];
        out.append(tabs.data(), unit.width);
        if (layout != nullptr) {
            layout->push_back({line, static_cast<std::uint32_t>(out.size())});
        }
        std::size_t copied = 0;
        bool unitSemicolonTaken = false;
        for (; drop != plan.drops.cend() && drop->element == i; ++drop) {
            const std::u16string_view keyword = kBlockKeywords[drop->keyword];
            out.append(unit.text.substr(copied, drop->begin - copied));
            out.append(keyword);
            copied = drop->begin + keyword.size();
            if (copied == unit.text.size()) {
                unitSemicolonTaken = true;
            } else {
                ++copied;  // the ';' in the text
            }
        }
        out.append(unit.text.substr(copied));
        if (i + 1 < list.size()) {
            out.append(unitSemicolonTaken ? std::u16string_view(u"\r\n") : std::u16string_view(u";\r\n"));
        }
        elementDone(i);
    }
}

// A piece handed on once it holds this many units: small enough to stay in
// the cache for the one who takes it, large enough that few calls are made.
constexpr std::size_t kPieceUnits = std::size_t{1} << 13;

}  // namespace

// The same text as ToggleKeywordSemicolons(IndentStatements(list), false,
// false), with one walk over the statements and none over the indentation,
// which can be most of the output (a tab stays for every open level).
//
// The output is sized exactly before it is written: it can be millions of
// tabs, and growing it step by step would copy them and, for a moment, hold
// them twice.
std::u16string WriteFormula(const StatementList& list, std::vector<WrittenElement>* layout) {
    const Plan plan = PlanFormula(list);
    std::u16string out;
    out.reserve(plan.outSize);
    if (layout != nullptr) {
        layout->clear();
        layout->reserve(list.size());
    }
    WriteUnits(list, plan, out, layout, [](std::size_t) {});
    return out;
}

void WriteFormulaInPieces(const StatementList& list, const PieceSink& sink) {
    const Plan plan = PlanFormula(list);
    std::u16string piece;
    piece.reserve(std::min(plan.outSize, kPieceUnits + kPieceUnits / 2));
    bool stopped = false;
    WriteUnits(list, plan, piece, nullptr, [&](std::size_t i) {
        // Every element but the last ends in CR LF: a piece ends behind one.
        if (!stopped && piece.size() >= kPieceUnits && i + 1 < list.size()) {
            stopped = !sink(piece);
            piece.clear();
        } else if (stopped) {
            piece.clear();
        }
    });
    if (!stopped && !piece.empty()) {
        sink(piece);
    }
}

}  // namespace quillon
