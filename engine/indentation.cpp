#include "engine/extractor.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

std::u16string IndentStatements(const StatementList& list) {
    std::u16string out;
    std::u16string indent;
    std::size_t runCount = 0;
    bool previousHasBegin = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::u16string& element = list[i];
        const bool hasBegin = FindWord(1, element, u"begin") != 0;
        if (!EqualsUpper(element, u"END") && (previousHasBegin || hasBegin)) {
            ++runCount;
            if (runCount > 1) {
                indent.push_back(u'\t');
            }
        } else {
            runCount = 0;
        }
        if (!previousHasBegin && FindWord(1, element, u"end") != 0) {
            runCount = 0;
            if (!indent.empty()) {
                indent.pop_back();
            }
        }
        if (!element.empty()) {
            out += indent;
            if (i + 1 == list.size()) {
                out += element;
            } else {
                out += TrimSpaces(element);
                out += u";\r\n";
            }
        }
        previousHasBegin = hasBegin;
    }
    return out;
}

}  // namespace quillon
