/*
 * Checks which statements of a formula are kept for a given target line, and in what order. The
 * expected lists hold the target first, then the kept statements from the last in the source back
 * to the first. A statement is kept when something already in the list uses its head, when it is a
 * declaration, or when its last word marks a control line; a Do line goes if the statement it
 * governs goes. Tables of small cases pin down these rules, and generated words and texts then
 * compare IsControlLineWord and CollectWrappedStatements with a second way to the same answer.
 */
#include "engine/extractor.h"
#include "engine/keyword_semicolons.h"
#include "engine/statement_collection.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace quillon {
namespace {

using test::Expand;

struct CollectCase {
    const char* why;
    std::u16string text;  // as the first three passes leave it
    std::u16string target;
    // The target itself, unchanged, then the kept statements in reverse source order, each without
    // its ';' and outer spaces.
    StatementList expected;
};

// Each row's `why` goes into the trace, so a failure names the rule that broke. EXPECT_EQ rather
// than ASSERT_EQ lets the remaining rows run after a mismatch.
void ExpectCollected(const std::vector<CollectCase>& cases) {
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CollectStatements(c.text, c.target), c.expected);
    }
}

TEST(CollectStatementsTest, SixLinesWithComments) {
    // The comments are gone; their line breaks and the space before "//"
    // stay.
    const std::u16string text = Expand(
        u"↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; ↵VOL5:=MA(VOL,5);↵"
        u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X');");
    // The target uses DIFF, and only the kept DIFF line makes MA10 and MA5 used by the time the
    // walk back reaches them. Nothing in the list mentions VOL5, and the DRAWTEXT call has neither
    // a ':' nor a keyword as its last word, so both are left out.
    EXPECT_EQ(CollectStatements(text, u"SIG:IF(DIFF>0,1,0);"),
              (StatementList{u"SIG:IF(DIFF>0,1,0);", u"DIFF:=MA5-MA10", u"MA10:=MA(CLOSE,10)", u"MA5:=MA(CLOSE,5)"}));
}

TEST(CollectStatementsTest, BlockPieces) {
    const std::u16string text = Expand(u"A:=C-O;↵IF A>0 Then; Begin; B:=1;End;;↵↵X:=2;");
    // Read from the end: X is used nowhere and goes, End stays as a control line, B:=1 is used by
    // the target, and Begin and the IF line stay as control lines. A:=C-O comes last and is kept
    // only because the IF line, already in the list, mentions A. The empty parts from ";;" add
    // nothing.
    EXPECT_EQ(CollectStatements(text, u"R:B;"),
              (StatementList{u"R:B;", u"End", u"B:=1", u"Begin", u"IF A>0 Then", u"A:=C-O"}));
}

TEST(CollectStatementsTest, WhatIsCollected) {
    // Order matters in these rows: in "A:=1;A:=A+1;" both assignments stay, while in
    // "A:=B+1;B:=2;" the B line is met first, when the list holds just "X:A;", and is dropped
    // before A:=B+1 brings in a use of B. The last word is what follows the last space, so "X:=A
    // AND B" ends in the word B, but "Z:=A+1" is one word as a whole and matches no keyword piece.
    ExpectCollected({
        {"an empty text has no parts", u"", u"X:A;", {u"X:A;"}},
        {"a text of one empty part", u";", u"X:A;", {u"X:A;"}},
        {"a call without ':' is dropped whatever it mentions", u"DRAWTEXT(A,B,X);", u"X:A;", {u"X:A;"}},
        {"a name defined after its only use is dropped", u"A:=B+1;B:=2;", u"X:A;", {u"X:A;", u"A:=B+1"}},
        {"every assignment of a used name", u"A:=1;A:=A+1;", u"X:A;", {u"X:A;", u"A:=A+1", u"A:=1"}},
        {"a chain of uses", u"A:=1;B:=A;C:=B;", u"X:C;", {u"X:C;", u"C:=B", u"B:=A", u"A:=1"}},
        {"a statement of the target's own text counts", u"A:=1;", u"X:B;Y:A;", {u"X:B;Y:A;", u"A:=1"}},
        {"the last word B is a piece of Begin", u"X:=A AND B;", u"R:Q;", {u"R:Q;", u"X:=A AND B"}},
        {"the last word L is a piece of Else", u"Y : H + L;", u"R:Q;", {u"R:Q;", u"Y : H + L"}},
        {"a whole statement as last word is no control line", u"Z:=A+1;", u"R:Q;", {u"R:Q;"}},
        {"unless its name is used", u"Z:=A+1;", u"R:Z;", {u"R:Z;", u"Z:=A+1"}},
        {"a control line needs no ':'", u"PRINT o;Q EAK;", u"R:1;", {u"R:1;", u"Q EAK", u"PRINT o"}},
        {"keywords in any case", u"X ELSE;", u"R:1;", {u"R:1;", u"X ELSE"}},
        {"a statement over several lines", Expand(u"A:=B+↵   C;"), u"R:A;", {u"R:A;", u"A:=B+   C"}},
        {"spaces around a statement go", u"  A:=1  ;", u"R:A;", {u"R:A;", u"A:=1"}},
        {"a tab is no space and stays in the head", u"\tA:=1;", u"R:A;", {u"R:A;"}},
        {"a head with a tab", u"\tA:=1;", u"R:\tA;", {u"R:\tA;", u"\tA:=1"}},
        {"the head is cut before '['", u"BUF[2]:=C;", u"R:BUF[1];", {u"R:BUF[1];", u"BUF[2]:=C"}},
        {"declarations are always collected", u"INPUT:N(12,1,100,1);VARIABLE:V:=0;", u"R:1;",
         {u"R:1;", u"VARIABLE:V:=0", u"INPUT:N(12,1,100,1)"}},
        {"declarations in any case, with spaces", u" input :N(1,1,2,1);Variable:V:=0;", u"R:1;",
         {u"R:1;", u"Variable:V:=0", u"input :N(1,1,2,1)"}},
        {"a bracketed declaration head", u"INPUT[1]:N(1,1,2,1);", u"R:1;", {u"R:1;", u"INPUT[1]:N(1,1,2,1)"}},
        {"heads are whole words", u"MA5:=1;", u"R:MA50;", {u"R:MA50;"}},
        {"heads ignore case", u"ma5:=1;", u"R:MA5;", {u"R:MA5;", u"ma5:=1"}},
        {"the head is the text before the first ':'", u"A:B:=1;", u"R:B;", {u"R:B;"}},
        {"an empty head is used nowhere", u":=1;", u"R:1;", {u"R:1;"}},
        {"an empty part between two ';'", u"A:=1;;", u"R:A;", {u"R:A;", u"A:=1"}},
    });
}

// A loop line ending in Do governs the one statement after it. When that
// statement is not needed, the loop line must not stay behind and take the
// next collected statement as its body.
TEST(CollectStatementsTest, ADoLineGoesWithItsDroppedStatement) {
    ExpectCollected({
        {"the statement is not needed: both go", u"S:=0;FOR I=1 TO 5 Do; T:=T+I;X:=S;", u"R:X;",
         {u"R:X;", u"X:=S", u"S:=0"}},
        {"the statement is needed: both stay", u"FOR I=1 TO 5 Do; S:=S+I;", u"R:S;",
         {u"R:S;", u"S:=S+I", u"FOR I=1 TO 5 Do"}},
        {"a call without ':' as the statement", u"FOR I=1 TO 5 Do; DRAWTEXT(I);A:=1;", u"R:A;",
         {u"R:A;", u"A:=1"}},
        {"nested Do lines all go", u"FOR I=1 TO 5 Do; FOR J=1 TO 2 Do; T:=I+J;A:=1;", u"R:A;",
         {u"R:A;", u"A:=1"}},
        {"empty parts between do not count", u"FOR I=1 TO 5 Do;; T:=1;A:=1;", u"R:A;", {u"R:A;", u"A:=1"}},
        {"a block as the statement stays", u"FOR I=1 TO 5 Do; Begin; T:=1;End;;", u"R:1;",
         {u"R:1;", u"End", u"Begin", u"FOR I=1 TO 5 Do"}},
        {"a Do line last in the source keeps the target as its statement", u"FOR I=1 TO 5 Do;",
         u"S:=S+I;", {u"S:=S+I;", u"FOR I=1 TO 5 Do"}},
    });
}

TEST(CollectStatementsTest, LineBreaks) {
    // Only the pair CR LF is deleted, and nothing is put in its place. So "Then" CR LF "Begin"
    // becomes the single word "ThenBegin", which is no piece of the keyword text, and the whole
    // part is dropped. A lone LF before Begin stays part of the last word and spoils the match in
    // the same way.
    ExpectCollected({
        {"a CR LF before a keyword is deleted", Expand(u"X:=1;↵Begin;"), u"R:1;", {u"R:1;", u"Begin"}},
        {"a bare LF stays in the last word", u"X:=1;\nBegin;", u"R:1;", {u"R:1;"}},
        {"a bare CR stays as well", u"A:=1\r;", u"R:A;", {u"R:A;", u"A:=1\r"}},
        {"a keyword glued to the word before it", Expand(u"IF A>0 Then↵Begin;"), u"R:1;", {u"R:1;"}},
    });
}

TEST(CollectStatementsTest, HeadsKeepTheSpaceBeforeTheirBracket) {
    // "A [1]" gives the head A followed by a space, found only where a
    // space or the end of a text follows A.
    ExpectCollected({
        {"A at the end of the target", u"A [1]:=2;", u"R:A", {u"R:A", u"A [1]:=2"}},
        {"A before a space", u"A [1]:=2;", u"R:A +1;", {u"R:A +1;", u"A [1]:=2"}},
        {"A before ';'", u"A [1]:=2;", u"R:A;", {u"R:A;"}},
    });
}

TEST(CollectStatementsTest, BlankTargets) {
    // Only declarations, control lines and what they use remain.
    const std::u16string text = u"A:=1;B:=2;INPUT:N(1,1,2,1);IF A>0 Then;";
    for (const std::u16string target : {u"", u"   "}) {
        SCOPED_TRACE(::testing::PrintToString(target));
        // The blank target still takes the first place, with its spaces untouched. B:=2 is dropped
        // since neither the IF line nor the INPUT line mentions B, while A:=1 is kept for the sake
        // of the IF line.
        EXPECT_EQ(CollectStatements(text, target),
                  (StatementList{target, u"IF A>0 Then", u"INPUT:N(1,1,2,1)", u"A:=1"}));
    }
}

TEST(CollectStatementsTest, NoSixteenBitLimits) {
    // A head of 40,000 characters puts the first ':' far beyond 32,767.
    const std::u16string name(40000, u'Q');
    const std::u16string statement = name + u":=1";
    EXPECT_EQ(CollectStatements(statement + u";", u"R:" + name + u";"),
              (StatementList{u"R:" + name + u";", statement}));

    // Many statements, each one used by the one after it.
    std::u16string text;
    StatementList expected = {u"R:V0;"};
    constexpr int kCount = 5000;
    auto assignment = [](int i) {
        return u"V" + test::FromUtf8(std::to_string(i)) + u":=V" + test::FromUtf8(std::to_string(i + 1)) + u"+1";
    };
    // Written from V4999 down to V0, so the walk from the end meets V0 first, which the target
    // uses; V0:=V1+1 then makes V1 used, and so on. The expected list therefore counts upwards. A
    // walk in the other direction would keep only V0.
    for (int i = kCount - 1; i >= 0; --i) {
        text += assignment(i) + u";";
    }
    for (int i = 0; i < kCount; ++i) {
        expected.push_back(assignment(i));
    }
    EXPECT_EQ(CollectStatements(text, u"R:V0;"), expected);
}

// A last word marks a control line when it is any piece of the block
// keyword text, letter case aside: every word of up to four characters
// over the keywords' letters (and a few that only upper-case to them), and
// a sample of longer ones.
TEST(IsControlLineWordTest, PiecesOfTheKeywordTextLetterCaseAside) {
    constexpr std::u16string_view kKeywordText = u"THEN ELSE  FOR DO BEGIN END EXIT BREAK";
    const std::u16string_view letters = u"THENLSFORDBGIXKAeb\u0131\u017f1";
    // ContainsIgnoreCase finds an empty pattern in any text, so the empty word has to be ruled out
    // separately: it marks no control line.
    const auto expected = [&](const std::u16string& word) {
        return !word.empty() && ContainsIgnoreCase(kKeywordText, word);
    };
    std::u16string word;
    // Depth-first over the 21 letters: each call checks the current word, then tries every letter
    // one place further and takes it off again. That makes 1 + 21 + 441 + 9261 + 194481 = 204205
    // words, the empty one included. The lambda receives itself as `self` because it cannot name
    // itself, and it must return void for ASSERT_EQ to compile in it.
    const auto all = [&](auto&& self, std::size_t length) -> void {
        ASSERT_EQ(IsControlLineWord(word), expected(word)) << ::testing::PrintToString(word);
        if (length == 4) {
            return;
        }
        for (const char16_t c : letters) {
            word.push_back(c);
            self(self, length + 1);
            word.pop_back();
        }
    };
    all(all, 0);
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        // Five or six characters, the lengths just beyond the full search above.
        word.assign(5 + random() % 2, u' ');
        for (char16_t& c : word) {
            c = letters[random() % letters.size()];
        }
        ASSERT_EQ(IsControlLineWord(word), expected(word)) << ::testing::PrintToString(word);
    }
    // The letters hold no space, and BEGIN and BREAK are the only keywords of five letters, so the
    // random words above hardly ever hit a match. These fixed words make sure that long matches
    // are tested too.
    for (const std::u16string_view keyword : {u"BEGIN", u"break", u"Exit", u"REAK"}) {
        EXPECT_TRUE(IsControlLineWord(keyword));
    }
}

// Collecting from the text before the keyword ';' pass must give what
// collecting from its result gives: the same list and the same run index.
TEST(CollectWrappedStatementsTest, EqualsCollectingTheToggledText) {
    // The pieces are joined with nothing between them, so keywords may end up glued to their
    // neighbours, as in "DoEnd". The dotless i in one spelling of Begin upper-cases to a plain I,
    // so that spelling has to count as the keyword.
    const std::u16string_view pieces[] = {
        u"A:=1", u"B:A", u"R:B", u"IF A>0 Then", u"THEN", u"then;", u"Begin", u"BEGIN", u"BEG\u0131N",
        u"Else", u"ELSE", u"Do", u"do", u"End", u"END;", u"Break", u"Exit", u"FOR I=1 TO 2 DO", u"XThen",
        u")Then", u"Then)", u" ", u";", u";;", u"\r\n", u"\r", u"\n", u"S:=S+I", u"INPUT:N(1,1,2,1)"};
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        for (std::size_t k = random() % 12; k-- > 0;) {
            text += pieces[random() % std::size(pieces)];
        }
        const std::u16string target = round % 3 == 0 ? u"R:S;" : u"R:B;";
        RunIndex wrappedRuns;
        RunIndex toggledRuns;
        bool holdsBegin = false;
        const StatementList fromWrapped = CollectWrappedStatements(text, target, wrappedRuns, nullptr, &holdsBegin);
        // FindWord counts positions from 1 and gives 0 for "not found". The flag must describe the
        // untouched source text, whether or not a Begin ends up in the list.
        ASSERT_EQ(holdsBegin, FindWord(1, text, u"begin") != 0) << ::testing::PrintToString(text);
        const StatementList fromToggled =
            CollectStatements(ToggleKeywordSemicolons(text, true, true), target, toggledRuns);
        ASSERT_EQ(fromWrapped, fromToggled) << ::testing::PrintToString(text);
        // Equal line counts come first, because the loop below uses one line number for both
        // indexes.
        ASSERT_EQ(wrappedRuns.LineCount(), toggledRuns.LineCount());
        for (std::size_t line = 0; line < wrappedRuns.LineCount(); ++line) {
            ASSERT_TRUE(std::ranges::equal(wrappedRuns.KeysOf(line), toggledRuns.KeysOf(line)))
                << ::testing::PrintToString(text);
        }
        // A text the pass has been over gives the same list again.
        RunIndex againRuns;
        ASSERT_EQ(CollectWrappedStatements(ToggleKeywordSemicolons(text, true, true), target, againRuns), fromToggled)
            << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace quillon
