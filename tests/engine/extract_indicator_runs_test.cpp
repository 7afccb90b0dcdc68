// Whole extractions: source and target in, reduced formula out, through
// every pass.

#include "engine/extractor.h"

#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using test::Expand;

struct RunCase {
    const char* why;
    std::u16string source;
    std::u16string target;
    std::u16string expected;
};

TEST(ExtractIndicatorTest, Runs) {
    const RunCase cases[] = {
        {"six lines with comments",
         Expand(u"{moving averages}↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; // gap↵"
              u"VOL5:=MA(VOL,5);↵DRAWTEXT(CROSS(MA5,MA10),LOW,'X');"),
         u"SIG:IF(DIFF>0,1,0);",
         Expand(u"MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10;↵SIG:IF(DIFF>0,1,0);")},
        {"a block", Expand(u"A:=C-O;↵IF A>0 THEN B:=1;↵X:=2;"), u"R:B;",
         Expand(u"A:=C-O;↵IF A>0 Then Begin↵⇥B:=1;↵End;↵R:B;")},
        {"an empty source", u"", u"X:A;", u"X:A;"},
        {"a name defined after its only use", u"A:=B+1;B:=2;", u"X:A;", Expand(u"A:=B+1;↵X:A;")},
        {"every assignment of a used name", u"A:=1;A:=A+1;", u"X:A;", Expand(u"A:=1;↵A:=A+1;↵X:A;")},
        {"a block in the target at the outermost level", u"A:=C-O;", u"IF A>0 THEN BEGIN X:=1; END;",
         Expand(u"A:=C-O;↵IF A>0 THEN BEGIN X:=1; END;")},
        // Without the word begin in the prepared source the block passes do
        // not run, so a statement kept only for its last word stays.
        {"begin only in the target", u"X:=A AND B;", u"IF 1 THEN BEGIN R:1; END;",
         Expand(u"X:=A AND B;↵IF 1 THEN BEGIN R:1; END;")},
        {"begin only in a comment", u"X:=A AND B; {begin}", u"R:1;", Expand(u"X:=A AND B;↵R:1;")},
        {"a drawing call is dropped", u"A:=1;DRAWTEXT(A>0,LOW,'X');", u"R:A;", Expand(u"A:=1;↵R:A;")},
        {"a statement over several lines", Expand(u"A:=B+↵   C;"), u"R:A;", Expand(u"A:=B+   C;↵R:A;")},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ExtractIndicator(c.source, c.target), c.expected);
    }
}

TEST(ExtractIndicatorTest, BlankTargets) {
    // Nothing is wanted, so nothing that merely computes a value is kept;
    // the target itself ends the result as always.
    const std::u16string source = u"A:=1;B:=A+1;";
    for (const std::u16string target : {u"", u" ", u"   "}) {
        SCOPED_TRACE(::testing::PrintToString(target));
        EXPECT_EQ(ExtractIndicator(source, target), target);
        EXPECT_EQ(ExtractIndicator(u"", target), target);
    }
}

TEST(ExtractIndicatorTest, LongFormulas) {
    // Beyond every 16-bit count: a chain of 6,000 statements (about 80,000
    // characters) and a name of 40,000 characters.
    const std::u16string longName(40000, u'Q');
    std::u16string source = longName + u":=1;";
    std::u16string expected = longName + u":=1;\r\n";
    auto assignment = [](int i, std::u16string_view next) {
        return u"V" + test::FromUtf8(std::to_string(i)) + u":=" + std::u16string(next) + u"+1";
    };
    constexpr int kCount = 6000;
    for (int i = kCount - 1; i >= 0; --i) {
        const std::u16string next =
            i == kCount - 1 ? longName : u"V" + test::FromUtf8(std::to_string(i + 1));
        source += assignment(i, next) + u";\r\n";
        expected += assignment(i, next) + u";\r\n";
    }
    source += u"W:=1;";
    expected += u"R:V0;";
    EXPECT_GT(source.size(), 65536u);
    EXPECT_EQ(ExtractIndicator(source, u"R:V0;"), expected);
}

}  // namespace
}  // namespace quillon
