// The engine's text passes against their step-by-step forms, on generated
// formulas: random mixes of block keywords in varied case, statements, ';',
// spaces, line breaks (CR LF and lone CR or LF), TABs, comment marks, Chinese
// characters and runs without spaces.

#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/keyword_semicolons.h"
#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Tokens the generator picks from; repeats make a token more frequent.
constexpr std::u16string_view kTokens[] = {
    u"IF", u"if", u"If", u"THEN", u"Then", u"then", u"tHeN", u"ELSE", u"Else", u"else",
    u"BEGIN", u"begin", u"Begin", u"END", u"End", u"end", u"FOR", u"For", u"DO", u"do",
    u"BREAK", u"Break", u"EXIT", u"exit", u"IF", u"THEN", u"ELSE", u"BEGIN", u"END",
    u"X:=1", u"Y:=A+B", u"S:=S+I", u"I=1 TO 3", u"A>B", u"(X)", u"MA(C,5)", u"X",
    u";", u";", u";", u";", u"Then;", u"End;", u"Begin;", u";;",
    u" ", u" ", u" ", u" ", u"  ", u" ", u"\r\n", u"\r\n", u"\r\n", u"\r", u"\n", u"\t",
    u"{", u"}", u"//", u"/", u"均线", u"量", u"\u3000", u"Ａ", u"\u0131", u"_", u"#", u"5",
    u"THENX", u"XEND", u"ELSEWHERE", u"DOUBLE", u"\"",
};

class FormulaGenerator {
public:
    explicit FormulaGenerator(std::uint32_t seed) : random_(seed) {}

    std::u16string Next(std::size_t maxTokens) {
        std::u16string text;
        const std::size_t count = random_() % (maxTokens + 1);
        for (std::size_t i = 0; i < count; ++i) {
            text += kTokens[random_() % std::size(kTokens)];
        }
        return text;
    }

private:
    std::mt19937 random_;
};

std::vector<std::u16string> Formulas(std::uint32_t seed, std::size_t count, std::size_t maxTokens) {
    FormulaGenerator generator(seed);
    std::vector<std::u16string> formulas;
    for (std::size_t i = 0; i < count; ++i) {
        formulas.push_back(generator.Next(maxTokens));
    }
    return formulas;
}

// `piece` repeated to about `size` characters, then `tail`.
std::u16string RepeatedThen(std::u16string_view piece, std::size_t size, std::u16string_view tail = {}) {
    std::u16string text;
    while (text.size() < size) {
        text += piece;
    }
    return text + std::u16string(tail);
}

// Long texts of one pattern, where many branches share a ';', look-ahead
// words run far, or no ';' closes anything.
std::vector<std::u16string> PatternFormulas() {
    constexpr std::size_t kSize = 3000;
    return {
        RepeatedThen(u"IF A THEN ", kSize, u"X:=1;"),
        RepeatedThen(u"IF A THEN ", kSize),
        RepeatedThen(u"IF(A)THEN(X):=1;", kSize, u"BREAK"),
        RepeatedThen(u"(THEN)", kSize),
        RepeatedThen(u"IF A THEN IF B THEN X:=1;BREAK;", kSize),
        RepeatedThen(u"IF A THEN\r\nIF B THEN\r\nX:=1;BREAK;\r\n", kSize),
        RepeatedThen(u"IF A THEN X:=1 ELSE IF B THEN Y:=2 ELSE Z:=3;", kSize),
        RepeatedThen(u"IF A THEN IF B THEN X:=1 ELSE ", kSize, u"BEGIN Y:=2; END;"),
        RepeatedThen(u"Then Begin Else Do End Break;", kSize),
        RepeatedThen(u"Then;Begin;Else;Do;End;Break;", kSize),
        RepeatedThen(u"{a}//b{\r\n}", kSize),
    };
}

// Many small formulas, a few long ones and the patterns.
const std::vector<std::u16string>& Inputs() {
    static const std::vector<std::u16string> inputs = [] {
        std::vector<std::u16string> all = Formulas(20240611, 4000, 24);
        for (std::vector<std::u16string> more : {Formulas(7, 60, 400), PatternFormulas()}) {
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    }();
    return inputs;
}


TEST(TextPassesDifferentialTest, StripCommentsMatchesStepByStepForm) {
    for (const std::u16string& text : Inputs()) {
        ASSERT_PRED_FORMAT2(test::SameText, StripComments(text), reference::StripComments(text)) << "input: " << test::Shown(text);
    }
}

TEST(TextPassesDifferentialTest, WrapConditionalsMatchesStepByStepForm) {
    for (const std::u16string& raw : Inputs()) {
        // Both on the raw text (TABs, comment marks and all) and on what the
        // comment pass hands on.
        for (const std::u16string& text : {raw, reference::StripComments(raw)}) {
            ASSERT_PRED_FORMAT2(test::SameText, WrapConditionals(text), reference::WrapConditionals(text)) << "input: " << test::Shown(text);
        }
    }
}

TEST(TextPassesDifferentialTest, ToggleKeywordSemicolonsMatchesStepByStepForm) {
    for (const std::u16string& raw : Inputs()) {
        const std::u16string wrapped = reference::WrapConditionals(reference::StripComments(raw));
        for (const std::u16string& text : {raw, wrapped}) {
            for (const bool add : {true, false}) {
                for (const bool allKeywords : {true, false}) {
                    ASSERT_PRED_FORMAT2(test::SameText, ToggleKeywordSemicolons(text, add, allKeywords),
                              reference::ToggleKeywordSemicolons(text, add, allKeywords))
                        << "add " << add << ", allKeywords " << allKeywords << ", input: " << test::Shown(text);
                }
            }
        }
    }
}

// The driver's sequence: the three passes, then the last removal.
TEST(TextPassesDifferentialTest, PassSequenceMatchesStepByStepForms) {
    for (const std::u16string& text : Inputs()) {
        const std::u16string engine = ToggleKeywordSemicolons(
            ToggleKeywordSemicolons(WrapConditionals(StripComments(text)), true, true), false, false);
        const std::u16string stepByStep = reference::ToggleKeywordSemicolons(
            reference::ToggleKeywordSemicolons(
                reference::WrapConditionals(reference::StripComments(text)), true, true),
            false, false);
        ASSERT_PRED_FORMAT2(test::SameText, engine, stepByStep) << "input: " << test::Shown(text);
    }
}

}  // namespace
}  // namespace quillon
