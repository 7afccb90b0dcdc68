// On POSIX systems arguments and file names are bytes already, and standard
// streams never translate line breaks.
#include "cli/platform_io.h"

#include <unistd.h>

namespace quillon::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseBinaryStandardStreams() {}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// A terminal here takes the bytes of the locale's encoding, UTF-8 or not.
std::unique_ptr<std::streambuf> ConsoleBuffer(StandardStream) { return nullptr; }

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace quillon::cli
