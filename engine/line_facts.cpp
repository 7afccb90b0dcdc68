#include "engine/line_facts.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

LineFacts FactsOf(std::u16string_view line) {
    const std::u16string_view firstWord = EdgeWord(line, 0);
    const std::u16string_view lastWord = EdgeWord(line, 1);
    const bool holdsBegin = ContainsIgnoreCase(line, u"Begin");
    const bool holdsEnd = ContainsIgnoreCase(line, u"End");
    LineFacts facts;
    facts.opener = EqualsUpper(lastWord, u"BEGIN");
    facts.closer = EqualsUpper(line, u"END");
    facts.endsInDo = EqualsUpper(lastWord, u"DO");
    facts.elseLine = EqualsUpper(firstWord, u"ELSE");
    facts.loopLine = EqualsUpper(firstWord, u"FOR");
    facts.beginEntry = holdsBegin && !holdsEnd;
    facts.endEntry = holdsEnd && !holdsBegin;
    facts.breakEntry = ContainsIgnoreCase(line, u"Break");
    facts.forEnd = ContainsIgnoreCase(line, u"For_End");
    return facts;
}

std::vector<bool> FollowsDoLine(const StatementList& list) {
    std::vector<bool> follows(list.size());
    bool previousEndsInDo = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        follows[i] = previousEndsInDo;
        if (!list[i].empty()) {
            previousEndsInDo = EqualsUpper(EdgeWord(list[i], 1), u"DO");
        }
    }
    return follows;
}

std::optional<std::u16string_view> StatementName(std::u16string_view line) {
    const std::size_t colon = line.find(u':');
    if (colon == kNotFound) {
        return std::nullopt;
    }
    const std::u16string_view name = TrimSpaces(line.substr(0, colon));
    const std::size_t bracket = name.find(u'[');
    return bracket == kNotFound ? name : name.substr(0, bracket);
}

bool IsDeclarationName(std::u16string_view name) {
    return EqualsUpper(name, u"INPUT") || EqualsUpper(name, u"VARIABLE");
}

}  // namespace quillon
