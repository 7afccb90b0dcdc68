// Whether standard output is a terminal, the POSIX way.

#include "app/output_writing.h"

#include <unistd.h>

namespace quillon::cli {

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace quillon::cli
