#pragma once
// Decoding GBK and UTF-8 without a call of ICU's converter per character:
// ASCII is copied in blocks, UTF-8 of two and three bytes is put together
// with ICU's own validity macros, and GBK goes through a table that ICU's
// converter fills once. Anything else stops the decoding where it is, for
// ICU to take on from there: errors are always found and told by ICU.

#include "text/text_bridge.h"

#include <array>
#include <cstddef>
#include <string_view>

struct UConverter;

namespace quillon::text {

// Every character of code page 936 that is one UTF-16 unit, as ICU's strict
// converter decodes it on its own; 0 where ICU gives anything else (no
// character, an error, more than one unit) and for a control character or
// a line-break unit, so that the direct decoding never writes one beyond
// ASCII. A byte that
// is no character on its own but leads pairs has 0 as a single.
struct GbkTable {
    std::array<char16_t, 0x80> singles{};            // bytes 0x80..0xFF
    std::array<char16_t, 0x7E * 0x100> pairs{};       // lead 0x81..0xFE, any trail
};

// Fills the table by asking `strict` (a windows-936 converter that stops at
// the first error); an empty table (all 0) when `strict` is null.
GbkTable BuildGbkTable(UConverter* strict);

// How far a direct decoding got: the bytes it took, the units it wrote,
// whether one of them is a control character (text/control_characters.h),
// and whether it stopped for want of room (EngineTextOut).
struct DirectDecoding {
    std::size_t consumed = 0;
    std::size_t written = 0;
    bool control = false;
    bool full = false;
};

// A decoding that writes the engine's text straight away: every line break
// CR LF, as the one bridge makes it (text/text_bridge.h), and counted in
// `breaks`. `room` is the units there are at `to`, at least one per byte;
// the decoding stops before a break that would not fit, with `full` set,
// and goes on where it stopped once there is more. The bytes given never
// begin with the LF of a CR LF (a text's start, or where it stopped).
struct EngineTextOut {
    std::size_t room = 0;
    LineBreakCounts breaks;
};

// Decode `bytes` from the start into `to`, which has room for one unit per
// byte, and stop before the first character they cannot take on their own
// (an error, a character cut off by the end, a UTF-8 form of four bytes, a
// GBK character missing from the table). Both encodings are stateless, so
// ICU's converter goes on from there as though it had read all of it.
// With `engine`, as EngineTextOut says.
DirectDecoding DecodeUtf8Directly(std::string_view bytes, char16_t* to, EngineTextOut* engine = nullptr);
DirectDecoding DecodeGbkDirectly(std::string_view bytes, char16_t* to, const GbkTable& table,
                                 EngineTextOut* engine = nullptr);

}  // namespace quillon::text
