/*
 * Strips comments from fuzzed text, checks the output by itself, then compares it with the
 * reference form.
 */
#include "engine/comments.h"
#include "fuzz/fuzz_text.h"
#include "tests/engine/reference/text_passes_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    const std::u16string text = fuzz::ToText(data, size);
    const std::u16string stripped = StripComments(text);
    // A "//" can still appear where deleting a TAB joins two '/'.
    fuzz::Check(stripped.find_first_of(u"{\t") == std::u16string::npos,
                "no brace comment or tab survives");
    // Text must come back untouched only when '{', tab and "//" are all absent; a single '/' as in
    // A/B is no trigger.
    if (text.find_first_of(u"{\t") == std::u16string::npos && text.find(u"//") == std::u16string::npos) {
        fuzz::Check(stripped == text, "a text without comments or tabs is unchanged");
    }
    if (size <= 4096) {
        fuzz::Check(stripped == reference::StripComments(text), "same as the step-by-step form");
    }
    return 0;
}
