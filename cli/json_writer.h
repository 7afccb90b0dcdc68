#pragma once
// JSON as quillon-extract writes it, in batch answers and explanations,
// always in UTF-8. Strings are escaped here and nowhere else: '"', '\' and
// the controls below U+0020, with JSON's short escapes where it has them
// and \u00XX otherwise; every other character is written as it is.

#include "text/text_codec.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillon::cli {

// Appends `text` escaped, without quotes, to the UTF-8 bytes `out`; what
// needs no escape is encoded by `utf8`, the UTF-8 encoder of the whole
// text (a result is written piece by piece). The error is the encoder's.
std::optional<CodecError> AppendJsonEscaped(std::string& out, std::u16string_view text, TextEncoder& utf8);

// The same for UTF-8 text.
void AppendJsonEscaped(std::string& out, std::string_view utf8);

// The UTF-8 `utf8` as a JSON string, in quotes.
std::string JsonString(std::string_view utf8);

// `value` on one line without spaces, with its members in its own order
// and its strings (valid UTF-8) escaped as above.
std::string JsonDump(const nlohmann::json& value);

}  // namespace quillon::cli
