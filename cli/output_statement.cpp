/*
 * Turns output names into a cut target: the source's statements are listed, the names matched
 * against them, and the matches cut out. A single unmatched name gives an error before anything is
 * cut.
 */
#include "cli/output_statement.h"

#include "engine/output_statements.h"
#include "text/text_codec.h"

namespace quillon::cli {

std::string QuotedName(std::u16string_view name) {
    // A name that cannot be converted becomes '?' as a whole, so a message can still be built.
    return "'" + Utf16ToUtf8(name).value_or("?") + "'";
}

std::variant<OutputCut, std::string> CutOutputStatements(std::u16string_view source,
                                                         const std::vector<std::u16string>& names) {
    const std::vector<NamedStatement> statements = NamedStatements(source);
    const NameChoice choice = ChooseByNames(statements, names);
    // Missing names are gathered into one message: A and B give "no statement defines outputs 'A',
    // 'B'".
    if (!choice.missing.empty()) {
        std::string list;
        for (const std::u16string& name : choice.missing) {
            list += (list.empty() ? "" : ", ") + QuotedName(name);
        }
        return (choice.missing.size() == 1 ? "no statement defines output " : "no statement defines outputs ") +
               list;
    }
    OutputCut result{MoveIntoTarget(source, u"", choice.cuts), {}};
    // These indexes point into `statements`, which must stay unchanged until the notes are made.
    for (const std::size_t index : choice.chosen) {
        const NamedStatement& chosen = statements[index];
        if (chosen.block != BlockKind::None) {
            result.notes.push_back(QuotedName(chosen.name) + " is defined inside " +
                                   Utf16ToUtf8(BlockKindText(chosen.block)).value_or("") + " (line " +
                                   std::to_string(chosen.line) + "): the whole block is the target");
        }
    }
    return result;
}

}  // namespace quillon::cli
