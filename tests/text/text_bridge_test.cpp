/*
 * Checks the conversion of line breaks between text as a file has it and the engine's form, in
 * which a break is CR LF. Small tables give hand-written results, sweeps then put breaks at each
 * place of longer texts, and a plain loop over single units serves as reference for pairs of
 * breaks. The survey and the move work as a pair: SurveyLineBreaks walks the text once, and its
 * result goes with that same text into MoveToEngineText, which turns the string in place where its
 * buffer has room. The last tests cover the choice of a style for the result and what counts as a
 * blank target.
 */
#include "text/text_bridge.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(WithLineBreaks, EveryKindOfBreakBecomesTheOneAsked) {
    const struct {
        const char* name;
        std::u16string text;
        std::u16string crLf;  // ToEngineText
        std::u16string lf;
        std::u16string cr;
    } cases[] = {
        {"CR LF stays one break", u"A;\r\nB;", u"A;\r\nB;", u"A;\nB;", u"A;\rB;"},
        {"bare LF", u"A;\nB;", u"A;\r\nB;", u"A;\nB;", u"A;\rB;"},
        {"lone CR", u"A;\rB;", u"A;\r\nB;", u"A;\nB;", u"A;\rB;"},
        {"CR before CR LF is two", u"A\r\r\nB", u"A\r\n\r\nB", u"A\n\nB", u"A\r\rB"},
        {"LF CR is two", u"A\n\rB", u"A\r\n\r\nB", u"A\n\nB", u"A\r\rB"},
        {"breaks at both ends", u"\rA\n", u"\r\nA\r\n", u"\nA\n", u"\rA\r"},
        {"Unicode separators", u"A\u2028B\u2029", u"A\r\nB\r\n", u"A\nB\n", u"A\rB\r"},
        {"nothing else changes", u"\t均线\u00a0A;\v\f", u"\t均线\u00a0A;\v\f", u"\t均线\u00a0A;\v\f",
         u"\t均线\u00a0A;\v\f"},
        {"empty", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToEngineText(c.text), c.crLf);
        EXPECT_EQ(WithLineBreaks(c.text, LineBreak::CrLf), c.crLf);
        EXPECT_EQ(WithLineBreaks(c.text, LineBreak::Lf), c.lf);
        EXPECT_EQ(WithLineBreaks(c.text, LineBreak::Cr), c.cr);
        // Any style goes to the engine and back unchanged.
        for (const LineBreak style : {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr}) {
            // The style is applied first, because a text with mixed breaks or Unicode separators
            // could not come back from the engine as it was. Once uniform it does: with Cr, "A\rB"
            // becomes "A\r\nB" for the engine and "A\rB" again.
            const std::u16string out = WithLineBreaks(c.text, style);
            EXPECT_EQ(WithLineBreaks(ToEngineText(out), style), out);
        }
    }
}

TEST(WithLineBreaks, FindsABreakAtEveryPlaceOfALongText) {
    // A break of every kind at every place of a short text.
    for (const std::u16string_view lineBreak : {u"\r\n", u"\r", u"\n", u"\u2028", u"\u2029"}) {
        // Place 13 is behind the last tab, so 13 filler units give 14 places. For CR LF the text
        // has 15 units and the expected one 14, as the two units become one.
        for (std::size_t at = 0; at <= 13; ++at) {
            std::u16string text(13, u'\t');
            text.insert(at, lineBreak);
            std::u16string expected(13, u'\t');
            expected.insert(at, u"\n");
            SCOPED_TRACE(at);
            EXPECT_EQ(WithLineBreaks(text, LineBreak::Lf), expected);
        }
    }
    // Characters next to the break units in value are no breaks.
    const std::u16string near = u"\x0B\x0C\x0E\u2027\u202A\u200D\u280D\u0A0D";
    EXPECT_EQ(WithLineBreaks(near + near, LineBreak::CrLf), near + near);
}

TEST(LineBreaks, EveryUnitAtEveryLaneOfTheScan) {
    // The scan takes blocks of units; a break may stand in any lane, or
    // behind the last block. Only CR, LF and the two separators are breaks.
    std::u16string text(44, u'x');
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        const bool isBreak = unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029';
        for (std::size_t at = 0; at < text.size(); ++at) {
            text[at] = unit;
            std::u16string expected = text;
            if (isBreak) {
                expected[at] = u'\n';
            }
            const bool found = HasLineBreak(text);
            const bool converted = WithLineBreaks(text, LineBreak::Lf) == expected;
            // The unit is put back before the check, so the next place starts from a text of x
            // alone. FAIL leaves the test at the first mismatch instead of reporting up to 65536 *
            // 44 of them.
            text[at] = u'x';
            if (found != isBreak || !converted) {
                FAIL() << "U+" << std::hex << c << " at " << std::dec << at;
            }
        }
    }
}

TEST(SurveyLineBreaks, FindsInOneWalkWhatTheBridgeNeeds) {
    const struct {
        std::u16string text;
        bool any;
        // Empty for a text without breaks as well as for one whose breaks differ or include a
        // separator; the flag before it tells the first case from the others.
        std::optional<LineBreak> uniform;
        std::u16string engine;
    } cases[] = {
        {u"A;\r\nB;\r\n", true, LineBreak::CrLf, u"A;\r\nB;\r\n"},
        {u"A;B;", false, std::nullopt, u"A;B;"},
        {u"", false, std::nullopt, u""},
        {u"A;\nB;\n", true, LineBreak::Lf, u"A;\r\nB;\r\n"},
        {u"\rA;\rB;", true, LineBreak::Cr, u"\r\nA;\r\nB;"},
        {u"A;\r\nB;\nC;", true, std::nullopt, u"A;\r\nB;\r\nC;"},
        {u"A;\nB;\r\n", true, std::nullopt, u"A;\r\nB;\r\n"},
        {u"A;\r\r\n", true, std::nullopt, u"A;\r\n\r\n"},
        {u"A;\u2029", true, std::nullopt, u"A;\r\n"},
        {u"\u2028", true, std::nullopt, u"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const LineBreakSurvey survey = SurveyLineBreaks(c.text);
        EXPECT_EQ(survey.any, c.any);
        EXPECT_EQ(survey.uniform, c.uniform);
        EXPECT_EQ(survey.any, HasLineBreak(c.text));
        // The size is counted in UTF-16 units after conversion. "A;\r\r\n" has two breaks, a lone
        // CR and a CR LF, so its 5 units become 2 + 2 * 2 = 6.
        EXPECT_EQ(survey.engineSize, c.engine.size());
        // With room for the breaks to grow, the engine text is the string
        // itself, turned in place; without, a copy.
        std::u16string text = c.text;
        text.reserve(1000);  // a buffer of its own, which a copy would not keep
        // Taken after the reserve, which may itself move the text. A move hands a heap buffer on
        // with its address, so the same address afterwards shows that nothing was allocated anew
        // on the way.
        const char16_t* const buffer = text.data();
        const std::u16string engine = MoveToEngineText(std::move(text), survey);
        EXPECT_EQ(engine, c.engine);
        EXPECT_EQ(engine, ToEngineText(c.text));
        EXPECT_EQ(engine.data(), buffer);
        std::u16string tight = c.text;
        // shrink_to_fit is a request that the library may ignore, so what follows compares the
        // content and not the address. The survey still fits, since it was taken from the same
        // characters.
        tight.shrink_to_fit();
        EXPECT_EQ(MoveToEngineText(std::move(tight), survey), c.engine);
    }
}

// Line breaks one unit at a time, the plain way the block walks must agree with.
std::u16string WithCrLfOneByOne(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029') {
            out += u"\r\n";
            // A CR takes the LF behind it along, and the bounds check keeps a CR at the end from
            // reading past the text. In "A\r\r\nB" the first CR sees another CR and stands alone,
            // the second skips its LF: two breaks.
            i += c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 1 : 0;
        } else {
            out += c;
        }
    }
    return out;
}

TEST(LineBreaks, TwoBreaksAtEveryPairOfPlacesAsOneByOne) {
    // Breaks of every kind, alone, side by side, in one block or in two,
    // and a CR LF cut by the end of a block.
    const std::u16string_view kinds[] = {u"\r\n", u"\r", u"\n", u"\u2028", u"\u2029"};
    for (const std::u16string_view first : kinds) {
        for (const std::u16string_view second : kinds) {
            for (std::size_t at = 0; at <= 24; ++at) {
                for (std::size_t then = at; then <= 24; ++then) {
                    std::u16string text(24, u'x');
                    // The later place is filled first, so that inserting there does not shift the
                    // earlier one. With both places equal the first break lands right before the
                    // second: a CR and an LF at place 3 join into one CR LF, and the expected size
                    // is 24 + 2, not 24 + 4.
                    text.insert(then, second);
                    text.insert(at, first);
                    const std::u16string expected = WithCrLfOneByOne(text);
                    const LineBreakSurvey survey = SurveyLineBreaks(text);
                    ASSERT_EQ(survey.engineSize, expected.size()) << testing::PrintToString(text);
                    ASSERT_EQ(WithLineBreaks(text, LineBreak::CrLf), expected) << testing::PrintToString(text);
                    ASSERT_EQ(MoveToEngineText(std::u16string(text), survey), expected)
                        << testing::PrintToString(text);
                    std::u16string roomy = text;
                    // A unit grows to two at most, so twice the size is room enough for any engine
                    // text and the move can work inside the buffer.
                    roomy.reserve(2 * text.size());
                    ASSERT_EQ(MoveToEngineText(std::move(roomy), survey), expected)
                        << "in place: " << testing::PrintToString(text);
                }
            }
        }
    }
}

TEST(SurveyLineBreaks, CountsMoreBreaksThanALaneOfABlockHolds) {
    // Every unit an LF, so that each lane of a block counts past 16 bits.
    const std::u16string text(20 * 0x10000 + 3, u'\n');
    const LineBreakSurvey survey = SurveyLineBreaks(text);
    EXPECT_EQ(survey.uniform, LineBreak::Lf);
    EXPECT_EQ(survey.engineSize, 2 * text.size());
    std::u16string mixed = text;
    // An LF followed by a CR is two breaks, so the count and the engine size stay as they were and
    // just the uniform style is lost. The engine text is therefore the same as that of the text
    // with LF alone.
    mixed.back() = u'\r';
    const LineBreakSurvey mixedSurvey = SurveyLineBreaks(mixed);
    EXPECT_EQ(mixedSurvey.uniform, std::nullopt);
    EXPECT_EQ(mixedSurvey.engineSize, 2 * text.size());
    EXPECT_EQ(MoveToEngineText(std::move(mixed), mixedSurvey), WithLineBreaks(text, LineBreak::CrLf));
}

TEST(ResultLineBreak, TheSourcesOwnElseTheTargetsElseThePlatforms) {
    const struct {
        const char* name;
        std::u16string source;
        // The target is asked when the source has no break whatever. A source with mixed breaks or
        // a separator goes straight to the platform's style, even if the target is uniform.
        std::u16string target;
        LineBreak style;
    } cases[] = {
        {"CR LF source", u"A;\r\nB;\r\n", u"X;\n", LineBreak::CrLf},
        {"LF source", u"A;\nB;", u"X;\r\n", LineBreak::Lf},
        {"CR source", u"A;\rB;\r", u"X;", LineBreak::Cr},
        {"mixed source", u"A;\r\nB;\nC;", u"X;\n", kPlatformLineBreak},
        {"CR and CR LF are mixed", u"A;\rB;\r\n", u"X;", kPlatformLineBreak},
        {"a separator is not a file's style", u"A;\u2028B;", u"X;\n", kPlatformLineBreak},
        {"one-line source follows the target", u"A;B;", u"X;\rY;", LineBreak::Cr},
        {"nothing anywhere", u"A;", u"X;", kPlatformLineBreak},
        {"empty source, mixed target", u"", u"X;\nY;\r\n", kPlatformLineBreak},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultLineBreak(c.source, c.target), c.style);
    }
    EXPECT_EQ(UniformLineBreak(u"A"), std::nullopt);
    EXPECT_FALSE(HasLineBreak(u"A;\t\v\f"));
    EXPECT_TRUE(HasLineBreak(u"A\u2029"));
}

TEST(IsBlankTarget, OnlySpacesAreBlank) {
    EXPECT_TRUE(IsBlankTarget(u""));
    EXPECT_TRUE(IsBlankTarget(u"   "));
    EXPECT_FALSE(IsBlankTarget(u" X "));
    // Only spaces are trimmed, as everywhere: a line break or tab is text.
    EXPECT_FALSE(IsBlankTarget(u"\t"));
    EXPECT_FALSE(IsBlankTarget(u" \n"));
}

}  // namespace
}  // namespace quillon
