/*
 * Checks the word search and its helpers against worked tables, exhaustive sweeps and generated
 * texts. FindWord's positions count from 1, and 0 means that no occurrence qualifies. The FindCase
 * tables, the EdgeWord table and the generated texts also go through the functions in `reference`,
 * so both implementations must give the same answers. IsWordChar, the rule for which neighbours
 * spoil an occurrence, is compared with the reference's code page over the whole 16-bit range. The
 * edge tests at the end take EdgeWord as their measure, so a fault there shows in EdgeWord's own
 * table first.
 */
#include "engine/word_search.h"

#include "engine/text_utils.h"

#include "tests/engine/reference/word_search_reference.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::Expand;

// One search and its result. `start` and `expected` count UTF-16 units from 1, so a surrogate pair
// takes two positions; `why` only labels a failure.
struct FindCase {
    std::size_t start;
    std::u16string text;
    std::u16string word;
    std::size_t expected;
    const char* why;
};

// Holds both implementations to the same table, so a wrong expectation fails twice and a wrong
// implementation once. EXPECT lets the later cases run after a failure, and the traces add the
// strings, which the compared numbers would not show.
void ExpectFindCases(const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.why);
        SCOPED_TRACE(::testing::PrintToString(c.text) + " / " + ::testing::PrintToString(c.word));
        EXPECT_EQ(FindWord(c.start, c.text, c.word), c.expected);
        EXPECT_EQ(reference::FindWord(c.start, c.text, c.word), c.expected);
    }
}

// In the first case the MA at 1 is rejected for the '5' behind it, and the search goes on to the
// MA at 6, between '=' and '('. In the last, "A␣" matches the A at 4 together with the space
// appended at 5.
TEST(FindWordTest, WorkedResults) {
    ExpectFindCases({
        {1, u"MA5:=MA(CLOSE,5)", u"ma", 6, "the first occurrence has '5' on its right"},
        {1, u"IF X>0 Then", u"then", 8, "the appended space is the right neighbour"},
        {1, u"Then;", u"then", 1, "at position 1 only the right neighbour is tested"},
        {1, u"CLOSE#WEEK", u"close", 0, "'#' is an identifier character"},
        {1, u"begin_x", u"begin", 1, "'_' is not an identifier character"},
        {1, u"均线MA", u"MA", 0, "the left neighbour is a double-byte character"},
        {3, u"A+A", u"a", 3, "the search starts at 3"},
        {1, Expand(u"␣␣␣"), u"X", 0, "a text of spaces only"},
        {1, u"abc", u"", 0, "empty word"},
        {1, u"X:=A", Expand(u"A␣"), 4, "the word's space matches the appended space"},
    });
}

// Blank means empty or spaces only, and such a text gives 0 even for a space, although a space is
// appended to it. Other white space counts as text: a tab finds itself at 1.
TEST(FindWordTest, BlankInput) {
    ExpectFindCases({
        {1, u"", u"A", 0, "empty text"},
        {1, u"", u" ", 0, "empty text, space word"},
        {1, u"   ", u" ", 0, "spaces only, even for a space"},
        {1, u"", u"", 0, "both empty"},
        {1, u"\t", u"\t", 1, "a text of tabs is searched"},
        {1, u"\t\t", u"\t", 1, "a tab next to a tab is no identifier character"},
        {1, u"\r\n", u"\n", 2, "a text of line breaks is searched"},
        {1, u"  A  ", u"a", 3, "spaces around a word are not blank"},
    });
}

// Neighbours are judged after upper-casing, which cuts both ways: 'x' becomes an identifier
// character and rejects, while 'ÿ' becomes a letter outside the code page and accepts. Surrogates
// are judged unit by unit; the pair before MA fills positions 1 and 2, so the match is at 3.
TEST(FindWordTest, Neighbours) {
    ExpectFindCases({
        // Identifier characters on either side reject the occurrence.
        {1, u"A1", u"A", 0, "digit on the right"},
        {1, u"1A", u"A", 0, "digit on the left"},
        {1, u"A#", u"A", 0, "number sign on the right"},
        {1, u"#A", u"A", 0, "number sign on the left"},
        {1, u"A\"", u"A", 0, "double quote on the right"},
        {1, u"\"A", u"A", 0, "double quote on the left"},
        {1, u"xMA", u"MA", 0, "a lower-case letter is upper-cased first"},
        {1, u"MAz", u"MA", 0, "a lower-case letter on the right"},
        {1, u"MA均", u"MA", 0, "a Chinese character on the right"},
        {1, u"ＡMA", u"MA", 0, "a full-width letter"},
        {1, u"αMA", u"MA", 0, "a Greek letter of the code page"},
        {1, u"\u3000MA\u3000", u"MA", 0, "the ideographic space is double-byte"},
        {1, u"MAı", u"MA", 0, "dotless i upper-cases to I"},
        // Everything else accepts it.
        {1, u"_A", u"A", 2, "underscore"},
        {1, u"A.B", u"A", 1, "full stop"},
        {1, u"'A'", u"A", 2, "single quote"},
        {1, u"(A)", u"A", 2, "brackets"},
        {1, u"[A]", u"A", 2, "square brackets"},
        {1, u"{A}", u"A", 2, "braces"},
        {1, u"1+A-2", u"A", 3, "operators"},
        {1, u"X:=A;", u"A", 4, "assignment and semicolon"},
        {1, u"\tA\t", u"A", 2, "tabs"},
        {1, u"\r\nA\r\n", u"A", 3, "line breaks"},
        {1, u"€MA€", u"MA", 2, "the euro sign is a single byte"},
        {1, u"กMAก", u"MA", 2, "a character the code page cannot encode"},
        {1, u"\U00020000MA", u"MA", 3, "a surrogate pair"},
        {1, u"\xD800MA\xDC00", u"MA", 2, "lone surrogates"},
        {1, u"ÿMA", u"MA", 2, "y with diaeresis upper-cases to an unencodable letter"},
    });
}

// The left neighbour is looked at even when it lies before the start, so B in "AB" is rejected
// from 2. After a rejection the search goes on behind the whole occurrence: in "xa␣a␣a" the word
// "a␣a" is rejected at 2 for the 'x' and the search resumes at 5, so the occurrence at 4, which
// has spaces on both sides, is not found.
TEST(FindWordTest, SearchOrderAndPositions) {
    ExpectFindCases({
        {1, u"MA", u"MA", 1, "the whole text"},
        {1, u"X MA", u"ma", 3, "a match at the very end"},
        {1, u"Then THEN", u"then", 1, "the first of two"},
        {2, u"Then THEN", u"then", 6, "the start skips the first"},
        {6, u"Then THEN", u"then", 6, "a match exactly at the start"},
        {7, u"Then THEN", u"then", 0, "nothing after the start"},
        {2, u"AB", u"B", 0, "the left neighbour lies before the start"},
        {2, u" B", u"B", 2, "a space before the start"},
        {10, u"A", u"A", 0, "a start beyond the text"},
        {3, u"A", u"A", 0, "a start on the appended space"},
        {0, u"A", u"A", 1, "a start of 0 is read as 1"},
        {1, u"MAMA MA", u"MA", 6, "the rejected occurrence is skipped as a whole"},
        {1, u"AAA A", u"AA", 0, "overlapping identifier occurrences are all rejected"},
        {1, Expand(u"xa␣a␣a"), Expand(u"a␣a"), 0, "an occurrence inside a rejected one is never examined"},
        {1, Expand(u"a␣a␣a"), Expand(u"a␣a"), 1, "the first occurrence is whole"},
        {1, u"A", Expand(u"A␣␣"), 0, "only one space is appended"},
        {1, Expand(u"A␣"), Expand(u"A␣␣"), 1, "the text's own space and the appended one"},
        {1, u"A", Expand(u"A␣"), 1, "the right neighbour lies beyond the searched text"},
        {1, u"A", u"AB", 0, "a word longer than the text"},
        {1, u"x := y", u":=", 3, "a word of punctuation"},
        {1, u"a:=b", u":=", 0, "letters around a word of punctuation reject it"},
        {1, u"+ :=b", u" :", 2, "a word that begins with a space"},
        {1, u"均线 MA", u"均线", 1, "a Chinese word"},
        {1, u"MA均线", u"均线", 0, "a Chinese word after letters"},
        {1, u"Ｍａ MA", u"ＭＡ", 1, "full-width letters match in either case"},
        {1, u"Ｍａ MA", u"MA", 4, "full-width letters do not match their ASCII forms"},
        {1, u"ÉTÉ été", u"été", 1, "letters beyond ASCII ignore case as well"},
    });
}

TEST(FindWordTest, NoSixteenBitLimits) {
    // Positions, starts and words beyond 32,767 and texts beyond 65,536
    // characters.
    const std::u16string filler(70000, u'+');
    // The MA of MA5 stands at 70001, the whole word MA at 70005, and the last MA at 70000 + 7 +
    // 70000 + 1 = 140008.
    const std::u16string text = filler + u"MA5 MA " + filler + u"MA";
    EXPECT_EQ(FindWord(1, text, u"ma"), 70005u);
    EXPECT_EQ(FindWord(40000, text, u"ma"), 70005u);
    // 70006 is the 'A' of the MA at 70005, so that occurrence already lies behind the start.
    EXPECT_EQ(FindWord(70006, text, u"ma"), 140008u);
    EXPECT_EQ(FindWord(140009, text, u"ma"), 0u);
    // The filler with MA also occurs at 1, where the '5' after it rejects it. The second
    // occurrence begins at 70008, right after a space.
    EXPECT_EQ(FindWord(1, text, filler + u"MA"), 70008u);

    const std::u16string longWord(40000, u'Q');
    EXPECT_EQ(FindWord(1, u"X " + longWord, longWord), 3u);
    // With one Q more, the occurrence at 3 has a Q on its right, and the one at 4 would have a Q
    // on its left.
    EXPECT_EQ(FindWord(1, u"X " + longWord + u"Q", longWord), 0u);
}

// Near SIZE_MAX, adding the word's length to the start wraps round: SIZE_MAX - 1 plus the 3 of "B
// " is 1, which looks like a position inside the text. Bounds in FindWord must therefore be
// checked without such a sum.
TEST(FindWordTest, StartsThatCannotBeReached) {
    for (const std::size_t start : {std::size_t{1} << 40, SIZE_MAX - 1, SIZE_MAX}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(FindWord(start, u"A B", u"B"), 0u);
        EXPECT_EQ(FindWord(start, u"A B", u" "), 0u);
        EXPECT_EQ(FindWord(start, u"A B", u"B  "), 0u);
        EXPECT_EQ(FindWord(start, u"+", u"  "), 0u);
    }
}

TEST(IsWordCharTest, EveryCharacterAgreesWithTheCodePage) {
    const std::u16string_view setText = u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ#\"";
    std::vector<unsigned> wrong;
    // The counter is wider than char16_t, since a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        // Lower-case ASCII letters are expected to be false: IsWordChar takes a character as it
        // stands, and upper-casing it is up to the search.
        const bool expected = setText.find(c) != std::u16string_view::npos || reference::IsDoubleByte936(c);
        if (IsWordChar(c) != expected) {
            // Collected rather than checked one by one, so that a wrong table gives one message
            // instead of thousands.
            wrong.push_back(u);
        }
    }
    // The count comes before std::hex and prints in decimal; the character after it prints in
    // hexadecimal.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " characters disagree, the first U+" << std::hex
                               << (wrong.empty() ? 0 : wrong.front());
}

// Spells the ASCII rule out without the reference, so a mistake shared by both implementations
// would still show here.
TEST(IsWordCharTest, SingleByteCharacters) {
    for (unsigned u = 0; u < 0x80; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        const bool expected = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'#' || c == u'"';
        EXPECT_EQ(IsWordChar(c), expected) << "U+" << std::hex << u;
    }
}

// IsWordChar does not change case, so 'ａ' counts because it is double-byte itself, while 'a' does
// not count although 'A' would.
TEST(IsWordCharTest, NamedCharacters) {
    const struct {
        char16_t c;
        bool expected;
        const char* what;
    } cases[] = {
        {u'中', true, "a Chinese character"},
        {u'\u3000', true, "the ideographic space"},
        {u'Ａ', true, "a full-width capital"},
        {u'ａ', true, "a full-width small letter is double-byte itself"},
        {u'，', true, "full-width punctuation"},
        {u'α', true, "Greek"},
        {u'ж', true, "Cyrillic"},
        {u'\u00B7', true, "the middle dot"},
        {u'\uE000', true, "the code page's user-defined area"},
        {u'€', false, "the euro sign, the single byte 0x80"},
        {u'a', false, "a lower-case letter"},
        {u'_', false, "underscore"},
        {u'\'', false, "single quote"},
        {u'ก', false, "Thai, not encodable"},
        {u'ı', false, "dotless i, not encodable"},
        {u'\uFFFD', false, "the replacement character"},
        {u'\u0080', false, "a C1 control"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWordChar(c.c), c.expected) << c.what;
    }
    // Both halves of surrogate pairs, 2048 units, must be refused, so a character beyond U+FFFF
    // does not spoil the word beside it.
    for (unsigned u = 0xD800; u <= 0xDFFF; ++u) {
        EXPECT_FALSE(IsWordChar(static_cast<char16_t>(u))) << "surrogate U+" << std::hex << u;
    }
}

// Mode 1 asks for the last word and any other value, such as 2 or -1, for the first. Only the
// space separates words, so tabs and line breaks stay inside them. The ends differ: trailing
// spaces are skipped for the last word, but a leading space makes the first word empty.
TEST(EdgeWordTest, WorkedResultsAndEdges) {
    const struct {
        std::u16string text;
        int mode;
        std::u16string expected;
    } cases[] = {
        {Expand(u"IF X>0 Then␣␣"), 1, u"Then"},
        {u"A:=B", 1, u"A:=B"},
        {u"IF X>0 Then", 0, u"IF"},
        {Expand(u"␣IF X"), 0, u""},
        {Expand(u"␣␣␣"), 1, u""},
        {u"", 0, u""},
        {u"", 1, u""},
        {u"X Y\tZ", 1, u"Y\tZ"},
        {u"X\tY Z", 0, u"X\tY"},
        {u"\r\nBegin", 1, u"\r\nBegin"},
        {u" Begin", 1, u"Begin"},
        {u"A  B  ", 1, u"B"},
        {u"IF X>0 Then", 2, u"IF"},
        {u"IF X>0 Then", -1, u"IF"},
        {u"AB", 0, u"AB"},
        {u"AB ", 0, u"AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(std::u16string(EdgeWord(c.text, c.mode)), c.expected);
        EXPECT_EQ(reference::EdgeWord(c.text, c.mode), c.expected);
    }
}

// "Then" begins at index 7, and the pointers must be equal, not just the characters. The result
// therefore lives only as long as the caller's text.
TEST(EdgeWordTest, ReturnsAViewIntoItsArgument) {
    const std::u16string text = u"IF X>0 Then  ";
    const std::u16string_view last = EdgeWord(text, 1);
    EXPECT_EQ(last.data(), text.data() + 7);
}

// Characters that make the search interesting: identifier characters of
// every kind, lower case that becomes one, and separators.
constexpr std::u16string_view kWideAlphabet = u"AaBb1#\" _.[]:;=+()\t\r\n中国ＡａıÿÉé€ก\xD800";
// Few characters, so that words repeat themselves and overlap in the text.
constexpr std::u16string_view kNarrowAlphabet = u"Aa b";

// Lengths from 0 to `maxLength` inclusive are possible, so empty texts occur. `alphabet` must not
// be empty, or its size less 1 would wrap round.
std::u16string RandomText(std::mt19937& random, std::u16string_view alphabet, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::u16string text(length(random), u' ');
    for (char16_t& c : text) {
        c = alphabet[pick(random)];
    }
    return text;
}

TEST(FindWordTest, AgreesWithTheReferenceOnGeneratedTexts) {
    const struct {
        std::u16string_view alphabet;
        std::size_t textLength;
        std::size_t wordLength;
    } shapes[] = {{kWideAlphabet, 14, 4}, {kNarrowAlphabet, 40, 12}};
    // The fixed seed repeats the same texts on every run with the same standard library; the
    // distributions may differ between libraries.
    std::mt19937 random(936);
    for (const auto& shape : shapes) {
        for (int round = 0; round < 40000; ++round) {
            const std::u16string text = RandomText(random, shape.alphabet, shape.textLength);
            std::u16string word;
            // An empty text has no piece to take, and its size less 1 would wrap round, so it gets
            // a random word even in an even round.
            if (round % 2 == 0 && !text.empty()) {
                // A piece of the text, so that occurrences are common.
                std::uniform_int_distribution<std::size_t> from(0, text.size() - 1);
                const std::size_t begin = from(random);
                // The piece must end within the text: with 14 characters and a begin of 12, it has
                // at most 2. A length of 0 is allowed and gives the empty word.
                std::uniform_int_distribution<std::size_t> length(
                    0, std::min(shape.wordLength, text.size() - begin));
                word = text.substr(begin, length(random));
            } else {
                word = RandomText(random, shape.alphabet, shape.wordLength);
            }
            // A trailing space lets a word match through the space appended to the text, which
            // pieces of the text alone cannot do. 7 is odd, so both kinds of word get one.
            if (round % 7 == 0) {
                word += u' ';
            }
            // The range takes in the special starts: 0, which is read as 1, size + 1 on the
            // appended space, and size + 2 beyond it.
            std::uniform_int_distribution<std::size_t> start(0, text.size() + 2);
            const std::size_t s = start(random);
            // ASSERT stops at the first disagreement, as one text is enough to work from.
            ASSERT_EQ(FindWord(s, text, word), reference::FindWord(s, text, word))
                << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(word) << " from "
                << s;
        }
    }
}

// The edge tests that do not find the edge word must answer as the word
// itself: every text of up to five characters over an alphabet of the
// words' letters, spaces and a letter that only upper-cases to one.
TEST(EdgeWordTest, EdgeTestsAgreeWithTheEdgeWord) {
    const std::u16string_view alphabet = u"Dod \u0131I";
    const std::u16string_view words[] = {u"DO", u"D", u"DOD", u"I"};
    std::u16string text;
    // The lambda receives itself as `self` in order to recurse, and returns void because ASSERT
    // needs that. Six letters and up to five places make 1 + 6 + 36 + 216 + 1296 + 7776 = 9331
    // texts. A failed ASSERT leaves only the current call, so the search goes on with that text's
    // siblings.
    const auto all = [&](auto&& self) -> void {
        for (const int mode : {0, 1}) {
            for (const std::u16string_view word : words) {
                ASSERT_EQ(EdgeWordIs(text, mode, word), EqualsUpper(EdgeWord(text, mode), word))
                    << ::testing::PrintToString(text) << " " << mode;
            }
        }
        for (std::size_t longest = 0; longest < 4; ++longest) {
            const std::u16string_view last = EdgeWord(text, 1);
            // A text without words has an empty last word, which fits even a limit of 0. The
            // answer is then an empty view, not nullopt.
            const auto expected = last.size() <= longest ? std::optional(last) : std::nullopt;
            ASSERT_EQ(ShortLastWord(text, longest), expected) << ::testing::PrintToString(text) << " " << longest;
        }
        if (text.size() == 5) {
            return;
        }
        for (const char16_t c : alphabet) {
            // All calls share `text`, so each letter must be taken off again before the next is
            // tried.
            text.push_back(c);
            self(self);
            text.pop_back();
        }
    };
    all(all);
}

}  // namespace
}  // namespace quillon
