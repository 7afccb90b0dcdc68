#pragma once
// Standard output for quillon-extract: bytes are written here and nowhere
// else, and a long text is written piece by piece as it is converted and
// encoded, so that it never exists whole a second time.

#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace quillon::cli {

// Writes `bytes`; false when the write failed (a full disk, a closed pipe).
bool WriteOutput(std::ostream& out, std::string_view bytes);

// What went wrong while writing a text, already worded for the user.
struct WriteError {
    std::string message;
};

// A text goes out as it is, or as the contents of a JSON string (written by
// cli/json_writer.h, with a UTF-8 encoder).
enum class TextForm { Plain, JsonString };

// Writes `text`, which comes from the engine and so breaks lines with CR LF
// only, with every line break turned into `style` (untouched when there is
// none), in `form`, encoded by `encoder`, in pieces of a fixed size; the
// encoder is not finished, so more text may follow.
std::optional<WriteError> WriteText(std::ostream& out, std::u16string_view text,
                                    std::optional<LineBreak> style, TextEncoder& encoder,
                                    TextForm form = TextForm::Plain);

// Ends the encoder's text and writes what it still holds.
std::optional<WriteError> FinishText(std::ostream& out, TextEncoder& encoder);

}  // namespace quillon::cli
