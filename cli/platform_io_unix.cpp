// On POSIX systems arguments and file names are bytes already, and standard
// streams never translate line breaks.
#include "cli/platform_io.h"

#include <unistd.h>

#include <cerrno>

namespace quillon::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseBinaryStandardStreams() {}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// A terminal here takes the bytes of the locale's encoding, UTF-8 or not.
std::unique_ptr<std::streambuf> ConsoleBuffer(StandardStream) { return nullptr; }

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

long ReadSome(std::FILE* file, char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(::fileno(file), buffer, size);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

}  // namespace quillon::cli
