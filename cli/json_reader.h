#pragma once
// A fast reading of what a batch line almost always is: one JSON object
// whose members are all strings, with plain keys. The strings are decoded
// straight into UTF-16. Anything else, valid JSON or not, gives nothing,
// and the caller reads the line with the full parser, which also words
// what is wrong: this reading never decides an error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

struct TextMember {
    std::string_view key;  // as written: printable ASCII without escapes
    std::u16string value;
    // False when reading it showed that `value` holds no control character
    // by FirstControlCharacter's rule (text/text_codec.h), so that nobody
    // needs to walk it again to know.
    bool mayHoldControls = true;
};

// The members in their order. Nothing for any other JSON, for a string
// that holds ill-formed UTF-8, a lone surrogate escape or a control byte,
// and for a line that is not JSON at all.
std::optional<std::vector<TextMember>> ReadStringObject(std::string_view line);

}  // namespace quillon::cli
