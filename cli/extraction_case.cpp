#include "cli/extraction_case.h"

#include "cli/explain_output.h"
#include "cli/output_statement.h"
#include "cli/output_writing.h"
#include "engine/explanation.h"
#include "engine/extractor.h"

namespace quillon::cli {
std::variant<PreparedCase, std::string> PrepareCase(std::u16string source, const TargetChoice& choice,
                                                    bool exact, const std::optional<LineBreakSurvey>& engineBreaks) {
    PreparedCase prepared;
    // The survey of the source's breaks as they were, and the source made
    // the engine's text, unless it is so already.
    const auto toEngineText = [&]() {
        if (engineBreaks) {
            return *engineBreaks;
        }
        const LineBreakSurvey survey = SurveyLineBreaks(source);
        source = MoveToEngineText(std::move(source), survey);
        return survey;
    };
    if (const auto* given = std::get_if<TargetText>(&choice)) {
        if (!exact) {
            prepared.style = ResultLineBreak(toEngineText(), given->text);
            prepared.source = std::move(source);
            prepared.target = ToEngineText(given->text);
        } else {
            prepared.source = std::move(source);
            prepared.target = given->text;
        }
        return prepared;
    }
    if (!exact) {
        prepared.style = ResultLineBreak(toEngineText(), u"");
    }
    auto cut = CutOutputStatements(source, std::get<OutputNames>(choice).names);
    if (auto* error = std::get_if<std::string>(&cut)) {
        return std::move(*error);
    }
    OutputCut& chosen = std::get<OutputCut>(cut);
    prepared.source = std::move(chosen.cut.source);
    prepared.target = std::move(chosen.cut.target);
    prepared.notes = std::move(chosen.notes);
    return prepared;
}

std::optional<WriteError> WriteResult(std::ostream& out, const PreparedCase& prepared,
                                      TextEncoder& encoder, TextForm form, bool endWithLineBreak,
                                      bool explain) {
    std::optional<WriteError> error;
    std::optional<char16_t> lastUnit;
    if (explain) {
        const Explanation explanation = ExplainExtraction(prepared.source, prepared.target);
        // The result and the reasons one after the other, as one text: the
        // reasons begin with a line break of their own where the result
        // ends without one.
        const std::u16string reasons = ExplanationText(explanation);
        for (const std::u16string_view text : {std::u16string_view(explanation.result), std::u16string_view(reasons)}) {
            if (!error && !text.empty()) {
                error = WriteText(out, text, prepared.style, encoder, form);
                lastUnit = text.back();
            }
        }
    } else {
        // Each piece is encoded while it is still in the cache: a result can
        // be millions of characters, and is never whole in memory here.
        ExtractIndicatorInPieces(prepared.source, prepared.target, [&](std::u16string_view piece) {
            error = WriteText(out, piece, prepared.style, encoder, form);
            lastUnit = piece.back();
            return !error;
        });
    }
    if (error) {
        return error;
    }
    if (endWithLineBreak && (!lastUnit || !HasLineBreak(std::u16string_view(&*lastUnit, 1)))) {
        const std::u16string_view lineBreak = LineBreakText(prepared.style.value_or(kPlatformLineBreak));
        if (auto lineBreakError = WriteText(out, lineBreak, std::nullopt, encoder, form)) {
            return lineBreakError;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ExplainedCaseJson(const PreparedCase& prepared) {
    Explanation explanation = ExplainExtraction(prepared.source, prepared.target);
    if (prepared.style) {
        explanation.result = WithLineBreaks(explanation.result, *prepared.style);
    }
    return ExplanationJson(explanation);
}

}  // namespace quillon::cli
