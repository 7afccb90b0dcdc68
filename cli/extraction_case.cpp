#include "cli/extraction_case.h"

#include "cli/explain_output.h"
#include "cli/output_statement.h"
#include "cli/output_writing.h"
#include "engine/explanation.h"
#include "engine/extractor.h"

namespace quillon::cli {
std::variant<PreparedCase, std::string> PrepareCase(std::u16string source, const TargetChoice& choice,
                                                    bool exact) {
    PreparedCase prepared;
    if (const auto* given = std::get_if<TargetText>(&choice)) {
        if (!exact) {
            const LineBreakSurvey survey = SurveyLineBreaks(source);
            prepared.style = ResultLineBreak(survey, given->text);
            prepared.source = MoveToEngineText(std::move(source), survey);
            prepared.target = ToEngineText(given->text);
        } else {
            prepared.source = std::move(source);
            prepared.target = given->text;
        }
        return prepared;
    }
    if (!exact) {
        const LineBreakSurvey survey = SurveyLineBreaks(source);
        prepared.style = ResultLineBreak(survey, u"");
        source = MoveToEngineText(std::move(source), survey);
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
    std::u16string result;
    if (explain) {
        const Explanation explanation = ExplainExtraction(prepared.source, prepared.target);
        result = explanation.result + ExplanationText(explanation);
    } else {
        result = ExtractIndicator(prepared.source, prepared.target);
    }
    if (auto error = WriteText(out, result, prepared.style, encoder, form)) {
        return error;
    }
    if (endWithLineBreak && !HasLineBreak(std::u16string_view(result).substr(result.empty() ? 0 : result.size() - 1))) {
        const std::u16string_view lineBreak = LineBreakText(prepared.style.value_or(kPlatformLineBreak));
        if (auto error = WriteText(out, lineBreak, std::nullopt, encoder, form)) {
            return error;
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
