#pragma once
// Reading a whole input, a file or standard input, as bytes.

#include <istream>
#include <string>
#include <variant>

namespace quillon::cli {

struct ReadFailure {
    std::string message;  // "cannot read 'x.txt': No such file or directory"
};

// All bytes of the file at `path`, or of `standardInput` when `path` is "-".
std::variant<std::string, ReadFailure> ReadInput(const std::string& path,
                                                 std::istream& standardInput);

// How messages name the input: "standard input" or the path in quotes.
std::string InputName(const std::string& path);

}  // namespace quillon::cli
