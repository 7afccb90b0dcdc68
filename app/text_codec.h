#pragma once
// Bytes to UTF-16 and back for the command-line extractor: UTF-8 (with an
// optional byte order mark) and code page 936, the two encodings formula
// files come in. Nothing is ever substituted: a byte sequence or character
// that does not convert is reported.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::cli {

enum class Encoding { Utf8, Gbk };

// "UTF-8" or "GBK", for messages.
std::string_view EncodingName(Encoding encoding);

// utf-8, utf8, gbk or cp936 in any letter case; nullopt for anything else.
std::optional<Encoding> ParseEncodingName(std::string_view name);

struct DecodedText {
    std::u16string text;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;  // the bytes began with a UTF-8 BOM (not in `text`)
};

struct CodecError {
    std::string message;  // "is not valid GBK at byte offset 7": reads after the input's name
};

// Decodes `bytes` in the `forced` encoding, or detects it: a leading UTF-8
// byte order mark or valid UTF-8 means UTF-8, anything else is read as GBK.
std::variant<DecodedText, CodecError> DecodeText(std::string_view bytes,
                                                 std::optional<Encoding> forced);

// Encodes `text`, with a byte order mark in front when asked and the
// encoding is UTF-8. The error names the first character that has no form
// in `encoding` and its line.
std::variant<std::string, CodecError> EncodeText(std::u16string_view text, Encoding encoding,
                                                 bool byteOrderMark = false);

// Strict conversions without byte order mark handling; nullopt on
// ill-formed input (invalid UTF-8, unpaired surrogates).
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

}  // namespace quillon::cli
