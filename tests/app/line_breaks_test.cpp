/*
 * Pins, table by table, how a text's line-break style is detected and how LF and CR LF are
 * converted into each other without touching a lone CR.
 */
#include "app/line_breaks.h"

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

TEST(DetectLineBreaks, DecidesByTheLfs) {
    // One CR LF anywhere outweighs bare LFs, whichever comes first. In the last row the LF follows
    // a semicolon, not a CR, so the two earlier CRs do not count.
    const struct {
        std::u16string text;
        std::optional<LineBreaks> expected;
    } cases[] = {
        {u"", std::nullopt},
        {u"A;B;", std::nullopt},
        {u"A;\rB;", std::nullopt},  // a lone CR is no line break
        {u"A;\nB;", LineBreaks::Lf},
        {u"\n", LineBreaks::Lf},
        {u"A;\r\nB;", LineBreaks::CrLf},
        {u"A;\nB;\r\nC;", LineBreaks::CrLf},  // mixed
        {u"A;\r\nB;\nC;", LineBreaks::CrLf},
        {u"A;\r\rB;\n", LineBreaks::Lf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(DetectLineBreaks(c.text), c.expected);
    }
}

TEST(LineBreakConversion, TouchesOnlyWhatItConverts) {
    // Only the CR directly before an LF goes: A CR CR LF B becomes A CR LF B, so a second CrLfToLf
    // would change the text again.
    const struct {
        std::u16string text;
        std::u16string crLf;  // BareLfToCrLf
        std::u16string lf;    // CrLfToLf
    } cases[] = {
        {u"", u"", u""},
        {u"A\nB\n", u"A\r\nB\r\n", u"A\nB\n"},
        {u"\n\n", u"\r\n\r\n", u"\n\n"},
        {u"A\r\nB", u"A\r\nB", u"A\nB"},
        {u"A\r\n\nB", u"A\r\n\r\nB", u"A\n\nB"},
        {u"A\rB\r", u"A\rB\r", u"A\rB\r"},
        {u"A\r\r\nB", u"A\r\r\nB", u"A\r\nB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(BareLfToCrLf(c.text), c.crLf);
        EXPECT_EQ(CrLfToLf(c.text), c.lf);
    }
}

TEST(LineBreakConversion, LfTextSurvivesTheRoundTrip) {
    const std::u16string text = u"A:=1;\n\nIF A THEN\n B:=2;\n";
    EXPECT_EQ(CrLfToLf(BareLfToCrLf(text)), text);
}

}  // namespace
}  // namespace quillon::cli
