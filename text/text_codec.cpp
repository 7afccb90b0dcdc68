#include "text/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace quillon::cli {
namespace {

struct ByteOrderMark {
    std::string_view bytes;
    Encoding encoding;
};

constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", Encoding::Utf8},
    {"\xFF\xFE", Encoding::Utf16Le},
    {"\xFE\xFF", Encoding::Utf16Be},
};

std::optional<ByteOrderMark> MarkOf(std::string_view bytes) {
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (bytes.starts_with(mark.bytes)) {
            return mark;
        }
    }
    return std::nullopt;
}

std::string_view MarkBytes(Encoding encoding) {
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (mark.encoding == encoding) {
            return mark.bytes;
        }
    }
    return {};
}

// Each encoding's converter in ICU and its name in messages.
struct EncodingNames {
    Encoding encoding;
    const char* icu;
    std::string_view shown;
};
constexpr std::array<EncodingNames, 4> kEncodingNames{{
    {Encoding::Utf8, "UTF-8", "UTF-8"},
    {Encoding::Gbk, "windows-936", "GBK"},
    {Encoding::Utf16Le, "UTF-16LE", "UTF-16LE"},
    {Encoding::Utf16Be, "UTF-16BE", "UTF-16BE"},
}};

const EncodingNames& NamesOf(Encoding encoding) {
    for (const EncodingNames& names : kEncodingNames) {
        if (names.encoding == encoding) {
            return names;
        }
    }
    return kEncodingNames.front();
}

const char* IcuName(Encoding encoding) { return NamesOf(encoding).icu; }

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first unconvertible input instead of
// substituting, so no text is ever silently lost.
Converter OpenStrictConverter(Encoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(IcuName(encoding), &status));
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

// Where a strict conversion stopped: the offset in the input of the first
// unit that does not convert, and the units the converter reports as such.
template <typename In>
struct ConversionFailure {
    std::size_t offset = 0;
    std::array<In, 32> units{};
    std::size_t unitCount = 0;
};

// Converts all of `in` strictly, appending to `out` after its first
// `written` units and growing it as needed; `flush` ends the input (a
// streaming caller passes false until its last piece). Gives where it
// stopped, or nullopt when everything converted. `convert` and
// `invalidUnits` are ICU's ucnv_toUnicode/ucnv_getInvalidChars pair or its
// ucnv_fromUnicode/ucnv_getInvalidUChars mirror.
template <typename In, typename Out, typename Convert, typename InvalidUnits>
std::optional<ConversionFailure<In>> ConvertAll(UConverter* converter, std::basic_string_view<In> in,
                                                std::basic_string<Out>& out, std::size_t written, bool flush,
                                                Convert convert, InvalidUnits invalidUnits) {
    const In* source = in.data();
    const In* const sourceEnd = in.data() + in.size();
    while (true) {
        UErrorCode status = U_ZERO_ERROR;
        Out* target = out.data() + written;
        convert(converter, &target, out.data() + out.size(), &source, sourceEnd, nullptr, flush, &status);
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
        ConversionFailure<In> failure;
        int8_t invalidLength = static_cast<int8_t>(failure.units.size());
        UErrorCode ignored = U_ZERO_ERROR;
        invalidUnits(converter, failure.units.data(), &invalidLength, &ignored);
        failure.unitCount = U_SUCCESS(ignored) && invalidLength > 0 ? static_cast<std::size_t>(invalidLength) : 0;
        const auto consumed = static_cast<std::size_t>(source - in.data());
        failure.offset = consumed - std::min(consumed, failure.unitCount);
        return failure;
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
    const auto failure = ConvertAll(converter.get(), bytes, out, 0, true, ucnv_toUnicode, ucnv_getInvalidChars);
    if (failure) {
        return failure->offset;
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

// NUL bytes in text without a byte order mark: UTF-16 when they are the
// high bytes of at least half the byte pairs (formulas are mostly ASCII),
// all on one side; nothing for a text that is simply not text.
std::optional<Encoding> LooksLikeUtf16(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, 4096);
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\0') {
            ++(i % 2 == 0 ? even : odd);
        }
    }
    const std::size_t pairs = sample.size() / 2;
    if (odd >= 2 && odd * 2 >= pairs && even * 8 <= odd) {
        return Encoding::Utf16Le;
    }
    if (even >= 2 && even * 2 >= pairs && odd * 8 <= even) {
        return Encoding::Utf16Be;
    }
    return std::nullopt;
}

// The byte offset, in `encoding` after a mark of `markLength` bytes, of the
// character at `index` of `text`; only used to report an error.
std::size_t ByteOffset(std::u16string_view text, std::size_t index, Encoding encoding,
                       std::size_t markLength) {
    const std::u16string_view before = text.substr(0, index);
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        return markLength + 2 * index;
    }
    const auto encoded = EncodeText(before, encoding);
    const auto* bytes = std::get_if<std::string>(&encoded);
    return markLength + (bytes ? bytes->size() : index);
}

}  // namespace

std::string_view EncodingName(Encoding encoding) { return NamesOf(encoding).shown; }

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

std::string CodePointText(char32_t codePoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t rest = codePoint; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), kHex[rest & 0xF]);
    }
    return "U+" + digits;
}

std::optional<std::size_t> FirstControlCharacter(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool c0 = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        if (c0 || (c >= 0x7F && c <= 0x9F)) {
            return i;
        }
    }
    return std::nullopt;
}

namespace {

std::variant<DecodedText, CodecError> DecodeWithoutChecks(std::string_view bytes,
                                                          std::optional<Encoding> forced) {
    if (const std::optional<ByteOrderMark> mark = MarkOf(bytes)) {
        if (forced && *forced != mark->encoding) {
            return CodecError{"starts with a " + std::string(EncodingName(mark->encoding)) +
                              " byte order mark, but --encoding says " +
                              std::string(EncodingName(*forced))};
        }
        auto decoded = DecodeAs(mark->encoding, bytes.substr(mark->bytes.size()));
        if (auto* text = std::get_if<std::u16string>(&decoded)) {
            return DecodedText{std::move(*text), mark->encoding, true};
        }
        const std::optional<std::size_t> offset = std::get<std::optional<std::size_t>>(decoded);
        if (!offset) {
            return ConverterMissing(mark->encoding);
        }
        return CodecError{NotValid(mark->encoding, *offset + mark->bytes.size()) + " (it starts with a " +
                          std::string(EncodingName(mark->encoding)) + " byte order mark)"};
    }
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        if (const std::optional<Encoding> utf16 = LooksLikeUtf16(bytes)) {
            return CodecError{"looks like " + std::string(EncodingName(*utf16)) +
                              " without a byte order mark (a NUL byte at byte offset " +
                              std::to_string(nul) +
                              "); save it as UTF-8, or as UTF-16 with a byte order mark"};
        }
        return CodecError{"holds a NUL byte at byte offset " + std::to_string(nul) +
                          ", so it is not a text file"};
    }
    const Encoding first = forced.value_or(Encoding::Utf8);
    auto decoded = DecodeAs(first, bytes);
    if (auto* text = std::get_if<std::u16string>(&decoded)) {
        return DecodedText{std::move(*text), first, false};
    }
    const std::optional<std::size_t> firstOffset = std::get<std::optional<std::size_t>>(decoded);
    if (!firstOffset) {
        return ConverterMissing(first);
    }
    if (forced) {
        return CodecError{NotValid(first, *firstOffset)};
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

}  // namespace

std::variant<DecodedText, CodecError> DecodeText(std::string_view bytes,
                                                 std::optional<Encoding> forced) {
    auto decoded = DecodeWithoutChecks(bytes, forced);
    if (auto* text = std::get_if<DecodedText>(&decoded)) {
        if (const std::optional<std::size_t> control = FirstControlCharacter(text->text)) {
            const std::size_t markLength = text->byteOrderMark ? MarkBytes(text->encoding).size() : 0;
            return CodecError{"holds the control character " + CodePointText(text->text[*control]) +
                              " at byte offset " +
                              std::to_string(ByteOffset(text->text, *control, text->encoding, markLength)) +
                              ", so it is not a text file"};
        }
    }
    return decoded;
}

void TextEncoder::ConverterCloser::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

TextEncoder::TextEncoder(Encoding encoding, bool byteOrderMark)
    : converter_(OpenStrictConverter(encoding).release()),
      encoding_(encoding),
      markPending_(byteOrderMark) {}

TextEncoder::~TextEncoder() = default;
TextEncoder::TextEncoder(TextEncoder&&) noexcept = default;
TextEncoder& TextEncoder::operator=(TextEncoder&&) noexcept = default;

std::optional<CodecError> TextEncoder::EncodeUtf8(std::u16string_view text, bool last,
                                                   std::string& out) {
    const auto noForm = [this](char32_t codePoint) {
        failed_ = true;
        return CodecError{CodePointText(codePoint) + " has no UTF-8 form"};
    };
    std::size_t written = out.size();
    out.resize(written + 3 * text.size() + 4);
    char* const start = out.data();
    char* to = start + written;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Runs of ASCII, eight units at a time (GCC and Clang vectors).
        while (pendingLead_ == 0 && i + 8 <= text.size()) {
            using Units8 = std::uint16_t __attribute__((vector_size(16)));
            using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
            Units8 block;
            std::memcpy(&block, text.data() + i, sizeof block);
            std::uint64_t high[2];
            constexpr std::uint16_t kNotAscii = 0xFF80;
            const Units8 highBits = block & kNotAscii;
            std::memcpy(high, &highBits, sizeof high);
            if ((high[0] | high[1]) != 0) {
                break;
            }
            const Bytes8 bytes = __builtin_convertvector(block, Bytes8);
            std::memcpy(to, &bytes, sizeof bytes);
            to += 8;
            i += 8;
        }
        if (i == text.size()) {
            break;
        }
        const char16_t c = text[i];
        if (pendingLead_ != 0) {
            if (!U16_IS_TRAIL(c)) {
                out.resize(static_cast<std::size_t>(to - start));
                return noForm(pendingLead_);
            }
            const char32_t codePoint = U16_GET_SUPPLEMENTARY(pendingLead_, c);
            pendingLead_ = 0;
            *to++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *to++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *to++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (U16_IS_LEAD(c)) {
            pendingLead_ = c;
        } else if (U16_IS_TRAIL(c)) {
            out.resize(static_cast<std::size_t>(to - start));
            return noForm(c);
        } else {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(to - start));
    if (last && pendingLead_ != 0) {
        return noForm(pendingLead_);
    }
    return std::nullopt;
}

std::optional<CodecError> TextEncoder::Encode(std::u16string_view text, bool last, std::string& out) {
    if (failed_) {
        return CodecError{"the text could not be encoded"};
    }
    if (markPending_) {
        out += MarkBytes(encoding_);
        markPending_ = false;
    }
    if (encoding_ == Encoding::Utf8) {
        return EncodeUtf8(text, last, out);
    }
    if (!converter_) {
        return ConverterMissing(encoding_);
    }
    const std::size_t written = out.size();
    // At most four bytes for a character (two units) and three for a unit.
    out.resize(written + 3 * text.size() + 8);
    const auto failure =
        ConvertAll(converter_.get(), text, out, written, last, ucnv_fromUnicode, ucnv_getInvalidUChars);
    if (!failure) {
        return std::nullopt;
    }
    // The units ICU reports, which may have begun in an earlier piece.
    char32_t codePoint = failure->unitCount > 0 ? failure->units[0] : 0;
    if (U16_IS_LEAD(codePoint) && failure->unitCount > 1 && U16_IS_TRAIL(failure->units[1])) {
        codePoint = U16_GET_SUPPLEMENTARY(codePoint, failure->units[1]);
    }
    failed_ = true;
    return CodecError{CodePointText(codePoint) + " has no " + std::string(EncodingName(encoding_)) + " form"};
}

std::variant<std::string, CodecError> EncodeText(std::u16string_view text, Encoding encoding,
                                                 bool byteOrderMark) {
    const Converter converter = OpenStrictConverter(encoding);
    if (!converter) {
        return ConverterMissing(encoding);
    }
    const std::string_view prefix = byteOrderMark ? MarkBytes(encoding) : "";
    std::string out(prefix.size() + text.size() * 3 + 1, '\0');
    std::copy(prefix.begin(), prefix.end(), out.begin());
    const auto failure =
        ConvertAll(converter.get(), text, out, prefix.size(), true, ucnv_fromUnicode, ucnv_getInvalidUChars);
    if (!failure) {
        return out;
    }
    const std::size_t offset = failure->offset;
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
