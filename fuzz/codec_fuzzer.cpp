// Holds the project's decoders and encoders to ICU's own conversion of the
// whole input in one plain call: the same text or bytes, and the same place
// where a conversion stops, however the input is cut into pieces; and what
// converts one way converts back to what it came from.
//
// Decoding straight into the engine's text gives what the line-break bridge
// makes of the decoded text, and the same errors.
//
// The first byte picks the encoding, the second the size of the pieces;
// the rest is the bytes to decode, and, read as UTF-16 units, the text to
// encode.

#include "fuzz/fuzz_text.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using quillon::cli::Encoding;
using quillon::fuzz::Check;

struct Codec {
    Encoding encoding;
    const char* icuName;  // ICU's converter for it, named here on its own
};
constexpr std::array<Codec, 4> kCodecs{{
    {Encoding::Utf8, "UTF-8"},
    {Encoding::Gbk, "windows-936"},
    {Encoding::Utf16Le, "UTF-16LE"},
    {Encoding::Utf16Be, "UTF-16BE"},
}};

struct Closer {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

std::unique_ptr<UConverter, Closer> OpenStopping(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, Closer> converter(ucnv_open(name, &status));
    Check(U_SUCCESS(status), "ICU has the converter");
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    Check(U_SUCCESS(status), "ICU takes the stopping callbacks");
    return converter;
}

// What ICU makes of the whole input in one call: the output, or where the
// first unit that does not convert begins and that unit itself.
template <typename Out, typename In>
struct IcuOutcome {
    Out converted;
    std::optional<std::size_t> failedAt;
    In invalid;
};

IcuOutcome<std::u16string, std::string> IcuDecode(const char* name, std::string_view bytes) {
    const auto converter = OpenStopping(name);
    IcuOutcome<std::u16string, std::string> outcome;
    outcome.converted.resize(2 * bytes.size() + 16);
    char16_t* target = outcome.converted.data();
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, outcome.converted.data() + outcome.converted.size(), &source,
                   bytes.data() + bytes.size(), nullptr, true, &status);
    Check(status != U_BUFFER_OVERFLOW_ERROR, "room enough for ICU's decoding");
    outcome.converted.resize(static_cast<std::size_t>(target - outcome.converted.data()));
    if (U_FAILURE(status)) {
        char invalid[32];
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(converter.get(), invalid, &length, &ignored);
        outcome.failedAt = static_cast<std::size_t>(source - bytes.data()) - static_cast<std::size_t>(length);
        outcome.invalid.assign(invalid, static_cast<std::size_t>(length));
    }
    return outcome;
}

IcuOutcome<std::string, std::u16string> IcuEncode(const char* name, std::u16string_view text) {
    const auto converter = OpenStopping(name);
    IcuOutcome<std::string, std::u16string> outcome;
    outcome.converted.resize(4 * text.size() + 16);
    char* target = outcome.converted.data();
    const char16_t* source = text.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, outcome.converted.data() + outcome.converted.size(), &source,
                     text.data() + text.size(), nullptr, true, &status);
    Check(status != U_BUFFER_OVERFLOW_ERROR, "room enough for ICU's encoding");
    outcome.converted.resize(static_cast<std::size_t>(target - outcome.converted.data()));
    if (U_FAILURE(status)) {
        char16_t invalid[32];
        int8_t length = 32;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidUChars(converter.get(), invalid, &length, &ignored);
        outcome.failedAt = static_cast<std::size_t>(source - text.data()) - static_cast<std::size_t>(length);
        outcome.invalid.assign(invalid, static_cast<std::size_t>(length));
    }
    // ICU leaves some characters out without a word (default-ignorable ones
    // without a form): the first one it gives no bytes for, on its own, is
    // where a conversion that says so fails.
    for (std::size_t at = 0; at < outcome.failedAt.value_or(text.size());) {
        const std::size_t length = at + 1 < text.size() && U16_IS_LEAD(text[at]) && U16_IS_TRAIL(text[at + 1]) ? 2 : 1;
        char bytes[8];
        UErrorCode alone = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter.get());
        const int32_t written = ucnv_fromUChars(converter.get(), bytes, sizeof bytes, text.data() + at,
                                                static_cast<int32_t>(length), &alone);
        if (U_SUCCESS(alone) && written == 0) {
            outcome.failedAt = at;
            outcome.invalid.assign(text.substr(at, length));
            break;
        }
        at += length;
    }
    return outcome;
}

// The project's streaming decoder over pieces of `pieceSize` bytes.
std::variant<std::u16string, std::size_t> DecodeInPieces(Encoding encoding, std::string_view bytes,
                                                         std::size_t pieceSize) {
    quillon::cli::TextDecoder decoder(encoding);
    Check(decoder.Available(), "the project's decoder is there");
    std::u16string text;
    std::size_t at = 0;
    do {
        const std::string_view piece = bytes.substr(at, pieceSize);
        at += piece.size();
        if (const std::optional<std::size_t> failure = decoder.Decode(piece, at == bytes.size(), text)) {
            return *failure;
        }
    } while (at < bytes.size());
    return text;
}

// The project's streaming encoder over pieces of `pieceSize` units.
std::variant<std::string, std::string> EncodeInPieces(Encoding encoding, std::u16string_view text,
                                                      std::size_t pieceSize) {
    quillon::cli::TextEncoder encoder(encoding, false);
    std::string bytes;
    std::size_t at = 0;
    do {
        const std::u16string_view piece = text.substr(at, pieceSize);
        at += piece.size();
        if (const auto error = encoder.Encode(piece, at == text.size(), bytes)) {
            return std::variant<std::string, std::string>(std::in_place_index<1>, error->message);
        }
    } while (at < text.size());
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(bytes));
}

void CheckDecoding(const Codec& codec, std::string_view bytes, std::size_t pieceSize) {
    const auto icu = IcuDecode(codec.icuName, bytes);
    const auto ours = DecodeInPieces(codec.encoding, bytes, pieceSize);
    if (icu.failedAt) {
        // ICU's own place of failure, checked by what it gave before it.
        const auto before = EncodeInPieces(codec.encoding, icu.converted, pieceSize);
        Check(before.index() == 0 && std::get<0>(before) == bytes.substr(0, *icu.failedAt),
              "ICU's text before its failure is the bytes before it");
    }
    if (const auto* failedAt = std::get_if<std::size_t>(&ours)) {
        Check(icu.failedAt.has_value(), "the decoder fails only where ICU does");
        Check(*failedAt == *icu.failedAt, "the decoder fails at ICU's byte");
        return;
    }
    Check(!icu.failedAt, "the decoder fails where ICU does");
    const std::u16string& text = std::get<std::u16string>(ours);
    Check(text == icu.converted, "the decoder gives ICU's text");
    // The command line writes a result in its source's encoding: what a
    // file's bytes decode to must encode back to those bytes.
    const auto back = EncodeInPieces(codec.encoding, text, pieceSize);
    Check(back.index() == 0 && std::get<0>(back) == bytes, "decoded text encodes back to its bytes");
}

void CheckEncoding(const Codec& codec, std::u16string_view text, std::size_t pieceSize) {
    const auto icu = IcuEncode(codec.icuName, text);
    const auto ours = EncodeInPieces(codec.encoding, text, pieceSize);
    const auto whole = quillon::cli::EncodeText(text, codec.encoding);
    if (ours.index() == 1) {
        Check(icu.failedAt.has_value(), "the encoder fails only where ICU does");
        std::u16string_view invalid = icu.invalid;
        UChar32 first = invalid.empty() ? 0 : invalid[0];
        if (invalid.size() >= 2 && U16_IS_LEAD(invalid[0]) && U16_IS_TRAIL(invalid[1])) {
            first = U16_GET_SUPPLEMENTARY(invalid[0], invalid[1]);
        }
        const std::string named = quillon::cli::CodePointText(static_cast<char32_t>(first));
        Check(std::get<1>(ours).starts_with(named + " "), "the encoder names ICU's character");
        Check(std::holds_alternative<quillon::cli::CodecError>(whole) &&
                  std::get<quillon::cli::CodecError>(whole).message.starts_with(named + " on line "),
              "encoding the text whole names the same character");
        return;
    }
    Check(!icu.failedAt, "the encoder fails where ICU does");
    const std::string& bytes = std::get<0>(ours);
    Check(bytes == icu.converted, "the encoder gives ICU's bytes");
    Check(std::holds_alternative<std::string>(whole) && std::get<std::string>(whole) == bytes,
          "encoding the text whole gives the same bytes");
    const auto back = DecodeInPieces(codec.encoding, bytes, pieceSize);
    Check(back.index() == 0 && std::get<0>(back) == text, "encoded text decodes back to itself");
}

void CheckEngineText(std::string_view bytes, std::optional<Encoding> forced) {
    const auto plain = quillon::cli::DecodeText(bytes, forced);
    const auto engine = quillon::cli::DecodeEngineText(bytes, forced);
    Check(plain.index() == engine.index(), "the engine's text decodes where the text does");
    if (const auto* error = std::get_if<quillon::cli::CodecError>(&plain)) {
        Check(std::get<quillon::cli::CodecError>(engine).message == error->message,
              "the engine's text is refused in the same words");
        return;
    }
    const auto& text = std::get<quillon::cli::DecodedText>(plain);
    const auto& made = std::get<quillon::cli::DecodedText>(engine);
    Check(made.encoding == text.encoding && made.byteOrderMark == text.byteOrderMark,
          "the engine's text is read in the same encoding");
    Check(made.text == quillon::ToEngineText(text.text), "the engine's text is the bridge's");
    const quillon::LineBreakSurvey survey = quillon::SurveyLineBreaks(text.text);
    Check(made.engineBreaks && made.engineBreaks->any == survey.any && made.engineBreaks->uniform == survey.uniform &&
              made.engineBreaks->engineSize == survey.engineSize,
          "the engine's text comes with the bridge's survey");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const Codec& codec = kCodecs[data[0] % kCodecs.size()];
    const std::size_t pieceSize = std::size_t{data[1]} + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    CheckDecoding(codec, bytes, pieceSize);

    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    CheckEncoding(codec, text, pieceSize);

    // Detection and the checks around it take any bytes without a fault.
    CheckEngineText(bytes, std::nullopt);
    if (codec.encoding == Encoding::Utf8 || codec.encoding == Encoding::Gbk) {
        CheckEngineText(bytes, codec.encoding);
    }
    return 0;
}
