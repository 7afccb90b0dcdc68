#pragma once
// A table row for the list passes: a list before a pass and the list the
// pass must return, printed in the notation of the examples.

#include "engine/statement_list.h"
#include "tests/engine/text_assertions.h"

#include <ostream>
#include <string_view>
#include <vector>

namespace quillon::test {

struct ListCase {
    std::string_view name;
    std::vector<std::u16string_view> input;
    std::vector<std::u16string_view> expected;
};

// The lines of a row, with ↵, ⇥ and ␣ expanded.
inline StatementList Lines(const std::vector<std::u16string_view>& lines) {
    StatementList list;
    for (const std::u16string_view line : lines) {
        list.push_back(Expand(line));
    }
    return list;
}

inline std::string ShownList(const StatementList& list) {
    std::string shown = "{";
    for (const std::u16string& line : list) {
        shown += " " + Shown(line);
    }
    return shown + " }";
}

inline void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// For the names of parameterised tests.
inline std::string CaseName(const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); }

}  // namespace quillon::test
