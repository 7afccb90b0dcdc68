#pragma once
// --explain: the reasons of an explained extraction written for a reader,
// as text after the result or as one JSON object for batch mode.

#include "engine/explanation.h"

#include <optional>
#include <string>

namespace quillon::cli {

// The lines that follow the result: a heading, one "N: reason" line per
// result line, then the dropped statements with theirs. Every line ends in
// CR LF, and so does the result first when it does not already.
std::u16string ExplanationText(const Explanation& explanation);

// {"result": ..., "lines": [...], "dropped": [...]} on one line, or nothing
// when a text is not valid Unicode.
std::optional<std::string> ExplanationJson(const Explanation& explanation);

}  // namespace quillon::cli
