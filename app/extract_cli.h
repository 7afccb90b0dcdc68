#pragma once
// The command-line extractor as a function, so tests can call it directly.

#include <iosfwd>
#include <string>
#include <vector>

namespace quillon::cli {

// Runs quillon-extract with `args` (without the program name); returns the
// exit status.
int RunExtract(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace quillon::cli
