#include "tests/engine/reference/control_lines_reference.h"

#include "tests/engine/reference/word_search_reference.h"

namespace quillon::reference {

StatementList JoinControlLines(const StatementList& collected) {
    // 1. As many slots as the input, all empty.
    StatementList output(collected.size());
    std::size_t index = 0;
    bool first = true;
    // 2. From the highest index down to 0.
    for (std::size_t k = collected.size(); k-- > 0;) {
        const std::u16string& e = collected[k];
        const std::u16string E = Upper(e);
        // 2.3 The first element processed starts line 0.
        if (first) {
            output[0] = e;
            first = false;
            continue;
        }
        const std::u16string P = output[index];
        const bool rule1 = E == u"BEGIN";
        const bool rule2 = E == u"EXIT";
        const bool rule3 = E == u"BREAK" && FindWord(1, P, u"Then") != 0;
        const bool rule4 = Upper(P) == u"ELSE";
        const bool rule5 = E == u"END" && FindWord(1, P, u"BREAK") != 0 &&
                           FindWord(1, P, u"Begin") != 0 && Upper(EdgeWord(P, 1)) != u"END";
        // 2.4
        if (rule1 || rule2 || rule3 || rule4 || rule5) {
            output[index] = P + u" " + e;
        } else {
            ++index;
            output[index] = e;
        }
    }
    // 3. Keep the lines written.
    output.resize(collected.empty() ? 0 : index + 1);
    return output;
}

}  // namespace quillon::reference
