#include "app/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quillon::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first unconvertible input instead of
// substituting, so no text is ever silently lost.
Converter OpenStrictConverter(Encoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(encoding == Encoding::Utf8 ? "UTF-8" : "windows-936", &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

CodecError ConverterMissing(Encoding encoding) {
    return {"cannot be converted: the " + std::string(EncodingName(encoding)) +
            " converter is not available"};
}

// Converts all of `in` strictly, appending to `out` after its first
// `written` units and growing it as needed. Gives the offset in `in` of the
// first unit that does not convert, or nullopt when everything did.
// `convert` and `invalidUnits` are ICU's ucnv_toUnicode/ucnv_getInvalidChars
// pair or its ucnv_fromUnicode/ucnv_getInvalidUChars mirror.
template <typename In, typename Out, typename Convert, typename InvalidUnits>
std::optional<std::size_t> ConvertAll(UConverter* converter, std::basic_string_view<In> in,
                                      std::basic_string<Out>& out, std::size_t written,
                                      Convert convert, InvalidUnits invalidUnits) {
    const In* source = in.data();
    const In* const sourceEnd = in.data() + in.size();
    while (true) {
        UErrorCode status = U_ZERO_ERROR;
        Out* target = out.data() + written;
        convert(converter, &target, out.data() + out.size(), &source, sourceEnd, nullptr, true, &status);
        written = static_cast<std::size_t>(target - out.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(written);
        if (U_SUCCESS(status)) {
            return std::nullopt;
        }
        // The converter has consumed the offending units; step back over them.
        In invalid[32];
        int8_t invalidLength = sizeof invalid / sizeof invalid[0];
        UErrorCode ignored = U_ZERO_ERROR;
        invalidUnits(converter, invalid, &invalidLength, &ignored);
        const auto consumed = static_cast<std::size_t>(source - in.data());
        const std::size_t back = U_SUCCESS(ignored) && invalidLength > 0 ? invalidLength : 0;
        return consumed - std::min(consumed, back);
    }
}

// The decoded text, or the offset of the first byte that does not decode
// (nullopt when the converter itself is missing).
using DecodeOutcome = std::variant<std::u16string, std::optional<std::size_t>>;

DecodeOutcome DecodeAs(Encoding encoding, std::string_view bytes) {
    const Converter converter = OpenStrictConverter(encoding);
    if (!converter) {
        return std::nullopt;
    }
    // One byte never yields more than one UTF-16 unit in these encodings;
    // the conversion grows the buffer anyway should that ever change.
    std::u16string out(bytes.size() + 1, u'\0');
    const auto failedAt = ConvertAll(converter.get(), bytes, out, 0, ucnv_toUnicode, ucnv_getInvalidChars);
    if (failedAt) {
        return failedAt;
    }
    return out;
}

std::string NotValid(Encoding encoding, std::size_t offset) {
    return "is not valid " + std::string(EncodingName(encoding)) + " at byte offset " +
           std::to_string(offset);
}

// Line number (1-based, lines ending in LF) of the UTF-16 unit at `offset`.
std::size_t LineAt(std::u16string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, u'\n'));
}

std::string CodePointText(char32_t codePoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t rest = codePoint; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), kHex[rest & 0xF]);
    }
    return "U+" + digits;
}

}  // namespace

std::string_view EncodingName(Encoding encoding) {
    return encoding == Encoding::Utf8 ? "UTF-8" : "GBK";
}

std::optional<Encoding> ParseEncodingName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (lower == "utf-8" || lower == "utf8") {
        return Encoding::Utf8;
    }
    if (lower == "gbk" || lower == "cp936") {
        return Encoding::Gbk;
    }
    return std::nullopt;
}

std::variant<DecodedText, CodecError> DecodeText(std::string_view bytes,
                                                 std::optional<Encoding> forced) {
    const bool byteOrderMark = forced != Encoding::Gbk && bytes.starts_with(kByteOrderMark);
    // A byte order mark declares UTF-8: reading such bytes as GBK would only
    // turn broken UTF-8 into wrong Chinese text.
    const Encoding first = forced.value_or(Encoding::Utf8);
    const std::string_view body = byteOrderMark ? bytes.substr(kByteOrderMark.size()) : bytes;
    auto decoded = DecodeAs(first, body);
    if (auto* text = std::get_if<std::u16string>(&decoded)) {
        return DecodedText{std::move(*text), first, byteOrderMark};
    }
    const std::optional<std::size_t> firstOffset = std::get<std::optional<std::size_t>>(decoded);
    if (!firstOffset) {
        return ConverterMissing(first);
    }
    if (forced || byteOrderMark) {
        std::string message = NotValid(first, *firstOffset + (bytes.size() - body.size()));
        if (byteOrderMark) {
            message += " (it starts with a UTF-8 byte order mark)";
        }
        return CodecError{message};
    }
    auto asGbk = DecodeAs(Encoding::Gbk, bytes);
    if (auto* text = std::get_if<std::u16string>(&asGbk)) {
        return DecodedText{std::move(*text), Encoding::Gbk, false};
    }
    const std::optional<std::size_t> gbkOffset = std::get<std::optional<std::size_t>>(asGbk);
    if (!gbkOffset) {
        return ConverterMissing(Encoding::Gbk);
    }
    return CodecError{"is neither valid UTF-8 (byte offset " + std::to_string(*firstOffset) +
                      ") nor valid GBK (byte offset " + std::to_string(*gbkOffset) + ")"};
}

std::variant<std::string, CodecError> EncodeText(std::u16string_view text, Encoding encoding,
                                                 bool byteOrderMark) {
    const Converter converter = OpenStrictConverter(encoding);
    if (!converter) {
        return ConverterMissing(encoding);
    }
    const std::string_view prefix = encoding == Encoding::Utf8 && byteOrderMark ? kByteOrderMark : "";
    std::string out(prefix.size() + text.size() * 3 + 1, '\0');
    std::copy(prefix.begin(), prefix.end(), out.begin());
    const auto failedAt =
        ConvertAll(converter.get(), text, out, prefix.size(), ucnv_fromUnicode, ucnv_getInvalidUChars);
    if (!failedAt) {
        return out;
    }
    const std::size_t offset = *failedAt;
    char32_t codePoint = offset < text.size() ? text[offset] : 0;
    if (U16_IS_LEAD(codePoint) && offset + 1 < text.size() && U16_IS_TRAIL(text[offset + 1])) {
        codePoint = U16_GET_SUPPLEMENTARY(codePoint, text[offset + 1]);
    }
    return CodecError{CodePointText(codePoint) + " on line " + std::to_string(LineAt(text, offset)) +
                      " has no " + std::string(EncodingName(encoding)) + " form"};
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    auto decoded = DecodeAs(Encoding::Utf8, bytes);
    if (auto* text = std::get_if<std::u16string>(&decoded)) {
        return std::move(*text);
    }
    return std::nullopt;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    auto encoded = EncodeText(text, Encoding::Utf8);
    if (auto* bytes = std::get_if<std::string>(&encoded)) {
        return std::move(*bytes);
    }
    return std::nullopt;
}

}  // namespace quillon::cli
