#include "cli/extract_cli.h"
#include "cli/output_writing.h"
#include "cli/platform_io.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    quillon::cli::UseBinaryStandardStreams();
    std::ios::sync_with_stdio(false);
    const auto outputKind = quillon::cli::StandardOutputIsTerminal() ? quillon::cli::OutputKind::Terminal
                                                                     : quillon::cli::OutputKind::FileOrPipe;
    try {
        return quillon::cli::RunExtract(quillon::cli::CommandLineArguments(argc, argv), std::cin,
                                        std::cout, std::cerr, outputKind);
    } catch (const std::exception& error) {
        // Only running out of memory gets here; say so rather than abort.
        std::cerr << "quillon-extract: " << error.what() << '\n';
        return 1;
    }
}
