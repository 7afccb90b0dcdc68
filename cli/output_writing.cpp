#include "cli/output_writing.h"

#include "cli/json_writer.h"
#include "text/unit_blocks.h"

#include <algorithm>

namespace quillon::cli {
namespace {

// Text is converted in pieces that stay in the first-level cache, and its
// bytes written in larger ones, so that a long result costs few writes.
constexpr std::size_t kPiece = std::size_t{1} << 13;
constexpr std::size_t kWrite = std::size_t{1} << 16;

WriteError CannotWrite() { return {"cannot write to standard output"}; }

}  // namespace

bool WriteOutput(std::ostream& out, std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

// Writes one piece of a text in one pass: ASCII is narrowed here while the
// encoder takes it as it is, up to the next unit that needs more: a line
// break when breaks are converted (`lineBreak` is then the style's, as it
// is written: escaped in a JSON string), a unit JSON escapes in a JSON
// string, or a unit beyond ASCII, which the encoder writes with the run
// that follows it up to the next such stop.
template <bool kJson, bool kConvertBreaks>
std::optional<CodecError> WritePiece(std::string& bytes, std::u16string_view piece, std::string_view lineBreak,
                                     TextEncoder& encoder) {
    const auto stop = [](auto c) {
        if constexpr (kJson && kConvertBreaks) {
            return NeedsJsonEscape(c) | IsLineBreakUnit(c);
        } else if constexpr (kJson) {
            return NeedsJsonEscape(c);
        } else {
            return IsLineBreakUnit(c);
        }
    };
    // ASCII made here (a break, an escape) goes through the encoder while
    // it cannot take ASCII as it is: a surrogate waits in it, which then has
    // no form, as in one stream.
    std::string made;
    const auto emit = [&](auto&& make) -> std::optional<CodecError> {
        if (encoder.WritesAsciiAsIs()) {
            make(bytes);
            return std::nullopt;
        }
        made.clear();
        make(made);
        return encoder.Encode(std::u16string(made.begin(), made.end()), false, bytes);
    };
    for (std::size_t at = 0; at < piece.size();) {
        if (encoder.WritesAsciiAsIs()) {
            if constexpr (kJson) {
                // Escaped as it is narrowed, up to the next unit beyond ASCII.
                at = AppendJsonEscapedAscii(bytes, piece, at,
                                            kConvertBreaks ? std::optional(lineBreak) : std::nullopt);
            } else {
                // Through a buffer of its own: growing `bytes` to narrow
                // into it would clear what it grows by first, at every stop.
                constexpr std::size_t kRoom = 4096;
                std::size_t ascii;
                do {
                    char narrowed[kRoom];
                    const char16_t* const from = piece.data() + at;
                    ascii = text::NarrowAsciiUntil(from, from + std::min(piece.size() - at, kRoom), narrowed, stop);
                    bytes.append(narrowed, ascii);
                    at += ascii;
                } while (ascii == kRoom);
            }
            if (at == piece.size()) {
                break;
            }
        }
        std::optional<CodecError> error;
        const char16_t c = piece[at];
        if (kConvertBreaks && IsLineBreakUnit(c)) {
            at += NextLineBreak(piece, at).length;
            error = emit([&](std::string& out) { out += lineBreak; });
        } else if (kJson && NeedsJsonEscape(c)) {
            std::size_t next = at;
            error = emit([&](std::string& out) { next = AppendJsonEscape(out, piece, at); });
            at = next;
        } else {
            const std::size_t next = text::FindUnit(piece, at + 1, stop);
            error = encoder.Encode(piece.substr(at, next - at), false, bytes);
            at = next;
        }
        if (error) {
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<WriteError> WriteText(std::ostream& out, std::u16string_view text,
                                    std::optional<LineBreak> style, TextEncoder& encoder,
                                    TextForm form) {
    // Text from the engine breaks lines with CR LF only: that style needs
    // no conversion.
    const bool convertBreaks = style && *style != LineBreak::CrLf;
    std::string lineBreak;
    if (convertBreaks) {
        const std::u16string_view units = LineBreakText(*style);
        for (std::size_t i = 0; i < units.size();) {
            if (form == TextForm::JsonString) {
                i = AppendJsonEscape(lineBreak, units, i);
            } else {
                lineBreak += static_cast<char>(units[i++]);
            }
        }
    }
    std::string bytes;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = std::min(text.size(), begin + kPiece);
        // A CR LF pair stays in one piece, so it stays one line break.
        if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') {
            ++end;
        }
        const std::u16string_view piece = text.substr(begin, end - begin);
        begin = end;
        const std::size_t before = bytes.size();
        std::optional<CodecError> error;
        if (form == TextForm::JsonString) {
            error = convertBreaks ? WritePiece<true, true>(bytes, piece, lineBreak, encoder)
                                  : WritePiece<true, false>(bytes, piece, lineBreak, encoder);
        } else {
            error = convertBreaks ? WritePiece<false, true>(bytes, piece, lineBreak, encoder)
                                  : encoder.Encode(piece, false, bytes);
        }
        if (error) {
            // The pieces before are written whole, none of this one.
            bytes.resize(before);
            if (!WriteOutput(out, bytes)) {
                return CannotWrite();
            }
            return WriteError{std::move(error->message)};
        }
        if (bytes.size() >= kWrite || begin == text.size()) {
            if (!WriteOutput(out, bytes)) {
                return CannotWrite();
            }
            bytes.clear();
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
