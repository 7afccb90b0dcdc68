#include "cli/output_writing.h"

#include "cli/json_writer.h"

namespace quillon::cli {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 13;

WriteError CannotWrite() { return {"cannot write to standard output"}; }

}  // namespace

bool WriteOutput(std::ostream& out, std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<WriteError> WriteText(std::ostream& out, std::u16string_view text,
                                    std::optional<LineBreak> style, TextEncoder& encoder,
                                    TextForm form) {
    std::u16string converted;
    std::string bytes;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = std::min(text.size(), begin + kPiece);
        // A CR LF pair stays in one piece, so it stays one line break.
        if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') {
            ++end;
        }
        const std::u16string_view piece = text.substr(begin, end - begin);
        begin = end;
        std::u16string_view ready = piece;
        // Text from the engine breaks lines with CR LF only: that style
        // needs no pass over it.
        if (style && *style != LineBreak::CrLf) {
            converted.clear();
            AppendWithLineBreaks(converted, piece, *style);
            ready = converted;
        }
        bytes.clear();
        auto error = form == TextForm::JsonString ? AppendJsonEscaped(bytes, ready, encoder)
                                                  : encoder.Encode(ready, false, bytes);
        if (error) {
            return WriteError{std::move(error->message)};
        }
        if (!WriteOutput(out, bytes)) {
            return CannotWrite();
        }
    }
    return std::nullopt;
}

std::optional<WriteError> FinishText(std::ostream& out, TextEncoder& encoder) {
    std::string bytes;
    if (auto error = encoder.Encode({}, true, bytes)) {
        return WriteError{std::move(error->message)};
    }
    out.flush();
    if (!WriteOutput(out, bytes) || !out.flush()) {
        return CannotWrite();
    }
    return std::nullopt;
}

}  // namespace quillon::cli
