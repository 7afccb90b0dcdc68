/*
 * Wraps conditionals in fuzzed text and compares the result with its input or with the reference
 * form.
 */
#include "engine/conditionals.h"
#include "engine/word_search.h"
#include "fuzz/fuzz_text.h"
#include "tests/engine/reference/text_passes_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    const std::u16string text = fuzz::ToText(data, size);
    const std::u16string wrapped = WrapConditionals(text);
    // FindWord ignores case and wants whole words: THEN counts, THENX does not.
    if (FindWord(1, text, u"Then") == 0 && FindWord(1, text, u"Else") == 0) {
        fuzz::Check(wrapped == text, "a text without Then or Else is unchanged");
    }
    if (size <= 4096) {
        fuzz::Check(wrapped == reference::WrapConditionals(text), "same as the step-by-step form");
    }
    return 0;
}
