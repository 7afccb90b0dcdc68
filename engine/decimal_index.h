#pragma once
// List indices written in decimal, as the loop analysis's block entries end
// with them, and read back.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

using LineIndex = std::optional<std::size_t>;

// The decimal writing of `index`: digits only, no leading zeros.
std::u16string Decimal(std::size_t index);

// The number a text of 1 to 18 decimal digits stands for, leading zeros
// allowed; nothing for any other text.
LineIndex ParseDecimal(std::u16string_view text);

// The index whose writing `text` is exactly: ParseDecimal without leading
// zeros, so "07" is no index (Decimal never writes it).
LineIndex DecimalIndex(std::u16string_view text);

}  // namespace quillon
