#pragma once
// JSON's short escapes, one table for the batch reader and the writer:
// the escaped unit and the letter behind the backslash. ('/' is never
// escaped when written, but may be read.)

#include <array>

namespace quillon::cli {

struct ShortEscape {
    char unit;
    char letter;
};

inline constexpr std::array<ShortEscape, 8> kShortEscapes{{
    {'"', '"'},
    {'\\', '\\'},
    {'/', '/'},
    {'\b', 'b'},
    {'\f', 'f'},
    {'\n', 'n'},
    {'\r', 'r'},
    {'\t', 't'},
}};

}  // namespace quillon::cli
