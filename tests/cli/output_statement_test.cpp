#include "cli/output_statement.h"

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

TEST(CutOutputStatement, CutsTheLastStatementOfThatName) {
    const struct {
        const char* name;
        std::u16string source;
        std::u16string output;
        std::u16string left;
        std::u16string target;
    } cases[] = {
        {"middle line", u"A:=1;\r\nSIG:A;\r\nB:=2;", u"SIG", u"A:=1;\r\n\r\nB:=2;", u"SIG:A;"},
        {"letter case ignored", u"A:=1;\r\nsig : A;", u"Sig", u"A:=1;\r\n", u"sig : A;"},
        {"the last one wins", u"SIG:1;\r\nSIG:2;\r\nX:3;", u"SIG", u"SIG:1;\r\n\r\nX:3;", u"SIG:2;"},
        {"an assignment counts", u"A:=1;B:=A;", u"B", u"A:=1;", u"B:=A;"},
        {"an index is no part of the name", u"A:=1;BUF[1]:=A;", u"BUF", u"A:=1;", u"BUF[1]:=A;"},
        {"the comment before stays", u"A:=1;\r\n{signal}\r\nSIG:A; // done", u"SIG",
         u"A:=1;\r\n{signal}\r\n // done", u"SIG:A;"},
        {"a ';' in a comment ends nothing", u"{a;b} SIG:A;", u"SIG", u"{a;b} ", u"SIG:A;"},
        {"a name in a comment is no statement", u"A:=1;{SIG:2;}", u"SIG", u"", u""},
        {"without its ';' at the end", u"A:=1;\r\nSIG:A \r\n", u"SIG", u"A:=1;\r\n \r\n", u"SIG:A"},
        {"a statement over two lines", u"SIG:A+\r\n  B;X:1;", u"SIG", u"X:1;", u"SIG:A+\r\n  B;"},
        {"declarations are never chosen", u"INPUT:N(5,1,9,1);", u"INPUT", u"", u""},
        {"a longer name does not match", u"SIG2:1;", u"SIG", u"", u""},
        {"no such name", u"A:=1;", u"SIG", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CutStatement> cut = CutOutputStatement(c.source, c.output);
        if (c.target.empty()) {
            EXPECT_FALSE(cut);
            continue;
        }
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->source, c.left);
        EXPECT_EQ(cut->target, c.target);
    }
}

}  // namespace
}  // namespace quillon::cli
