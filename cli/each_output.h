#pragma once
// --each-output DIR: one reduced formula per output, each in a file named
// after its output, in the source's encoding and line breaks.

#include "cli/extract_options.h"
#include "text/text_codec.h"

#include <ostream>
#include <string>
#include <vector>

namespace quillon::cli {

// File names for `names` (in order), each followed by `extension` (".txt"),
// that both Windows and Linux accept and keep apart: the characters
// <>:"/\|? and * and controls become '_', as does a leading '.'; a name is
// cut to 60 characters; trailing dots and spaces go; a device name of
// Windows (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9,
// with or without an extension) gets a '_'; a name that meets an earlier
// one when letter case is ignored gets "~2" (or the next free number)
// before its extension.
std::vector<std::u16string> SafeFileNames(const std::vector<std::u16string>& names,
                                          std::u16string_view extension);

// Writes one file per output name of `source` into options.eachOutputDir
// (made when missing) and a line "NAME\tPATH" for each on `out`. Nothing is
// written when any file exists already, unless options.force.
int RunEachOutput(const ExtractOptions& options, DecodedText source, std::ostream& out, std::ostream& err);

}  // namespace quillon::cli
