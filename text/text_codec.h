#pragma once
// Bytes to UTF-16 and back for the command-line extractor: UTF-8 (with or
// without a byte order mark), UTF-16 with a byte order mark, and code page
// 936. Nothing is ever substituted or guessed in silence: a byte sequence
// or character that does not convert, a NUL byte, a control character and
// text that looks like UTF-16 without its mark are all reported.

#include "text/text_bridge.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct UConverter;

namespace quillon::cli {

enum class Encoding { Utf8, Gbk, Utf16Le, Utf16Be };

// "UTF-8", "GBK", "UTF-16LE" or "UTF-16BE", for messages.
std::string_view EncodingName(Encoding encoding);

// utf-8, utf8, gbk or cp936 in any letter case; nullopt for anything else.
// UTF-16 is known by its byte order mark only.
std::optional<Encoding> ParseEncodingName(std::string_view name);

struct DecodedText {
    std::u16string text;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;  // the bytes began with one (not in `text`)
    // Set when `text` is the engine's text (DecodeEngineText): the survey
    // of its line breaks as they were in the bytes.
    std::optional<LineBreakSurvey> engineBreaks;
};

struct CodecError {
    std::string message;  // "is not valid GBK at byte offset 7": reads after the input's name
};

// Decodes `bytes` in the encoding its byte order mark names, else in the
// `forced` one, else by detection: valid UTF-8 is UTF-8, anything else is
// read as GBK, unless it holds UTF-8 characters of three or four bytes and
// either they are at least as many as its ill-formed UTF-8 spots or GBK
// would take an ASCII byte into a character: such text is refused as
// broken UTF-8, never guessed. A mark that contradicts `forced` is an error.
std::variant<DecodedText, CodecError> DecodeText(std::string_view bytes,
                                                 std::optional<Encoding> forced);

// The same, with the text as the engine takes it, every line break CR LF
// (text/text_bridge.h), made so while the bytes are decoded; the errors are
// DecodeText's, word for word.
std::variant<DecodedText, CodecError> DecodeEngineText(std::string_view bytes, std::optional<Encoding> forced);

// The first character that has no place in a formula's text: a C0 control
// other than TAB, LF and CR, DEL, or a C1 control. Stuck to a name, such a
// character would hide its statement from the reduction.
std::optional<std::size_t> FirstControlCharacter(std::u16string_view text);

// "U+0041".
std::string CodePointText(char32_t codePoint);

// Encodes text piece by piece, so that a long result never exists whole in
// its encoded form; a surrogate pair split between two pieces is fine.
class TextEncoder {
public:
    TextEncoder(Encoding encoding, bool byteOrderMark);
    ~TextEncoder();
    TextEncoder(TextEncoder&&) noexcept;
    TextEncoder& operator=(TextEncoder&&) noexcept;

    // Appends the bytes of `text` to `out` (the byte order mark in front of
    // the first piece); `last` ends the text. On a character without a form
    // in the encoding the error names it, and the encoder is done.
    std::optional<CodecError> Encode(std::u16string_view text, bool last, std::string& out);

    // True while ASCII may be appended as its own bytes instead of being
    // encoded (text/unit_blocks.h narrows it): the encoding writes ASCII
    // so, the byte order mark is out, and no part of a character waits.
    bool WritesAsciiAsIs() const { return asciiAsIs_ && !holding_ && !markPending_ && !failed_; }

private:
    struct ConverterCloser {
        void operator()(UConverter* converter) const;
    };
    std::unique_ptr<UConverter, ConverterCloser> converter_;
    Encoding encoding_;
    bool asciiAsIs_;  // ASCII is written as its own bytes, without ICU
    bool holding_ = false;  // ICU may hold part of a character
    char16_t leadBefore_ = 0;  // a lead surrogate that ended the last piece
    bool markPending_;
    bool failed_ = false;
};

// Decodes bytes piece by piece, the mirror of TextEncoder: a character split
// between two pieces is fine. No byte order mark handling and no checks
// beyond the encoding's own.
class TextDecoder {
public:
    explicit TextDecoder(Encoding encoding);
    ~TextDecoder();
    TextDecoder(TextDecoder&&) noexcept;
    TextDecoder& operator=(TextDecoder&&) noexcept;

    // False when ICU has no converter for the encoding.
    bool Available() const { return converter_ != nullptr; }

    // Appends the UTF-16 of `bytes` to `out`; `last` ends the text, and the
    // next piece begins a new one. On bytes that do not decode, the offset
    // of the first of them in the whole text, and the decoder is done.
    // With `engine`, for a whole text in one piece (`last`, nothing before
    // it): `out` gets it as the engine's text, every line break CR LF, and
    // its breaks are counted there.
    std::optional<std::size_t> Decode(std::string_view piece, bool last, std::u16string& out,
                                      LineBreakCounts* engine = nullptr);

    // False when the text decoded so far (the last one, once it ended) is
    // known to hold no control character (FirstControlCharacter's rule),
    // as its decoding saw; true when it may hold one.
    bool MayHoldControlCharacters() const { return mayHoldControls_; }

private:
    struct ConverterCloser {
        void operator()(UConverter* converter) const;
    };
    std::unique_ptr<UConverter, ConverterCloser> converter_;
    Encoding encoding_;
    bool asciiAsIs_;
    bool holding_ = false;
    std::size_t decoded_ = 0;  // bytes of the text in earlier pieces
    // The last bytes of earlier pieces, enough for any part of a character
    // ICU holds: a failure there is found again from them (Decode says why).
    std::array<char, 4> recent_{};
    std::size_t recentSize_ = 0;
    std::optional<std::size_t> failure_;
    bool mayHoldControls_ = true;
};

// Encodes `text` whole. The error names the first character that has no
// form in `encoding` and its line.
std::variant<std::string, CodecError> EncodeText(std::u16string_view text, Encoding encoding,
                                                 bool byteOrderMark = false);

// Strict conversions without byte order mark handling; nullopt on
// ill-formed input (invalid UTF-8, unpaired surrogates).
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
// For names shown to the user: "?" where the text has no UTF-8 form.
std::string Utf8OrQuestionMark(std::u16string_view text);

}  // namespace quillon::cli
