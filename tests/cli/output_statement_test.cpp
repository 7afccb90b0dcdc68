/*
 * Checks CutOutputStatements, which splits a formula into the statements that define the named
 * outputs, the target, and the source left without them. The result is a variant: an OutputCut
 * with both texts and notes on blocks taken whole, or a message when a name has no definition. A
 * table covers the choice and the cutting of statements, and a second test the wording of messages
 * and notes.
 */
#include "cli/output_statement.h"

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

using Names = std::vector<std::u16string>;

TEST(CutOutputStatements, CutsTheLastStatementOfEachName) {
    const struct {
        const char* name;
        std::u16string source;
        // The names asked for, matched without regard to case. Their order does not matter: C and
        // A of "A:1;\r\nB:2;\r\nC:3;" give the target "A:1;C:3;".
        Names outputs;
        // What stays is not tidied: line breaks and comments around a cut statement remain, so
        // cutting the middle one of three lines leaves an empty line.
        std::u16string left;
        std::u16string target;  // empty: no statement defines it
    } cases[] = {
        {"middle line", u"A:=1;\r\nSIG:A;\r\nB:=2;", {u"SIG"}, u"A:=1;\r\n\r\nB:=2;", u"SIG:A;"},
        {"letter case ignored", u"A:=1;\r\nsig : A;", {u"Sig"}, u"A:=1;\r\n", u"sig : A;"},
        {"the last one wins", u"SIG:1;\r\nSIG:2;\r\nX:3;", {u"SIG"}, u"SIG:1;\r\n\r\nX:3;", u"SIG:2;"},
        {"an assignment counts", u"A:=1;B:=A;", {u"B"}, u"A:=1;", u"B:=A;"},
        {"an index is no part of the name", u"A:=1;BUF[1]:=A;", {u"BUF"}, u"A:=1;", u"BUF[1]:=A;"},
        {"the comment before stays", u"A:=1;\r\n{signal}\r\nSIG:A; // done", {u"SIG"},
         u"A:=1;\r\n{signal}\r\n // done", u"SIG:A;"},
        {"a ';' in a comment ends nothing", u"{a;b} SIG:A;", {u"SIG"}, u"{a;b} ", u"SIG:A;"},
        {"a name in a comment is no statement", u"A:=1;{SIG:2;}", {u"SIG"}, u"", u""},
        {"without its ';' at the end", u"A:=1;\r\nSIG:A \r\n", {u"SIG"}, u"A:=1;\r\n \r\n", u"SIG:A"},
        {"a statement over two lines", u"SIG:A+\r\n  B;X:1;", {u"SIG"}, u"X:1;", u"SIG:A+\r\n  B;"},
        {"declarations are never chosen", u"INPUT:N(5,1,9,1);", {u"INPUT"}, u"", u""},
        {"a longer name does not match", u"SIG2:1;", {u"SIG"}, u"", u""},
        {"no such name", u"A:=1;", {u"SIG"}, u"", u""},
        {"Chinese names", u"均线:=MA(C,5);\r\n信号:均线>C;", {u"信号"}, u"均线:=MA(C,5);\r\n", u"信号:均线>C;"},
        // Several names: each cut out, the target in source order whatever the order given.
        {"two outputs in source order", u"A:1;\r\nB:2;\r\nC:3;", {u"C", u"A"}, u"\r\nB:2;\r\n",
         u"A:1;C:3;"},
        {"a name given twice is taken once", u"A:1;B:2;", {u"a", u"A"}, u"B:2;", u"A:1;"},
        {"one of several missing", u"A:1;", {u"A", u"Z"}, u"", u""},
        // Inside a block the outermost block is taken whole.
        {"inside a single-statement IF", u"A:=1;\r\nIF A>0 THEN T:=2;\r\nX:3;", {u"T"}, u"A:=1;\r\n\r\nX:3;",
         u"IF A>0 THEN T:=2;"},
        {"inside a BEGIN block", u"IF A THEN BEGIN\r\n U:=1;\r\n V:2;\r\nEND;\r\nX:3;", {u"U"}, u"\r\nX:3;",
         u"IF A THEN BEGIN\r\n U:=1;\r\n V:2;\r\nEND;"},
        {"two outputs of one block: the block once", u"IF A THEN BEGIN U:1; V:2; END;X:3;", {u"V", u"U", u"X"},
         u"", u"IF A THEN BEGIN U:1; V:2; END;X:3;"},
        {"the Else branch goes with its IF", u"IF A THEN X:=1;\r\nELSE Y:2;\r\nZ:3;", {u"Y"}, u"\r\nZ:3;",
         u"IF A THEN X:=1;\r\nELSE Y:2;"},
        {"a loop's statement", u"FOR I=1 TO 5 DO S:=S+I;\r\nR:S;", {u"S"}, u"\r\nR:S;",
         u"FOR I=1 TO 5 DO S:=S+I;"},
        {"the last definition is the one inside", u"T:=0;\r\nIF C>O THEN T:=1;", {u"T"}, u"T:=0;\r\n",
         u"IF C>O THEN T:=1;"},
        {"a top-level definition after the block wins", u"IF C>O THEN T:=1;\r\nT:=T+1;", {u"T"},
         u"IF C>O THEN T:=1;\r\n", u"T:=T+1;"},
        {"an IF function is no block", u"SIG:IF(C>O,1,0);X:1;", {u"SIG"}, u"X:1;", u"SIG:IF(C>O,1,0);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cut = CutOutputStatements(c.source, c.outputs);
        // A single missing name fails the whole call, even if others were found. Only the kind of
        // result is checked here, since the wording has its own test.
        if (c.target.empty()) {
            EXPECT_TRUE(std::holds_alternative<std::string>(cut));
            continue;
        }
        // The message is evaluated only when the assertion fails; on success std::get<std::string>
        // would throw, as the variant then holds the cut.
        ASSERT_TRUE(std::holds_alternative<OutputCut>(cut)) << std::get<std::string>(cut);
        EXPECT_EQ(std::get<OutputCut>(cut).cut.source, c.left);
        EXPECT_EQ(std::get<OutputCut>(cut).cut.target, c.target);
    }
}

TEST(CutOutputStatements, SaysWhatItCouldNotFindAndWhatItTookWhole) {
    EXPECT_EQ(std::get<std::string>(CutOutputStatements(u"A:1;", {u"Z"})), "no statement defines output 'Z'");
    // Only the missing names are reported: A is defined and does not appear.
    EXPECT_EQ(std::get<std::string>(CutOutputStatements(u"A:1;", {u"Z", u"A", u"信号"})),
              "no statement defines outputs 'Z', '信号'");

    // X is at the top level and gets no note. The name given as t is reported as T, the way the
    // source spells it, with the line and the kind of block.
    const auto cut = CutOutputStatements(u"A:=1;\r\nIF A THEN T:1;\r\nFOR I=1 TO 2 DO S:S+I;\r\nX:A;",
                                         {u"X", u"t", u"S"});
    ASSERT_TRUE(std::holds_alternative<OutputCut>(cut));
    EXPECT_EQ(std::get<OutputCut>(cut).notes,
              (std::vector<std::string>{"'T' is defined inside an IF block (line 2): the whole block is the target",
                                        "'S' is defined inside a loop (line 3): the whole block is the target"}));
}

}  // namespace
}  // namespace quillon::cli
