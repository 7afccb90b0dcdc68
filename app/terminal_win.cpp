// Whether standard output is a console, the Windows way.

#include "app/output_writing.h"

#include <io.h>
#include <stdio.h>

namespace quillon::cli {

bool StandardOutputIsTerminal() { return ::_isatty(::_fileno(stdout)) != 0; }

}  // namespace quillon::cli
