/*
 * Splits each input into a target and a source, extracts once plainly and once with explanations,
 * and holds the two results together. Smaller inputs are also compared with the reference passes.
 */
#include "engine/explanation.h"
#include "engine/extractor.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"
#include "fuzz/fuzz_text.h"
#include "tests/engine/reference/extract_reference.h"

namespace {

bool HasBlockKeyword(std::u16string_view text) {
    for (const std::u16string_view keyword : {u"Then", u"Begin", u"Else", u"Do"}) {
        if (quillon::FindWord(1, text, keyword) != 0) {
            return true;
        }
    }
    return false;
}

// True when the trimmed text before the first colon is INPUT in any letter case, so " input :N(5)"
// counts; without a colon it is false.
bool IsInputDeclaration(std::u16string_view text) {
    const std::size_t colon = text.find(u':');
    return colon != std::u16string_view::npos &&
           quillon::EqualsUpper(quillon::TrimSpaces(text.substr(0, colon)), u"INPUT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    const auto [target, source] = fuzz::ToTargetAndSource(data, size);
    const std::u16string result = ExtractIndicator(source, target);
    // Block keywords and input declarations are left out because the target may then legitimately
    // come back changed.
    if (source.empty() && !HasBlockKeyword(target) && !IsInputDeclaration(target)) {
        fuzz::Check(result == target, "an empty source gives back the target");
    }
    const quillon::Explanation explained = ExplainExtraction(source, target);
    fuzz::Check(explained.result == result, "the explaining call gives the same text");
    // CR LF follows each line, the last included, so the rejoined text may run past the result;
    // hence only the first result.size() units are compared.
    std::u16string rejoined;
    for (std::size_t i = 0; i < explained.lines.size(); ++i) {
        rejoined += std::u16string(explained.LineText(i)) + u"\r\n";
        const quillon::LineReason& reason = explained.lines[i].reason;
        for (const std::uint32_t at : {reason.line, reason.lastLine}) {
            fuzz::Check(at == kNoLine || at < explained.lines.size(), "a reason points at a line of the result");
        }
    }
    fuzz::Check(rejoined.compare(0, result.size(), result) == 0, "the explained lines are the result's lines");
    if (size <= 2048) {
        fuzz::Check(result == reference::ExtractIndicator(source, target),
                    "same as the step-by-step passes");
    }
    return 0;
}
