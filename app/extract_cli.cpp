#include "app/extract_cli.h"

#include <ostream>

namespace quillon::cli {

int RunExtract(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream& err) {
    err << "quillon-extract: not implemented yet\n";
    return 1;
}

}  // namespace quillon::cli
