#include "engine/control_lines.h"

#include "tests/engine/reference/control_lines_reference.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// The pass receives the statements last-to-first behind the target; the
// cases below are easier to read in source order, target last.
StatementList CollectedFrom(const StatementList& sourceOrder) {
    return StatementList(sourceOrder.rbegin(), sourceOrder.rend());
}

void ExpectJoined(const StatementList& collected, const StatementList& expected) {
    EXPECT_EQ(JoinControlLines(collected), expected);
    EXPECT_EQ(reference::JoinControlLines(collected), expected);
}

TEST(JoinControlLinesTest, LoopWithEarlyBreak) {
    const StatementList collected = {
        u"RES:CNT",
        u"End",
        u"End",
        u"Break",
        u"Begin",
        u"IF CNT>3 Then",
        u"Begin",
        u"FOR I=1 TO M Do",
        u"End",
        u"CNT:=CNT+1",
        u"Begin",
        u"IF MA1>CLOSE Then",
        u"MA1:=MA(CLOSE,N)",
        u"VARIABLE:CNT:=0",
        u"INPUT:N(12,1,100,1),M(5,1,50,1)",
    };
    ExpectJoined(collected, {
                                u"INPUT:N(12,1,100,1),M(5,1,50,1)",
                                u"VARIABLE:CNT:=0",
                                u"MA1:=MA(CLOSE,N)",
                                u"IF MA1>CLOSE Then Begin",
                                u"CNT:=CNT+1",
                                u"End",
                                u"FOR I=1 TO M Do Begin",
                                u"IF CNT>3 Then Begin Break End",
                                u"End",
                                u"RES:CNT",
                            });
}

TEST(JoinControlLinesTest, RunsOfElements) {
    const struct {
        StatementList elements;  // source order
        StatementList lines;
    } cases[] = {
        {{u"IF C>O Then", u"Begin", u"X:=1", u"End", u"Else", u"Begin", u"X:=2", u"End"},
         {u"IF C>O Then Begin", u"X:=1", u"End", u"Else Begin", u"X:=2", u"End"}},
        {{u"Else", u"IF A>B Then", u"Begin", u"X:=1", u"End"}, {u"Else IF A>B Then Begin", u"X:=1", u"End"}},
        {{u"IF C<O Then", u"EXIT"}, {u"IF C<O Then EXIT"}},
        {{u"IF C<O Then", u"Break"}, {u"IF C<O Then Break"}},
        {{u"X:=1", u"Break"}, {u"X:=1", u"Break"}},
        {{u"IF A Then", u"Begin", u"X:=1", u"Break", u"End"}, {u"IF A Then Begin", u"X:=1", u"Break", u"End"}},
        {{u"FOR I=1 TO 5 Do", u"X:=X+1"}, {u"FOR I=1 TO 5 Do", u"X:=X+1"}},
        // Rule 2 joins onto any line.
        {{u"X:=1", u"EXIT"}, {u"X:=1 EXIT"}},
        // Rule 4 takes exactly one element.
        {{u"Else", u"X:=1", u"Y:=2"}, {u"Else X:=1", u"Y:=2"}},
        {{u"else", u"Else", u"X:=1"}, {u"else Else", u"X:=1"}},
        // An End behind a line that already ends in End starts a new line.
        {{u"IF A Then Begin Break End", u"End"}, {u"IF A Then Begin Break End", u"End"}},
        {{u"IF A Then", u"Begin", u"Break", u"End", u"End"}, {u"IF A Then Begin Break End", u"End"}},
        // Rule 5 needs Break and Begin on the line, in any order of joining.
        {{u"IF A Then Break", u"Begin", u"End"}, {u"IF A Then Break Begin End"}},
        {{u"IF A Then Begin", u"End"}, {u"IF A Then Begin", u"End"}},
        {{u"X:=1", u"Break", u"End"}, {u"X:=1", u"Break", u"End"}},
        // Case is ignored both ways, and the elements keep theirs.
        {{u"if a then", u"begin", u"BREAK", u"end"}, {u"if a then begin BREAK end"}},
        {{u"IF A THEN", u"BEGIN"}, {u"IF A THEN BEGIN"}},
        {{u"IF A tHeN", u"bReAk"}, {u"IF A tHeN bReAk"}},
        {{u"X:=1", u"eXiT"}, {u"X:=1 eXiT"}},
        // Whole elements only, and Then as a whole word.
        {{u"IF A Then", u"BEGINX"}, {u"IF A Then", u"BEGINX"}},
        {{u"IF A Then", u"X:=Begin"}, {u"IF A Then", u"X:=Begin"}},
        {{u"IF A Then", u" Begin"}, {u"IF A Then", u" Begin"}},
        {{u"IF THENCE", u"Break"}, {u"IF THENCE", u"Break"}},
        {{u"IF A_Then", u"Break"}, {u"IF A_Then Break"}},
        {{u"IF A Then Begin Break", u"X:=END"}, {u"IF A Then Begin Break", u"X:=END"}},
        {{u"IF A Then Begin BREAKING", u"End"}, {u"IF A Then Begin BREAKING", u"End"}},
        // The last word is cut at spaces only.
        {{u"IF A Then Begin Break X:=END", u"End"}, {u"IF A Then Begin Break X:=END End"}},
        // The first element starts line 0 whatever it is.
        {{u"Begin", u"X:=1"}, {u"Begin", u"X:=1"}},
        {{u"exit", u"Begin", u"X:=1"}, {u"exit Begin", u"X:=1"}},
        {{u"EXIT", u"Break"}, {u"EXIT", u"Break"}},
        // The target follows the rules like any element.
        {{u"IF A Then", u"Begin", u"X:=1", u"End", u"Else", u"R:X;"},
         {u"IF A Then Begin", u"X:=1", u"End", u"Else R:X;"}},
        {{u"X:=1", u"R:X;"}, {u"X:=1", u"R:X;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.elements));
        ExpectJoined(CollectedFrom(c.elements), c.lines);
    }
}

TEST(JoinControlLinesTest, ShortAndEmptyLists) {
    ExpectJoined({}, {});
    ExpectJoined({u"R:CNT;"}, {u"R:CNT;"});
    ExpectJoined({u""}, {u""});
    // Empty elements are carried along; an Else line still takes one.
    ExpectJoined(CollectedFrom({u"", u"X:=1", u""}), {u"", u"X:=1", u""});
    ExpectJoined(CollectedFrom({u"Else", u"", u"X:=1"}), {u"Else ", u"X:=1"});
    ExpectJoined(CollectedFrom({u"IF A Then Begin Break End", u"  ", u"End"}),
                 {u"IF A Then Begin Break End", u"  ", u"End"});
    ExpectJoined(CollectedFrom({u"IF A Then Begin Break", u"EXIT", u"End"}), {u"IF A Then Begin Break EXIT End"});
}

TEST(JoinControlLinesTest, LongChainsJoinIntoOneLine) {
    constexpr std::size_t kCount = 20000;
    StatementList exits = {u"IF C<O Then"};
    std::u16string exitLine = u"IF C<O Then";
    StatementList breaks = {u"IF C<O Then"};
    std::u16string breakLine = u"IF C<O Then";
    for (std::size_t i = 0; i < kCount; ++i) {
        exits.push_back(u"EXIT");
        exitLine += u" EXIT";
        breaks.push_back(i % 2 == 0 ? u"Break" : u"Exit");
        breakLine += i % 2 == 0 ? u" Break" : u" Exit";
    }
    exits.push_back(u"R:1;");
    breaks.push_back(u"End");
    breaks.push_back(u"R:1;");
    EXPECT_EQ(JoinControlLines(CollectedFrom(exits)), (StatementList{exitLine, u"R:1;"}));
    // The line holds Break but no Begin, so the End starts a line of its own.
    EXPECT_EQ(JoinControlLines(CollectedFrom(breaks)), (StatementList{breakLine, u"End", u"R:1;"}));
}

// Pieces that the rules react to, in several letter cases, with near misses
// and blank elements.
const std::vector<std::u16string> kVocabulary = {
    u"Begin", u"begin", u"BEGIN", u"End", u"end", u"END", u"Exit", u"exit", u"Break", u"BREAK", u"Else",
    u"else", u"ELSE", u"IF A Then", u"IF A>B THEN", u"FOR I=1 TO 5 Do", u"X:=1", u"BEGINX", u"THENCE",
    u"Break End", u"IF X Then Begin Break End", u"A Begin", u"Then", u"End;", u"", u"  ", u" End",
    u"End ", u"Y:=Begin_1", u"ELSE IF C Then", u"Else Begin", u"X:=BREAK_1", u"R:X;", u"Begin End",
};

TEST(JoinControlLinesTest, AgreesWithTheReferenceOnGeneratedLists) {
    std::mt19937 random(1986);
    std::uniform_int_distribution<std::size_t> pick(0, kVocabulary.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 25);
    for (int round = 0; round < 20000; ++round) {
        StatementList collected(length(random));
        for (std::u16string& element : collected) {
            element = kVocabulary[pick(random)];
        }
        ASSERT_EQ(JoinControlLines(collected), reference::JoinControlLines(collected))
            << ::testing::PrintToString(collected);
    }
}

}  // namespace
}  // namespace quillon
