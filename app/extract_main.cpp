#include "app/extract_cli.h"
#include "app/output_writing.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const auto outputKind = quillon::cli::StandardOutputIsTerminal() ? quillon::cli::OutputKind::Terminal
                                                                     : quillon::cli::OutputKind::FileOrPipe;
    try {
        return quillon::cli::RunExtract(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                        std::cout, std::cerr, outputKind);
    } catch (const std::exception& error) {
        // Only running out of memory gets here; say so rather than abort.
        std::cerr << "quillon-extract: " << error.what() << '\n';
        return 1;
    }
}
