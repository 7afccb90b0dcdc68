#pragma once
// Exact comparison of two texts for EXPECT_PRED_FORMAT2 /
// ASSERT_PRED_FORMAT2, showing both in the notation of the examples when they
// differ.

#include <gtest/gtest.h>

#include "tests/support/u16.h"

#include <string>
#include <string_view>

namespace quillon::test {

// CR LF as ↵ and TAB as ⇥; a lone CR or LF as \r or \n.
inline std::string Shown(std::u16string_view text) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            shown += "↵";
            ++i;
        } else if (text[i] == u'\t') {
            shown += "⇥";
        } else if (text[i] == u'\r') {
            shown += "\\r";
        } else if (text[i] == u'\n') {
            shown += "\\n";
        } else {
            shown += ToUtf8(text.substr(i, 1));
        }
    }
    return shown + "\"";
}

inline testing::AssertionResult SameText(const char* actualExpression, const char* expectedExpression,
                                         std::u16string_view actual, std::u16string_view expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    std::size_t firstDifference = 0;
    while (firstDifference < actual.size() && firstDifference < expected.size() &&
           actual[firstDifference] == expected[firstDifference]) {
        ++firstDifference;
    }
    return testing::AssertionFailure()
           << actualExpression << " is " << Shown(actual) << "\n"
           << expectedExpression << " is " << Shown(expected) << "\n"
           << "first difference at index " << firstDifference;
}

}  // namespace quillon::test
