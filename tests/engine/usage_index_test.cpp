/*
 * Checks that UsageIndex answers "does any of these texts use this name as a whole word?" just as
 * a search through every text would. The index is built on a list that its caller keeps and fills:
 * each text is appended to the list first and then announced with one AddNext call, after which
 * Uses may be asked at any time. Fixed cases set out the word rules, and generated texts and names
 * are compared with UsedByAny, the plain search. Further tests cover a list that grows between
 * questions.
 */
#include "engine/usage_index.h"

#include "tests/engine/reference/word_search_reference.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// The yardstick for the index: a whole-word search from position 1 in one text after the other,
// where 0 means not found. With no texts the answer is false.
bool UsedByAny(const std::vector<std::u16string>& texts, std::u16string_view name) {
    for (const std::u16string& text : texts) {
        if (reference::FindWord(1, text, name) != 0) {
            return true;
        }
    }
    return false;
}

TEST(UsageIndexTest, AnswersLikeAWholeWordSearch) {
    const struct {
        std::vector<std::u16string> texts;
        std::u16string name;
        bool used;
        const char* why;
    } cases[] = {
        {{u"R:MA5"}, u"MA5", true, "a name in the text"},
        {{u"R:MA5"}, u"ma5", true, "letter case is ignored"},
        {{u"r:ma5"}, u"MA5", true, "in the text as well"},
        {{u"R:MA5"}, u"MA", false, "part of a longer name"},
        {{u"R:MA5"}, u"MA50", false, "longer than the name in the text"},
        {{u"R:A", u"Q:B", u"S:C"}, u"B", true, "any of several texts"},
        {{u"R:A", u"Q:B"}, u"C", false, "none of them"},
        {{u"X:=A+1"}, u"A ", false, "a trailing space needs a space in the text"},
        {{u"X:=A"}, u"A ", true, "or the end of the text"},
        {{u"X:=A +1"}, u"A ", true, "or a space"},
        {{u"X:=BUF[1]"}, u"BUF[", false, "'1' follows the bracket"},
        {{u"X:=BUF[1]"}, u"BUF[1]", true, "a name with brackets"},
        {{u"X:=A_B"}, u"A_B", true, "underscore inside a name"},
        {{u"X:=A_B"}, u"A", true, "the underscore separates words"},
        {{u"X:=A.B"}, u"A.B", true, "full stop inside a name"},
        {{u"X:=CA.B"}, u"A.B", false, "a letter before the name"},
        {{u"A + B"}, u"+", true, "an operator between spaces"},
        {{u"A+B"}, u"+", false, "an operator between letters"},
        {{u"X := 1"}, u":=", true, "punctuation only"},
        {{u"X:=1"}, u":=", false, "punctuation next to a letter"},
        {{u"A+B", u"(+)"}, u"+", true, "punctuation in a later text"},
        {{u"R:均线+1"}, u"均线", true, "Chinese characters"},
        {{u"R:均线MA"}, u"均线", false, "Chinese characters next to letters"},
        {{u"R:MA均线"}, u"MA", false, "letters next to Chinese characters"},
        {{u"A B"}, u" ", false, "a space between letters"},
        {{u"+ +"}, u" ", true, "a space between operators"},
        {{u"   "}, u" ", false, "a blank text is never searched"},
        {{u"R:A"}, u"", false, "the empty name"},
        {{}, u"A", false, "no texts"},
        {{u"MA5 MA"}, u"MA ", true, "a trailing space at the end of the text"},
        {{u"X:=A [1]"}, u"A ", true, "a head cut before its bracket"},
        {{u"X:=[A]"}, u"[A", true, "a name that begins with punctuation"},
        {{u"X:=B[A]"}, u"[A", false, "punctuation with a letter before it"},
        {{u"AB [A]"}, u"[A", true, "the first run of the text is not the name's run"},
    };
    for (const auto& c : cases) {
        // The index is made while the list is still empty, and the texts are then added one at a
        // time, as a collection in progress would do it.
        SCOPED_TRACE(c.why);
        StatementList texts;
        UsageIndex index(texts);
        for (const std::u16string& text : c.texts) {
            texts.push_back(text);
            index.AddNext();
        }
        EXPECT_EQ(index.Uses(c.name), c.used);
        // The plain search must give the written answer as well. That ties the yardstick of the
        // generated tests below to the same rules, so the two cannot agree on a wrong answer in
        // these cases.
        EXPECT_EQ(UsedByAny(c.texts, c.name), c.used);
    }
}

TEST(UsageIndexTest, TextsAddedLaterCount) {
    StatementList texts{u"R:A"};
    UsageIndex index(texts);
    // A text that was in the list before the index was made needs its AddNext like any other.
    index.AddNext();
    EXPECT_FALSE(index.Uses(u"B"));
    texts.push_back(u"X:=B+1");
    index.AddNext();
    EXPECT_TRUE(index.Uses(u"B"));
    EXPECT_TRUE(index.Uses(u"A"));
}

// The texts are read from the list when a name needs a search, also after
// the list has moved them to larger storage (short texts live inside their
// string object and move with it).
TEST(UsageIndexTest, TextsAreReadWhereTheListHoldsThem) {
    StatementList texts;
    UsageIndex index(texts);
    // Asking after every single addition catches a stale reference right after the list has moved
    // its strings. The name "A " ends in a space, so the answer depends on the character after A
    // in the first text, while "B [" occurs in none of them.
    for (int k = 0; k < 100; ++k) {
        texts.push_back(k == 0 ? u"A [1]" : u"Q");
        index.AddNext();
        EXPECT_TRUE(index.Uses(u"A ")) << k;
        EXPECT_FALSE(index.Uses(u"B [")) << k;
    }
}

// Pieces of names and of the texts around them: letters in both cases,
// digits, the characters that separate or join words, Chinese characters.
constexpr std::u16string_view kAlphabet = u"AaBb1# _.[]:=+中均ı";

// Gives 0 to `maxLength` characters, so empty texts and names occur too. The generator comes in by
// reference: a copy would start from the same state on every call and repeat the same text.
std::u16string RandomText(std::mt19937& random, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::u16string text(length(random), u' ');
    for (char16_t& c : text) {
        c = kAlphabet[pick(random)];
    }
    return text;
}

TEST(UsageIndexTest, AgreesWithFindWordOnGeneratedTexts) {
    std::mt19937 random(2025);
    std::uniform_int_distribution<std::size_t> textCount(0, 4);
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::u16string> texts;
        UsageIndex index(texts);
        for (std::size_t k = textCount(random); k-- > 0;) {
            texts.push_back(RandomText(random, 16));
            index.AddNext();
        }
        for (int query = 0; query < 8; ++query) {
            std::u16string name;
            // The questions go through the texts in turn. Without texts there is nothing to choose
            // from, and the remainder by a size of zero has to be avoided.
            const std::u16string* source = texts.empty() ? nullptr : &texts[static_cast<std::size_t>(query) % texts.size()];
            // Purely random names would seldom occur in a text, so every even question cuts its
            // name out of one. The check for an empty source matters because size() - 1 would wrap
            // around. As `begin` is at most size() - 1, at least one character is left, and the
            // name gets 1 to 6 of them.
            if (query % 2 == 0 && source != nullptr && !source->empty()) {
                std::uniform_int_distribution<std::size_t> from(0, source->size() - 1);
                const std::size_t begin = from(random);
                std::uniform_int_distribution<std::size_t> length(1, std::min<std::size_t>(6, source->size() - begin));
                name = source->substr(begin, length(random));
            } else {
                name = RandomText(random, 5);
            }
            // Questions 0, 3 and 6 get a trailing space, the form of a head cut before its
            // bracket. It matches only before a space or at the end of a text.
            if (query % 3 == 0) {
                name += u' ';
            }
            ASSERT_EQ(index.Uses(name), UsedByAny(texts, name))
                << ::testing::PrintToString(texts) << " / " << ::testing::PrintToString(name);
        }
    }
}

// Names asked again after more texts came, as the collection does for a
// head that repeats: an earlier "no" must not outlive a text that uses it.
TEST(UsageIndexTest, AgreesWhileTextsAreAdded) {
    std::mt19937 random(936);
    std::uniform_int_distribution<int> step(0, 2);
    for (int round = 0; round < 2000; ++round) {
        // The names are drawn before any text and stay fixed for the round. About one step in
        // three adds a text, so 24 steps ask some 16 questions about four names, and most names
        // come up again after the list has grown.
        std::vector<std::u16string> names(4);
        for (std::u16string& name : names) {
            name = RandomText(random, 4);
        }
        std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
        std::vector<std::u16string> texts;
        UsageIndex index(texts);
        for (int i = 0; i < 24; ++i) {
            if (step(random) == 0) {
                texts.push_back(RandomText(random, 12));
                index.AddNext();
                continue;
            }
            const std::u16string& name = names[pickName(random)];
            ASSERT_EQ(index.Uses(name), UsedByAny(texts, name))
                << ::testing::PrintToString(texts) << " / " << ::testing::PrintToString(name);
        }
    }
}

}  // namespace
}  // namespace quillon
