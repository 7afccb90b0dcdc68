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

// What the first walk of WriteFormula learns of an element: whether it holds
// Begin and End as whole words, as bits.
constexpr std::uint8_t kHasBegin = 1;
constexpr std::uint8_t kHasEnd = 2;

// A ';' that the toggle takes away: the one behind the keyword run at
// `begin` in the text of element `element`. The run is written in the
// keyword's list form.
struct Drop {
    std::size_t element;
    std::size_t begin;
    std::size_t keyword;
};

// The text of an element as written: trimmed unless it is the last.
std::u16string_view UnitText(const StatementList& list, std::size_t i) {
    return i + 1 == list.size() ? std::u16string_view(list[i]) : TrimSpaces(list[i]);
}

}  // namespace

// The same text as ToggleKeywordSemicolons(IndentStatements(list), false,
// false), with one walk over the statements and none over the indentation,
// which can be most of the output (a tab stays for every open level).
//
// Each element is one unit, its text followed by ";" CR LF unless it is the
// last. No "Then;"-like occurrence can reach across an indent: the tabs and
// the CR LF around a unit are no identifier characters, so every whole-word
// verdict inside a unit is the same as in the joined text. The walk finds
// Begin and End for the indentation and the ';'s the toggle takes away; a
// keyword that ends the text of a unit takes away the unit's own ";".
//
// The output is sized exactly before it is written: it can be millions of
// tabs, and growing it step by step would copy them and, for a moment, hold
// them twice.
std::u16string WriteFormula(const StatementList& list, std::vector<WrittenElement>* layout) {
    std::vector<std::uint8_t> beginEnd(list.size());
    std::vector<Drop> drops;
    IndentLevels levels;
    std::size_t outSize = 0;
    std::size_t widest = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool last = i + 1 == list.size();
        const std::u16string_view text = UnitText(list, i);
        std::uint8_t found = 0;
        ForEachBlockKeyword(text, [&](std::size_t begin, std::size_t length, std::size_t keyword) {
            found |= keyword == kBeginKeyword ? kHasBegin : keyword == kEndKeyword ? kHasEnd : 0;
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
                drops.push_back({i, begin, keyword});
            }
        });
        beginEnd[i] = found;
        const std::size_t width =
            levels.Next(IsLoneEnd(list[i]), (found & kHasBegin) != 0, (found & kHasEnd) != 0);
        if (!list[i].empty()) {
            outSize += width + text.size() + (last ? 0 : 3);
            widest = std::max(widest, width);
        }
    }
    outSize -= drops.size();

    // The indents are copied from one row of tabs: a block copy writes wider
    // than a fill of 16-bit characters, and indents are most of a deep nest.
    const std::u16string tabs(widest, u'\t');
    std::u16string out;
    out.reserve(outSize);
    IndentLevels writtenLevels;
    auto drop = drops.cbegin();
    if (layout != nullptr) {
        layout->clear();
        layout->reserve(list.size());
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t width = writtenLevels.Next(IsLoneEnd(list[i]), (beginEnd[i] & kHasBegin) != 0,
                                                     (beginEnd[i] & kHasEnd) != 0);
        const auto line = static_cast<std::uint32_t>(out.size());
        if (list[i].empty()) {
            if (layout != nullptr) {
                layout->push_back({line, line});
            }
            continue;
        }
        const std::u16string_view text = UnitText(list, i);
        out.append(std::u16string_view(tabs).substr(0, width));
        if (layout != nullptr) {
            layout->push_back({line, static_cast<std::uint32_t>(out.size())});
        }
        std::size_t copied = 0;
        bool unitSemicolonTaken = false;
        for (; drop != drops.cend() && drop->element == i; ++drop) {
            const std::u16string_view keyword = kBlockKeywords[drop->keyword];
            out.append(text.substr(copied, drop->begin - copied));
            out.append(keyword);
            copied = drop->begin + keyword.size();
            if (copied == text.size()) {
                unitSemicolonTaken = true;
            } else {
                ++copied;  // the ';' in the text
            }
        }
        out.append(text.substr(copied));
        if (i + 1 < list.size()) {
            out.append(unitSemicolonTaken ? u"\r\n" : u";\r\n");
        }
    }
    return out;
}

}  // namespace quillon
