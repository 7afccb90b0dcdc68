#pragma once
// The words of an explanation: one formatter over a table of texts per
// language, so that the command line's English and the window's Chinese
// say the same thing about every line. A text holds placeholders in braces
// ({name}, {line}, ...) that the formatter fills from the reason.

#include "engine/explanation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Every sentence and piece the formatter writes; each language has one text
// for each.
enum class Phrase : std::uint8_t {
    // Kept lines.
    Target,
    NeededUses,
    NeededReassigns,
    InputDeclaration,
    VariableDeclaration,
    UsesList,
    PrunedList,
    UseLine,
    UseUnused,
    UseRemoved,
    UseEarlier,
    BlockHeader,
    EmptyBlockElse,
    EmptyBlockDo,
    EmptyBlockTarget,
    UnclosedBlock,
    UnclosedEmptyBlock,
    ClosesBlock,
    UnmatchedEnd,
    LoopVariableUsed,
    LoopVariableUsedByRemoved,
    LoopVariableUsedEarlier,
    LoopVariableIsLineNumber,
    LoopVariableInTag,
    LoopVariableIsFor,
    LoopVariableInBodyText,
    LoopNoAnalysis,
    LoopInDoStatement,
    LoopUnclosed,
    LoopEndIsTarget,
    LoopMismatched,
    LoopNoSingleStatement,
    LoopNotABlock,
    LoopNoVariable,
    LoopBreakUndecided,
    LoopBreakWouldCutApart,
    LoopHolds,
    DoHeader,
    DoHeaderAlone,
    DoStatement,
    ControlInBlock,
    ControlAlone,
    ThenInBlock,
    ThenAlone,
    KeywordPieceNoColon,
    KeywordPieceNoSlice,
    UserPrunedRemoved,
    UserPrunedEarlier,
    Collected,
    // Dropped statements.
    NoName,
    NotUsed,
    EmptyName,
    DoWithoutStatement,
    LoopVariableAbsent,
    LoopVariableOnlyInBreaks,
    LoopEnd,
    LoopBreak,
    LoopBreakInsideWord,
    EmptyBlockHeader,
    EmptyBlockEnd,
    NoLongerUsed,
    NeverUsed,
    NeverUsedKeywordPiece,
    NeverUsedJoined,
    NeverUsedEmptyName,
    NoParameterUsed,
    NoParameters,
    // Pieces.
    OneLine,
    LineRange,
    ListSeparator,
    Quoted,
    PointedLine,
};

inline constexpr std::size_t kPhraseCount = static_cast<std::size_t>(Phrase::PointedLine) + 1;

// One language's texts, each at its phrase's place.
struct ReasonWords {
    std::u16string_view texts[kPhraseCount];

    std::u16string_view operator[](Phrase phrase) const { return texts[static_cast<std::size_t>(phrase)]; }
};

const ReasonWords& EnglishReasonWords();
const ReasonWords& ChineseReasonWords();

// Why line `line` of the explained result is there.
std::u16string KeptReasonText(const Explanation& explanation, std::size_t line, const ReasonWords& words);
// Why dropped statement `dropped` went.
std::u16string DroppedReasonText(const Explanation& explanation, std::size_t dropped, const ReasonWords& words);

// The line of the result a reason points the reader to, kNoLine if none.
std::uint32_t PointedLine(const LineReason& reason);
// A note that quotes that line (without its indentation), empty if none.
std::u16string PointedLineNote(const Explanation& explanation, std::size_t line, const ReasonWords& words);

// The phrase's placeholders, in order, each as written with its braces.
std::u16string PlaceholdersOf(std::u16string_view text);

}  // namespace quillon
