/*
 * Toggles semicolons after keywords in fuzzed text, with the first byte choosing the options and
 * the rest being the text. The result is checked against the unchanged input or the reference
 * form.
 */
#include "engine/keyword_semicolons.h"
#include "engine/word_search.h"
#include "fuzz/fuzz_text.h"
#include "tests/engine/reference/text_passes_reference.h"

namespace {

constexpr std::u16string_view kKeywords[] = {u"Then", u"Begin", u"Else", u"Do", u"End", u"Break"};

bool HasKeyword(std::u16string_view text, bool withSemicolon) {
    for (const std::u16string_view keyword : kKeywords) {
        const std::u16string word = std::u16string(keyword) + (withSemicolon ? u";" : u"");
        if (quillon::FindWord(1, text, word) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    if (size == 0) {
        return 0;
    }
    // Bit 0 is add and bit 1 is allKeywords, so a first byte of 3 sets both.
    const bool add = (data[0] & 1) != 0;
    const bool allKeywords = (data[0] & 2) != 0;
    const std::u16string text = fuzz::ToText(data + 1, size - 1);
    const std::u16string toggled = ToggleKeywordSemicolons(text, add, allKeywords);
    // Adding can only touch a bare keyword and removing only one with its semicolon, so the search
    // looks for the opposite of add.
    if (!HasKeyword(text, !add)) {
        fuzz::Check(toggled == text, "a text without keywords is unchanged");
    }
    if (size <= 4096) {
        fuzz::Check(toggled == reference::ToggleKeywordSemicolons(text, add, allKeywords),
                    "same as the step-by-step form");
    }
    return 0;
}
