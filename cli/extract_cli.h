#pragma once
// The command-line extractor as a function, so tests can call it directly.

#include <iosfwd>
#include <string>
#include <vector>

namespace quillon::cli {

// Where standard output goes: a terminal gets a line break after a result
// that lacks one; files and pipes get the exact bytes. A Windows console is
// a terminal that shows characters, not bytes: it gets the result in UTF-8,
// whatever the source's encoding, for the platform to show as text.
enum class OutputKind { FileOrPipe, Terminal, Console };

// Runs quillon-extract with `args` (without the program name); returns the
// exit status.
int RunExtract(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, OutputKind outputKind = OutputKind::FileOrPipe);

}  // namespace quillon::cli
