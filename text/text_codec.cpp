#include "text/text_codec.h"

#include "text/control_characters.h"
#include "text/direct_decoding.h"
#include "text/unit_blocks.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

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
Converter OpenStrictConverterByName(Encoding encoding) {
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

// The same as a copy of one opened once for each encoding and never used:
// copying costs a fraction of opening by name, and a run opens several.
Converter OpenStrictConverter(Encoding encoding) {
    static const std::array<Converter, 4> opened{
        OpenStrictConverterByName(Encoding::Utf8), OpenStrictConverterByName(Encoding::Gbk),
        OpenStrictConverterByName(Encoding::Utf16Le), OpenStrictConverterByName(Encoding::Utf16Be)};
    const UConverter* const original = opened[static_cast<std::size_t>(encoding)].get();
    if (original == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_clone(original, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

CodecError ConverterMissing(Encoding encoding) {
    return {"cannot be converted: the " + std::string(EncodingName(encoding)) +
            " converter is not available"};
}

// ICU's calls for one direction of conversion: bytes to UTF-16 (the
// ucnv_toUnicode family) or back (ucnv_fromUnicode), which mirror each
// other; and the most units out for one in.
template <typename In, typename Out, auto kConvert, auto kInvalidUnits, auto kPending, std::size_t kMostOut>
struct Direction {
    static void Convert(UConverter* converter, Out** target, const Out* targetEnd, const In** source,
                        const In* sourceEnd, bool flush, UErrorCode* status) {
        kConvert(converter, target, targetEnd, source, sourceEnd, nullptr, flush, status);
    }
    static void InvalidUnits(UConverter* converter, In* units, int8_t* length, UErrorCode* status) {
        kInvalidUnits(converter, units, length, status);
    }
    static bool Pending(const UConverter* converter) {
        UErrorCode status = U_ZERO_ERROR;
        return kPending(converter, &status) != 0;
    }
    static constexpr std::size_t kMostOutPerIn = kMostOut;
};

// A byte never gives more than one UTF-16 unit in these encodings (the
// conversion grows its output anyway should that ever change); a unit
// gives at most three bytes, and a pair four.
using IcuDecoding = Direction<char, char16_t, ucnv_toUnicode, ucnv_getInvalidChars, ucnv_toUCountPending, 1>;
using IcuEncoding = Direction<char16_t, char, ucnv_fromUnicode, ucnv_getInvalidUChars, ucnv_fromUCountPending, 3>;

std::size_t CopyAscii(const char* from, const char* end, char16_t* to) {
    return text::WidenAscii(from, end, to);
}

std::size_t CopyAscii(const char16_t* from, const char16_t* end, char* to) {
    return text::NarrowAscii(from, end, to);
}

// Where the next run of ASCII worth copying begins in `in` from `from` on:
// the first of the 64-byte blocks from there that holds only ASCII, or the
// end. What comes before goes to ICU: a call of ICU costs more than
// converting a few dozen units in it, and text with many characters
// beyond ASCII is converted faster by ICU in one piece.
template <typename Unit>
std::size_t NextAsciiRun(std::basic_string_view<Unit> in, std::size_t from) {
    constexpr std::size_t kUnits = 64 / sizeof(Unit);
    for (; from + kUnits <= in.size(); from += kUnits) {
        if (text::Find(in.substr(from, kUnits), 0, [](auto c) { return text::IsNotAscii(c); }) == kUnits) {
            return from;
        }
    }
    return in.size();
}

// Where a strict conversion stopped: how many units of the input it had
// taken, and the units that do not convert, which ICU reports and which
// may have begun in an earlier piece of a streamed text.
template <typename In>
struct ConversionFailure {
    std::size_t consumed = 0;
    std::array<In, 32> units{};
    std::size_t unitCount = 0;

    // The offset in this piece of the first unit that does not convert.
    std::size_t Offset() const { return consumed - std::min(consumed, unitCount); }
};

// Converts all of `in` strictly, appending to `out` after its first
// `written` units and growing it as needed; `flush` ends the input (a
// streaming caller passes false until its last piece). Gives where it
// stopped, or nullopt when everything converted.
//
// With `asciiAsIs` (the encoding writes ASCII as the same bytes, as ICU
// itself says: AsciiAsIs below), long ASCII runs are copied here while the
// converter holds no part of a character, and ICU converts the rest: a
// formula and its result are mostly ASCII, and copying them is many times
// faster than ICU's general loop. `holding` says whether ICU may hold part
// of a character from an earlier piece, and is kept up to date, so that a
// piece of ASCII costs no call of ICU at all.
template <typename In, typename Out>
std::optional<ConversionFailure<In>> ConvertAll(UConverter* converter, bool asciiAsIs, bool& holding,
                                                std::basic_string_view<In> in, std::basic_string<Out>& out,
                                                std::size_t written, bool flush) {
    using Icu = std::conditional_t<std::is_same_v<In, char>, IcuDecoding, IcuEncoding>;
    const In* source = in.data();
    const In* const end = in.data() + in.size();
    const auto makeRoom = [&](std::size_t units) {
        if (out.size() - written < units) {
            out.resize(written + units);
        }
    };
    // ICU converts [source, until); false when it stopped at a unit that
    // does not convert.
    const auto convert = [&](const In* until, bool flushHere) {
        makeRoom(Icu::kMostOutPerIn * static_cast<std::size_t>(until - source) + 8);
        while (true) {
            UErrorCode status = U_ZERO_ERROR;
            Out* target = out.data() + written;
            Icu::Convert(converter, &target, out.data() + out.size(), &source, until, flushHere, &status);
            written = static_cast<std::size_t>(target - out.data());
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                out.resize(out.size() * 2);
                continue;
            }
            holding = !flushHere && Icu::Pending(converter);
            return U_SUCCESS(status);
        }
    };
    const auto failed = [&] {
        out.resize(written);
        ConversionFailure<In> failure;
        int8_t invalidLength = static_cast<int8_t>(failure.units.size());
        UErrorCode ignored = U_ZERO_ERROR;
        Icu::InvalidUnits(converter, failure.units.data(), &invalidLength, &ignored);
        failure.unitCount = U_SUCCESS(ignored) && invalidLength > 0 ? static_cast<std::size_t>(invalidLength) : 0;
        failure.consumed = static_cast<std::size_t>(source - in.data());
        return failure;
    };
    if (!asciiAsIs) {
        if (!convert(end, flush)) {
            return failed();
        }
        out.resize(written);
        return std::nullopt;
    }
    while (source != end) {
        if (!holding) {
            makeRoom(static_cast<std::size_t>(end - source));
            const std::size_t copied = CopyAscii(source, end, out.data() + written);
            source += copied;
            written += copied;
            if (source == end) {
                break;
            }
        }
        const In* const until = in.data() + NextAsciiRun(in, static_cast<std::size_t>(source - in.data()));
        if (!convert(until, flush && until == end)) {
            return failed();
        }
        // A character begun before `until` that goes on after it: ICU takes
        // the units one by one until it is complete (or does not convert).
        while (source != end && holding) {
            if (!convert(source + 1, flush && source + 1 == end)) {
                return failed();
            }
        }
    }
    // What ICU still holds at the end: an incomplete character is an error.
    if (flush && holding && !convert(end, true)) {
        return failed();
    }
    out.resize(written);
    return std::nullopt;
}

// Whether ICU's converter for `encoding` writes every ASCII character as
// the one byte of the same value and reads it back so, with no state that
// a byte could change: then ConvertAll may copy ASCII itself. Asked of ICU
// once per encoding.
bool FindAsciiAsIs(Encoding encoding) {
    const Converter converter = OpenStrictConverter(encoding);
    if (!converter) {
        return false;
    }
    switch (ucnv_getType(converter.get())) {
        case UCNV_UTF8:
        case UCNV_SBCS:
        case UCNV_DBCS:
        case UCNV_MBCS:
        case UCNV_US_ASCII:
        case UCNV_LATIN_1:
            break;
        default:
            return false;
    }
    std::string bytes(0x80, '\0');
    std::u16string units(0x80, u'\0');
    for (std::size_t c = 0; c < 0x80; ++c) {
        bytes[c] = static_cast<char>(c);
        units[c] = static_cast<char16_t>(c);
    }
    std::u16string decoded;
    std::string encoded;
    bool holding = false;
    return !ConvertAll(converter.get(), false, holding, std::string_view(bytes), decoded, 0, true) &&
           !ConvertAll(converter.get(), false, holding, std::u16string_view(units), encoded, 0, true) &&
           decoded == units && encoded == bytes;
}

bool AsciiAsIs(Encoding encoding) {
    static const std::array<bool, 4> known{FindAsciiAsIs(Encoding::Utf8), FindAsciiAsIs(Encoding::Gbk),
                                           FindAsciiAsIs(Encoding::Utf16Le), FindAsciiAsIs(Encoding::Utf16Be)};
    return known[static_cast<std::size_t>(encoding)];
}

// The characters that ICU leaves out of `encoding`'s bytes without a word,
// stop callback or not: default-ignorable ones without a form there (the
// soft hyphen, zero-width spaces, U+FEFF in GBK). Empty for UTF-8 and
// UTF-16, which hold every character.
struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};
using CharacterSet = std::unique_ptr<USet, SetCloser>;

CharacterSet FindSkipped(Encoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    CharacterSet skipped(uset_openEmpty());
    uset_applyIntPropertyValue(skipped.get(), UCHAR_DEFAULT_IGNORABLE_CODE_POINT, 1, &status);
    const CharacterSet mapped(uset_openEmpty());
    if (const Converter converter = OpenStrictConverter(encoding)) {
        ucnv_getUnicodeSet(converter.get(), mapped.get(), UCNV_ROUNDTRIP_SET, &status);
    }
    uset_removeAll(skipped.get(), mapped.get());
    uset_freeze(skipped.get());
    return skipped;
}

const USet* Skipped(Encoding encoding) {
    static const std::array<CharacterSet, 4> known{FindSkipped(Encoding::Utf8), FindSkipped(Encoding::Gbk),
                                                   FindSkipped(Encoding::Utf16Le), FindSkipped(Encoding::Utf16Be)};
    return known[static_cast<std::size_t>(encoding)].get();
}

// Where the first character of `skipped` begins in `text`, or its size.
// They are all beyond ASCII, so only the runs of other units go to ICU's
// span: a result can be millions of units, nearly all ASCII.
std::size_t FirstSkipped(const USet* skipped, std::u16string_view text) {
    const auto notAscii = [](auto c) { return text::IsNotAscii(c); };
    const auto ascii = [](auto c) { return text::IsAscii(c); };
    for (std::size_t at = text::FindUnit(text, 0, notAscii); at < text.size();) {
        const std::size_t runEnd = text::FindUnit(text, at, ascii);
        const auto span = static_cast<std::size_t>(
            uset_span(skipped, text.data() + at, static_cast<int32_t>(runEnd - at), USET_SPAN_NOT_CONTAINED));
        if (at + span < runEnd) {
            return at + span;
        }
        at = text::FindUnit(text, runEnd, notAscii);
    }
    return text.size();
}

// ConvertAll for text to bytes, where a character ICU would leave out
// fails as one without a form: `leadBefore` is a lead surrogate that ended
// the piece before, whose pair may be such a character.
std::optional<ConversionFailure<char16_t>> EncodeAll(UConverter* converter, Encoding encoding, bool& holding,
                                                     char16_t leadBefore, std::u16string_view text,
                                                     std::string& out, bool flush) {
    const USet* skipped = Skipped(encoding);
    std::size_t until = text.size();
    ConversionFailure<char16_t> left;
    if (!uset_isEmpty(skipped)) {
        if (leadBefore != 0 && !text.empty() && U16_IS_TRAIL(text[0]) &&
            uset_contains(skipped, U16_GET_SUPPLEMENTARY(leadBefore, text[0]))) {
            until = 0;
            left.units = {leadBefore, text[0]};
            left.unitCount = 2;
            left.consumed = 1;
        } else {
            until = FirstSkipped(skipped, text);
            if (until < text.size()) {
                const bool pair = until + 1 < text.size() && U16_IS_LEAD(text[until]) && U16_IS_TRAIL(text[until + 1]);
                left.unitCount = pair ? 2 : 1;
                std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(until), left.unitCount, left.units.begin());
                left.consumed = until + left.unitCount;
                // Lead surrogates just before it have no pair, and the first
                // of them fails first, as ICU would find; ICU says nothing
                // of one that ends the text it is given before the end.
                while (until > 0 && U16_IS_LEAD(text[until - 1])) {
                    --until;
                    left.units[0] = text[until];
                    left.unitCount = 1;
                    left.consumed = until + 1;
                }
                if (until == 0 && leadBefore != 0) {
                    left.units[0] = leadBefore;
                    left.unitCount = 1;
                    left.consumed = 0;
                }
            }
        }
    }
    const bool whole = until == text.size();
    if (auto failure = ConvertAll(converter, AsciiAsIs(encoding), holding, text.substr(0, until), out, out.size(),
                                  flush && whole)) {
        return failure;
    }
    if (whole) {
        return std::nullopt;
    }
    return left;
}

// The character that `units` begin with, as an error names it: a surrogate
// pair is one code point, any other unit stands for itself.
char32_t FirstCodePoint(std::u16string_view units) {
    if (units.empty()) {
        return 0;
    }
    if (units.size() >= 2 && U16_IS_LEAD(units[0]) && U16_IS_TRAIL(units[1])) {
        return U16_GET_SUPPLEMENTARY(units[0], units[1]);
    }
    return units[0];
}

// Code page 936 as ICU's strict converter decodes it, asked once the
// process has decoded enough GBK that the table pays for itself: it costs
// about what ICU takes for some tens of thousands of Chinese characters,
// more than a single file of usual size holds. Null until then.
const text::GbkTable* GbkCharactersOnceWorthIt(std::size_t bytes) {
    constexpr std::size_t kWorthATable = 64 * 1024;
    static std::atomic<std::size_t> decoded{0};
    if (decoded.fetch_add(bytes, std::memory_order_relaxed) + bytes < kWorthATable) {
        return nullptr;
    }
    static const text::GbkTable table = text::BuildGbkTable(OpenStrictConverter(Encoding::Gbk).get());
    return &table;
}

// Writes to `out`, from its end on, what decodes of `bytes` without a
// call of ICU's converter (text/direct_decoding.h): how many bytes that
// took and units it wrote, and whether a control character was among
// them. `out` is left grown by a unit for every byte, room enough for the
// rest too, which its caller cuts to what was written. With `engine`, the
// line breaks are made CR LF on the way and counted there, in room grown
// as they need it.
text::DirectDecoding DecodeDirectly(Encoding encoding, std::string_view bytes, std::u16string& out,
                                    LineBreakCounts* engine) {
    const text::GbkTable* const gbk = encoding == Encoding::Gbk ? GbkCharactersOnceWorthIt(bytes.size()) : nullptr;
    if (encoding != Encoding::Utf8 && gbk == nullptr) {
        return {};
    }
    const std::size_t start = out.size();
    const auto decode = [&](std::string_view rest, char16_t* to, text::EngineTextOut* engineOut) {
        return gbk == nullptr ? text::DecodeUtf8Directly(rest, to, engineOut)
                              : text::DecodeGbkDirectly(rest, to, *gbk, engineOut);
    };
    if (engine == nullptr) {
        out.resize(start + bytes.size());
        return decode(bytes, out.data() + start, nullptr);
    }
    // An eighth more than the bytes: lines of eight bytes and more.
    out.resize(start + bytes.size() + bytes.size() / 8);
    text::DirectDecoding total;
    text::EngineTextOut engineOut;
    while (true) {
        const std::size_t written = start + total.written;
        engineOut.room = out.size() - written;
        const text::DirectDecoding part = decode(bytes.substr(total.consumed), out.data() + written, &engineOut);
        total.consumed += part.consumed;
        total.written += part.written;
        total.control = total.control || part.control;
        if (!part.full) {
            break;
        }
        out.resize(out.size() + (bytes.size() - total.consumed) + out.size() / 2);
    }
    *engine += engineOut.breaks;
    return total;
}

// The decoded text, or the offset of the first byte that does not decode
// (nullopt when the converter itself is missing).
using DecodeOutcome = std::variant<std::u16string, std::optional<std::size_t>>;

// `mayHoldControls` is set as TextDecoder::MayHoldControlCharacters says;
// with `engine`, the text is the engine's, its breaks counted there.
DecodeOutcome DecodeAs(Encoding encoding, std::string_view bytes, bool* mayHoldControls = nullptr,
                       LineBreakCounts* engine = nullptr) {
    TextDecoder decoder(encoding);
    if (!decoder.Available()) {
        return std::nullopt;
    }
    std::u16string out;
    // Room for the line-break bridge to make LF CR LF in place
    // (MoveToEngineText) in lines of eight bytes and more; what is only
    // reserved costs nothing, and a text with shorter lines is copied.
    if (encoding == Encoding::Utf8 || encoding == Encoding::Gbk) {
        out.reserve(bytes.size() + bytes.size() / 8);
    }
    // Counted apart, as a reading that fails counts for nothing.
    LineBreakCounts breaks;
    if (const std::optional<std::size_t> offset = decoder.Decode(bytes, true, out, engine ? &breaks : nullptr)) {
        return *offset;
    }
    if (engine != nullptr) {
        *engine = breaks;
    }
    if (mayHoldControls != nullptr) {
        *mayHoldControls = decoder.MayHoldControlCharacters();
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

// What a UTF-8 reading finds in bytes that are not valid UTF-8: the
// well-formed characters of three or four bytes (every Chinese character
// is one) and the ill-formed spots, each maximal run ICU would replace by
// one U+FFFD. GBK text forms such a character only now and then by chance,
// among many more ill-formed spots; UTF-8 text with a stray byte has few.
struct Utf8Evidence {
    std::size_t longCharacters = 0;
    std::size_t illFormed = 0;
};

Utf8Evidence WeighAsUtf8(std::string_view bytes) {
    Utf8Evidence evidence;
    const auto* units = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    // ASCII bytes are characters of their own, and are skipped in blocks.
    const auto skipAscii = [&](std::int64_t at) {
        return static_cast<std::int64_t>(
            text::FindByte(bytes, static_cast<std::size_t>(at), [](auto c) { return text::IsNotAscii(c); }));
    };
    for (std::int64_t at = skipAscii(0); at < length;) {
        const std::int64_t start = at;
        UChar32 c = 0;
        U8_NEXT(units, at, length, c);
        if (c < 0) {
            ++evidence.illFormed;
        } else if (at - start >= 3) {
            ++evidence.longCharacters;
        }
        if (at < length && units[at] < 0x80) {
            at = skipAscii(at);
        }
    }
    return evidence;
}

// Whether the bytes hold a well-formed UTF-8 character of three or four
// bytes. Only a lead byte with a trail byte behind it can begin one, a
// pair that GBK text holds far less often than either byte: the blocks are
// looked at for such pairs, and only those are asked of ICU's macro.
bool HoldsLongUtf8Character(std::string_view bytes) {
    const auto* units = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    const auto isLongLead = [](auto c) { return (c >= 0xE0) & (c <= 0xF4); };
    const auto isTrail = [](auto c) { return (c & 0xC0) == 0x80; };
    const auto longAt = [&](std::size_t at) {
        if (!isLongLead(units[at])) {
            return false;
        }
        auto next = static_cast<std::int64_t>(at);
        UChar32 c = 0;
        U8_NEXT(units, next, length, c);
        return c >= 0;
    };
    const auto pairsAt = [&](std::size_t at) {
        return isLongLead(text::Load<text::Bytes16>(units + at)) & isTrail(text::Load<text::Bytes16>(units + at + 1));
    };
    // Four blocks a step, as the test of one costs less than the step.
    std::size_t at = 0;
    for (; at + 64 < bytes.size(); at += 64) {
        if (text::AnyLane(pairsAt(at) | pairsAt(at + 16) | pairsAt(at + 32) | pairsAt(at + 48))) {
            for (std::size_t lane = 0; lane < 64; ++lane) {
                if (longAt(at + lane)) {
                    return true;
                }
            }
        }
    }
    for (; at < bytes.size(); ++at) {
        if (longAt(at)) {
            return true;
        }
    }
    return false;
}

std::size_t CountAscii(std::u16string_view text) {
    return text::CountUnits(text, [](auto c) { return text::IsAscii(c); });
}

std::size_t CountAscii(std::string_view bytes) {
    return text::CountBytes(bytes, [](auto c) { return text::IsAscii(c); });
}

// Whether the first character beyond ASCII of `bytes`, looked for in
// their first 4 KiB only, is ill-formed as UTF-8 (or cut off by their
// end), so that a UTF-8 reading fails there.
bool FailsAsUtf8AtOnce(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, 4096);
    const std::size_t first = text::FindByte(start, 0, [](auto c) { return text::IsNotAscii(c); });
    if (first == start.size()) {
        return false;
    }
    auto at = static_cast<std::int64_t>(first);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(bytes.data()), at, static_cast<std::int64_t>(bytes.size()), c);
    return c < 0;
}

// Whether bytes that are not valid UTF-8 but decode as GBK to `asGbk` are
// more likely UTF-8 with a few stray bytes: they hold UTF-8 characters of
// three or four bytes, and either those are at least as many as the
// ill-formed spots, or the GBK reading takes an ASCII byte into a two-byte
// character (ICU gives every other ASCII byte back as itself). That second
// reading of a UTF-8 file would move the braces, letters and brackets that
// hold its statements apart.
// `asGbk` may be the engine's text, its breaks counted in `breaks`: each
// lone CR or LF gained an ASCII unit there, and each separator became two.
bool LooksLikeBrokenUtf8(std::string_view bytes, std::u16string_view asGbk, const LineBreakCounts* breaks) {
    if (!HoldsLongUtf8Character(bytes)) {
        return false;
    }
    const Utf8Evidence evidence = WeighAsUtf8(bytes);
    const auto asciiInGbk = [&] {
        const std::size_t ascii = CountAscii(asGbk);
        return breaks == nullptr ? ascii : ascii - breaks->cr - breaks->lf - 2 * breaks->separators;
    };
    return evidence.longCharacters > 0 &&
           (evidence.longCharacters >= evidence.illFormed || asciiInGbk() != CountAscii(bytes));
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
    const std::size_t found = text::FindUnit(text, 0, [](auto c) { return text::IsControlUnit(c); });
    if (found == text.size()) {
        return std::nullopt;
    }
    return found;
}

namespace {

// `mayHoldControls` stays true unless the decoding found the text free of
// control characters on its way. With `engine`, the text is the engine's,
// its breaks counted there.
std::variant<DecodedText, CodecError> DecodeWithoutChecks(std::string_view bytes, std::optional<Encoding> forced,
                                                          bool& mayHoldControls, LineBreakCounts* engine) {
    if (const std::optional<ByteOrderMark> mark = MarkOf(bytes)) {
        if (forced && *forced != mark->encoding) {
            return CodecError{"starts with a " + std::string(EncodingName(mark->encoding)) +
                              " byte order mark, but --encoding says " +
                              std::string(EncodingName(*forced))};
        }
        auto decoded = DecodeAs(mark->encoding, bytes.substr(mark->bytes.size()), &mayHoldControls, engine);
        if (auto* text = std::get_if<std::u16string>(&decoded)) {
            return DecodedText{std::move(*text), mark->encoding, true, std::nullopt};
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
    // Where the UTF-8 reading fails: found by decoding, unless the first
    // character beyond ASCII is not UTF-8, as in nearly all GBK text; the
    // offset is then only looked for when a message needs it.
    std::optional<std::optional<std::size_t>> firstOffset;
    if (forced || !FailsAsUtf8AtOnce(bytes)) {
        auto decoded = DecodeAs(first, bytes, &mayHoldControls, engine);
        if (auto* text = std::get_if<std::u16string>(&decoded)) {
            return DecodedText{std::move(*text), first, false, std::nullopt};
        }
        firstOffset = std::get<std::optional<std::size_t>>(decoded);
    }
    const auto utf8Offset = [&] {
        if (!firstOffset) {
            firstOffset = std::get<std::optional<std::size_t>>(DecodeAs(Encoding::Utf8, bytes));
        }
        return *firstOffset;
    };
    if (firstOffset && !*firstOffset) {
        return ConverterMissing(first);
    }
    if (forced) {
        return CodecError{NotValid(first, **firstOffset)};
    }
    auto asGbk = DecodeAs(Encoding::Gbk, bytes, &mayHoldControls, engine);
    if (auto* text = std::get_if<std::u16string>(&asGbk)) {
        if (LooksLikeBrokenUtf8(bytes, *text, engine)) {
            if (!utf8Offset()) {
                return ConverterMissing(Encoding::Utf8);
            }
            return CodecError{NotValid(Encoding::Utf8, *utf8Offset()) +
                              " but holds UTF-8 characters, so it is not taken for GBK; pass "
                              "--encoding gbk if it is GBK"};
        }
        return DecodedText{std::move(*text), Encoding::Gbk, false, std::nullopt};
    }
    const std::optional<std::size_t> gbkOffset = std::get<std::optional<std::size_t>>(asGbk);
    if (!gbkOffset) {
        return ConverterMissing(Encoding::Gbk);
    }
    if (!utf8Offset()) {
        return ConverterMissing(Encoding::Utf8);
    }
    return CodecError{"is neither valid UTF-8 (byte offset " + std::to_string(*utf8Offset()) +
                      ") nor valid GBK (byte offset " + std::to_string(*gbkOffset) + ")"};
}

}  // namespace

std::variant<DecodedText, CodecError> DecodeText(std::string_view bytes,
                                                 std::optional<Encoding> forced) {
    bool mayHoldControls = true;
    auto decoded = DecodeWithoutChecks(bytes, forced, mayHoldControls, nullptr);
    if (auto* text = std::get_if<DecodedText>(&decoded); text && mayHoldControls) {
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

std::variant<DecodedText, CodecError> DecodeEngineText(std::string_view bytes, std::optional<Encoding> forced) {
    bool mayHoldControls = true;
    LineBreakCounts breaks;
    auto decoded = DecodeWithoutChecks(bytes, forced, mayHoldControls, &breaks);
    if (auto* text = std::get_if<DecodedText>(&decoded)) {
        // The message names the character's place in the text as it was.
        if (mayHoldControls && FirstControlCharacter(text->text)) {
            return DecodeText(bytes, forced);
        }
        text->engineBreaks = SurveyOf(breaks, text->text.size() - EngineTextGrowth(breaks));
    }
    return decoded;
}

void TextEncoder::ConverterCloser::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

TextEncoder::TextEncoder(Encoding encoding, bool byteOrderMark)
    : converter_(OpenStrictConverter(encoding).release()),
      encoding_(encoding),
      asciiAsIs_(AsciiAsIs(encoding)),
      markPending_(byteOrderMark) {}

TextEncoder::~TextEncoder() = default;
TextEncoder::TextEncoder(TextEncoder&&) noexcept = default;
TextEncoder& TextEncoder::operator=(TextEncoder&&) noexcept = default;

std::optional<CodecError> TextEncoder::Encode(std::u16string_view text, bool last, std::string& out) {
    if (failed_) {
        return CodecError{"the text could not be encoded"};
    }
    if (markPending_) {
        out += MarkBytes(encoding_);
        markPending_ = false;
    }
    if (!converter_) {
        return ConverterMissing(encoding_);
    }
    const auto failure = EncodeAll(converter_.get(), encoding_, holding_, leadBefore_, text, out, last);
    if (!failure) {
        leadBefore_ = !last && !text.empty() && U16_IS_LEAD(text.back()) ? text.back() : 0;
        return std::nullopt;
    }
    failed_ = true;
    const std::u16string_view units(failure->units.data(), failure->unitCount);
    return CodecError{CodePointText(FirstCodePoint(units)) + " has no " + std::string(EncodingName(encoding_)) +
                      " form"};
}

void TextDecoder::ConverterCloser::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

TextDecoder::TextDecoder(Encoding encoding)
    : converter_(OpenStrictConverter(encoding).release()), encoding_(encoding), asciiAsIs_(AsciiAsIs(encoding)) {}

TextDecoder::~TextDecoder() = default;
TextDecoder::TextDecoder(TextDecoder&&) noexcept = default;
TextDecoder& TextDecoder::operator=(TextDecoder&&) noexcept = default;

std::optional<std::size_t> TextDecoder::Decode(std::string_view piece, bool last, std::u16string& out,
                                               LineBreakCounts* engine) {
    if (failure_ || !converter_) {
        return failure_.value_or(0);
    }
    if (decoded_ == 0 && !holding_) {
        mayHoldControls_ = false;  // a new text
    }
    // While ICU holds nothing, what decodes directly is taken first; ICU
    // goes on from the first byte that does not, writing behind it in the
    // room that decoding left, and cuts `out` to what it holds.
    const std::size_t start = out.size();
    const text::DirectDecoding decodedDirectly =
        holding_ ? text::DirectDecoding{} : DecodeDirectly(encoding_, piece, out, engine);
    const std::size_t direct = decodedDirectly.consumed;
    mayHoldControls_ = mayHoldControls_ || decodedDirectly.control || direct < piece.size();
    const std::string_view bytes = piece.substr(direct);
    UErrorCode status = U_ZERO_ERROR;
    const std::size_t held =
        holding_ ? static_cast<std::size_t>(std::max(0, ucnv_toUCountPending(converter_.get(), &status))) : 0;
    const auto failure =
        ConvertAll(converter_.get(), asciiAsIs_, holding_, bytes, out, start + decodedDirectly.written, last);
    if (failure) {
        // Where a character that began in an earlier piece fails, ICU's
        // count of what it took no longer adds up (UTF-16 drops a unit it
        // read past); decoding the held bytes and this piece afresh in one
        // call finds the first bad byte exactly. Nothing after the bytes
        // ICU stopped at, and a few to spare, can move that byte.
        const std::size_t upTo = std::min(bytes.size(), failure->consumed + 4);
        const bool wholePiece = upTo == bytes.size();
        const std::size_t heldBytes = std::min(held, recentSize_);
        std::string again(recent_.data() + recentSize_ - heldBytes, heldBytes);
        again += bytes.substr(0, upTo);
        const Converter fresh = OpenStrictConverter(encoding_);
        std::u16string ignored;
        bool freshHolding = false;
        const auto found =
            ConvertAll(fresh.get(), false, freshHolding, std::string_view(again), ignored, 0, last && wholePiece);
        const std::size_t inPiece = found ? found->Offset() : again.size();
        failure_ = decoded_ + direct + inPiece - std::min(decoded_ + direct + inPiece, heldBytes);
        return failure_;
    }
    // What ICU decoded behind the direct decoding still has its breaks.
    if (engine != nullptr) {
        MakeEngineTextFrom(out, start + decodedDirectly.written, *engine);
    }
    for (const char byte : piece.substr(piece.size() - std::min(piece.size(), recent_.size()))) {
        if (recentSize_ == recent_.size()) {
            std::copy(recent_.begin() + 1, recent_.end(), recent_.begin());
            --recentSize_;
        }
        recent_[recentSize_++] = byte;
    }
    decoded_ = last ? 0 : decoded_ + piece.size();
    if (last) {
        recentSize_ = 0;
    }
    return std::nullopt;
}

std::variant<std::string, CodecError> EncodeText(std::u16string_view text, Encoding encoding,
                                                 bool byteOrderMark) {
    const Converter converter = OpenStrictConverter(encoding);
    if (!converter) {
        return ConverterMissing(encoding);
    }
    std::string out(byteOrderMark ? MarkBytes(encoding) : "");
    bool holding = false;
    const auto failure = EncodeAll(converter.get(), encoding, holding, 0, text, out, true);
    if (!failure) {
        return out;
    }
    const std::u16string_view units(failure->units.data(), failure->unitCount);
    return CodecError{CodePointText(FirstCodePoint(units)) + " on line " +
                      std::to_string(LineAt(text, failure->Offset())) + " has no " +
                      std::string(EncodingName(encoding)) + " form"};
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

std::string Utf8OrQuestionMark(std::u16string_view text) { return Utf16ToUtf8(text).value_or("?"); }

}  // namespace quillon::cli
