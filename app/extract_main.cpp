#include "cli/extract_cli.h"
#include "cli/platform_io.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Run(const std::vector<std::string>& arguments) {
    using namespace quillon::cli;
    UseBinaryStandardStreams();
    std::ios::sync_with_stdio(false);
    // A console gets characters; files, pipes and POSIX terminals get bytes.
    const std::unique_ptr<std::streambuf> consoleOut = ConsoleBuffer(StandardStream::Output);
    const std::unique_ptr<std::streambuf> consoleErr = ConsoleBuffer(StandardStream::Error);
    std::ostream out(consoleOut ? consoleOut.get() : std::cout.rdbuf());
    std::ostream err(consoleErr ? consoleErr.get() : std::cerr.rdbuf());
    err.setf(std::ios::unitbuf);
    const OutputKind outputKind = consoleOut                   ? OutputKind::Console
                                  : StandardOutputIsTerminal() ? OutputKind::Terminal
                                                               : OutputKind::FileOrPipe;
    int status = 1;
    try {
        status = RunExtract(arguments, std::cin, out, err, outputKind);
    } catch (const std::exception& error) {
        // Only running out of memory gets here; say so rather than abort.
        err << "quillon-extract: " << error.what() << '\n';
    }
    out.flush();
    return status;
}

}  // namespace

// Windows gives the arguments as characters only to wmain (built with
// -municode); main's argv holds them in the ANSI code page.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Run(quillon::cli::CommandLineArguments(argc, argv)); }
#else
int main(int argc, char** argv) { return Run(quillon::cli::CommandLineArguments(argc, argv)); }
#endif
