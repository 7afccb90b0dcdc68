/*
 * Checks the character-level helpers that the text passes and the statement collection build on:
 * upper-casing, trimming, searching without regard to case, splitting and deleting line breaks.
 * Upper-casing is compared with a reference over all 65536 code units, and the search with a plain
 * scan on generated texts. The other helpers are pinned by tables, whose rows mostly show what a
 * helper must leave alone, such as TABs when trimming or a lone CR when deleting line breaks.
 */
#include "engine/text_utils.h"

#include "tests/engine/reference/word_search_reference.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Differences are gathered and reported once, so a wrong table gives one message with a count and
// the first character instead of thousands of failures.
TEST(UpperCaseTest, EveryCharacterMapsLikeIcu) {
    std::vector<unsigned> wrong;
    // The counter is wider than char16_t on purpose: a char16_t would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        if (UpperChar(c) != reference::Upper(c)) {
            wrong.push_back(u);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " characters differ, the first U+" << std::hex
                               << (wrong.empty() ? 0 : wrong.front());
}

// An upper-cased character upper-cases to itself, so that a text compared
// with an upper-cased one needs no upper-casing where the two are equal as
// they stand (the identifier keys compare so).
TEST(UpperCaseTest, UpperCasingTwiceChangesNothing) {
    std::vector<unsigned> changed;
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const char16_t upper = UpperChar(static_cast<char16_t>(u));
        if (UpperChar(upper) != upper) {
            changed.push_back(u);
        }
    }
    EXPECT_TRUE(changed.empty()) << changed.size() << " characters change again, the first U+" << std::hex
                                 << (changed.empty() ? 0 : changed.front());
}

TEST(UpperCaseTest, WholeTexts) {
    // The mapping is one character to one character, so ß stays as it is instead of growing to SS.
    // Positions in the upper-cased text therefore fit the original.
    EXPECT_EQ(ToUpper(u"Then begin_x ä ß ａ"), u"THEN BEGIN_X Ä ß Ａ");
    EXPECT_EQ(ToUpper(u""), u"");

    const struct {
        std::u16string_view text;
        std::u16string_view upper;
        bool equal;
    } cases[] = {
        {u"end", u"END", true},   {u"eNd", u"END", true},  {u"END ", u"END", false},
        {u"ENDS", u"END", false}, {u"EN", u"END", false},  {u"", u"", true},
        {u"", u"END", false},     {u"else", u"ELSE", true}, {u"ｅｎｄ", u"END", false},
    };
    // EqualsUpper takes its second argument in upper case already. Full-width letters upper-case
    // to full-width letters, so they do not equal plain END.
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsUpper(c.text, c.upper), c.equal) << ::testing::PrintToString(std::u16string(c.text));
    }
}

TEST(TrimTest, SpacesOnly) {
    const struct {
        std::u16string_view text;
        std::u16string_view both;
        std::u16string_view left;
        std::u16string_view right;
    } cases[] = {
        {u"  a b  ", u"a b", u"a b  ", u"  a b"},
        {u"\ta\t", u"\ta\t", u"\ta\t", u"\ta\t"},
        {u" \r\n a \r\n ", u"\r\n a \r\n", u"\r\n a \r\n ", u" \r\n a \r\n"},
        {u"   ", u"", u"", u""},
        {u"", u"", u"", u""},
        {u"\u3000a\u3000", u"\u3000a\u3000", u"\u3000a\u3000", u"\u3000a\u3000"},
    };
    // Trimming stops at the first character that is not U+0020. A TAB, a line break or the
    // ideographic space U+3000 therefore stays and also shields the spaces behind it: in " \r\n a
    // \r\n " only the two outermost spaces go.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.text)));
        EXPECT_EQ(TrimSpaces(c.text), c.both);
        EXPECT_EQ(TrimLeftSpaces(c.text), c.left);
        EXPECT_EQ(TrimRightSpaces(c.text), c.right);
    }
}

TEST(FindIgnoreCaseTest, Cases) {
    const struct {
        std::u16string_view text;
        std::u16string_view pattern;
        std::size_t from;
        std::size_t expected;
    } cases[] = {
        {u"abcABC", u"BC", 0, 1},
        {u"abcABC", u"bc", 2, 4},
        {u"abcABC", u"bc", 5, kNotFound},
        {u"abcABC", u"", 3, 3},
        {u"abcABC", u"", 6, 6},
        {u"abcABC", u"", 7, kNotFound},
        {u"abcABC", u"a", 7, kNotFound},
        {u"ab", u"abc", 0, kNotFound},
        {u"", u"a", 0, kNotFound},
        {u"Then Else  For Do Begin End Exit Break", u"eak", 0, 35},
        {u"Then Else  For Do Begin End Exit Break", u"else  f", 0, 5},
        {u"Then Else  For Do Begin End Exit Break", u"ELSE F", 0, kNotFound},
        {u"Ärger", u"ä", 0, 0},
    };
    // An empty pattern is found at `from` itself up to the end of the text: from 6 in a text of
    // six characters gives 6, but from 7 gives kNotFound. In the keyword text, "eak" is at 35
    // because Break starts at 33. "ELSE F" with one space fails, since two spaces separate those
    // words there.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.text)) + " / " +
                     ::testing::PrintToString(std::u16string(c.pattern)));
        EXPECT_EQ(FindIgnoreCase(c.text, c.pattern, c.from), c.expected);
        EXPECT_EQ(ContainsIgnoreCase(c.text, c.pattern), FindIgnoreCase(c.text, c.pattern) != kNotFound);
    }
}

TEST(FindIgnoreCaseTest, AgreesWithAPlainScanOnRepetitiveTexts) {
    std::mt19937 random(65530);
    std::uniform_int_distribution<int> pick(0, 2);
    // With two of three characters folding to A, long partial matches are common, which is where a
    // search that skips ahead too far would miss a match.
    const std::u16string_view alphabet = u"aAb";
    auto generate = [&](std::size_t length) {
        std::u16string text(length, u' ');
        for (char16_t& c : text) {
            c = alphabet[static_cast<std::size_t>(pick(random))];
        }
        return text;
    };
    for (int round = 0; round < 30000; ++round) {
        // Text lengths 0 to 36, pattern lengths 1 to 9 and starts 0 to 4 go round at their own
        // pace. As 37, 9 and 5 share no factor, every combination comes up once in 1665 rounds, so
        // at least 18 times in 30000.
        const std::u16string text = generate(static_cast<std::size_t>(round % 37));
        const std::u16string pattern = generate(1 + static_cast<std::size_t>(round % 9));
        const std::size_t from = static_cast<std::size_t>(round % 5);
        const std::u16string upperText = reference::Upper(text);
        // The result of find is used as it is, so kNotFound must be the same value as npos.
        const std::size_t expected =
            from > text.size() ? kNotFound : upperText.find(reference::Upper(pattern), from);
        ASSERT_EQ(FindIgnoreCase(text, pattern, from), expected)
            << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(pattern) << " from " << from;
    }
}

TEST(SplitAtTest, KeepsEmptyPieces) {
    const struct {
        std::u16string_view text;
        std::vector<std::u16string_view> pieces;
    } cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a;", {u"a", u""}},
        {u";", {u"", u""}},
        {u"a;;b", {u"a", u"", u"b"}},
        {u"\r\n;x", {u"\r\n", u"x"}},
    };
    // A text with n separators has n + 1 pieces, but the empty text has none, unlike ";" with its
    // two empty pieces. The backward walk must give exactly the same pieces in reverse, empty ones
    // included.
    for (const auto& c : cases) {
        EXPECT_EQ(SplitAt(c.text, u';'), c.pieces) << ::testing::PrintToString(std::u16string(c.text));
        std::vector<std::u16string_view> backwards;
        ForEachPieceBackwards(c.text, u';', [&](std::u16string_view piece) { backwards.push_back(piece); });
        EXPECT_EQ(std::vector(c.pieces.rbegin(), c.pieces.rend()), backwards)
            << ::testing::PrintToString(std::u16string(c.text));
    }
}

TEST(RemoveCrLfTest, PairsOnly) {
    const struct {
        std::u16string_view text;
        std::u16string_view expected;
    } cases[] = {
        {u"A:=B+\r\n   C", u"A:=B+   C"},
        {u"\r\n\r\nX", u"X"},
        {u"A\rB\nC", u"A\rB\nC"},
        {u"\n\r", u"\n\r"},
        // One pass from left to right: a pair that the removal brings
        // together stays.
        {u"\r\r\n\n", u"\r\n"},
        {u"\r\n\r\r\n\nX\r\n", u"\r\nX"},
        {u"\r\nAB", u"AB"},
        {u"\r\n", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveCrLf(c.text), c.expected) << ::testing::PrintToString(std::u16string(c.text));
        // The storage starts out filled, so old content that leaked into the result would show, as
        // it would if the text were appended instead of replacing it.
        std::u16string storage = u"left over";
        EXPECT_EQ(WithoutCrLf(c.text, storage), c.expected) << ::testing::PrintToString(std::u16string(c.text));
    }
}

}  // namespace
}  // namespace quillon
