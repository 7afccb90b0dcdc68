#include "text/direct_decoding.h"

#include "text/control_characters.h"
#include "text/unit_blocks.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillon::text {
namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;

std::size_t PairIndex(unsigned lead, unsigned trail) { return (lead - kFirstLead) * 0x100 + trail; }

// What `strict` makes of `bytes` alone: one unit, or 0.
char16_t DecodeAlone(UConverter* strict, std::string_view bytes) {
    char16_t units[4];
    char16_t* target = units;
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(strict);
    ucnv_toUnicode(strict, &target, units + 4, &source, bytes.data() + bytes.size(), nullptr, true, &status);
    return U_SUCCESS(status) && target - units == 1 ? units[0] : 0;
}

// The trail bytes of code page 936; pairs with any other are left to ICU,
// and asking for them would cost a call of ICU for every one of them.
bool IsTrail(unsigned byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// Every lead byte with every trail byte as one text, decoded in as few calls
// as the errors in it allow: each unit ICU writes carries the offset of the
// bytes it came from, and a pair counts when exactly one unit comes from it
// and none from its second byte alone.
void FillPairs(UConverter* strict, GbkTable& table) {
    std::vector<std::size_t> indexes;  // each pair's place in the table
    indexes.reserve(table.pairs.size());
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            if (IsTrail(trail)) {
                indexes.push_back(PairIndex(lead, trail));
            }
        }
    }
    std::string bytes(2 * indexes.size(), '\0');
    for (std::size_t pair = 0; pair < indexes.size(); ++pair) {
        bytes[2 * pair] = static_cast<char>(kFirstLead + indexes[pair] / 0x100);
        bytes[2 * pair + 1] = static_cast<char>(indexes[pair] % 0x100);
    }
    std::vector<char16_t> units(bytes.size());
    std::vector<int32_t> offsets(bytes.size());
    std::vector<std::uint8_t> fromByte(bytes.size(), 0);  // units that came from each byte
    std::vector<char16_t> unitOf(bytes.size() / 2, 0);
    for (std::size_t start = 0; start < bytes.size();) {
        char16_t* target = units.data();
        const char* source = bytes.data() + start;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(strict);
        ucnv_toUnicode(strict, &target, units.data() + units.size(), &source, bytes.data() + bytes.size(),
                       offsets.data(), true, &status);
        for (std::ptrdiff_t i = 0; i < target - units.data(); ++i) {
            const std::size_t at = start + static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]);
            fromByte[at] = static_cast<std::uint8_t>(std::min(2, fromByte[at] + 1));
            unitOf[at / 2] = units[static_cast<std::size_t>(i)];
        }
        if (U_SUCCESS(status)) {
            break;
        }
        // Where ICU stopped: the pair that holds the first byte it refused
        // counts for nothing, and the next pair starts afresh.
        char invalid[32];
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(strict, invalid, &length, &ignored);
        const std::size_t stopped = static_cast<std::size_t>(source - bytes.data());
        const std::size_t refused = stopped - std::min<std::size_t>(stopped, U_SUCCESS(ignored) ? length : 0);
        fromByte[refused / 2 * 2] = 2;
        start = refused / 2 * 2 + 2;
    }
    for (std::size_t pair = 0; pair < unitOf.size(); ++pair) {
        if (fromByte[2 * pair] == 1 && fromByte[2 * pair + 1] == 0 && !IsControlUnit(unitOf[pair]) &&
            !IsLineBreakUnit(unitOf[pair])) {
            table.pairs[indexes[pair]] = unitOf[pair];
        }
    }
}

}  // namespace

GbkTable BuildGbkTable(UConverter* strict) {
    GbkTable table;
    if (strict == nullptr) {
        return table;
    }
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const char single = static_cast<char>(byte);
        const char16_t unit = DecodeAlone(strict, std::string_view(&single, 1));
        table.singles[byte - 0x80] = IsControlUnit(unit) || IsLineBreakUnit(unit) ? 0 : unit;
    }
    FillPairs(strict, table);
    ucnv_resetToUnicode(strict);
    return table;
}

namespace {

// The ASCII at `from` written to `to` as the engine's text: blocks
// without a line break go through whole, a CR LF stays as it stands and a
// lone CR or LF becomes CR LF, counted in `engine`, and `control` is set
// at a control character. Stops at a byte beyond ASCII, at the end, or
// before a break that would not fit in the room (false). The byte before
// `from` is read unless it is `start`.
[[gnu::always_inline]] inline bool WidenAsciiAsEngineText(const std::uint8_t* start, const std::uint8_t*& fromRef,
                                                          const std::uint8_t* end, char16_t* first, char16_t*& toRef,
                                                          EngineTextOut& engine, bool& control) {
    constexpr Bytes16 kLaneIndex{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Kept here, where the stores of units cannot be taken to change them.
    const std::uint8_t* from = fromRef;
    char16_t* to = toRef;
    std::size_t crLf = 0;
    std::size_t lf = 0;
    const auto leave = [&](bool done) {
        fromRef = from;
        toRef = to;
        engine.breaks.crLf += crLf;
        engine.breaks.lf += lf;
        return done;
    };
    // A lone CR or LF grows by a unit: room for it past one unit for every
    // byte still to come.
    const auto roomToGrow = [&] {
        return static_cast<std::size_t>(to - first) + static_cast<std::size_t>(end - from) < engine.room;
    };
    while (true) {
        while (from != start && end - from > 16) {
            const auto block = Load<Bytes16>(from);
            WidenBlock(block, to);
            // Anything but a printable ASCII character: a break, TAB, a
            // control, a byte beyond ASCII. Most blocks hold none.
            const auto special = Bytes16(block - 0x20) > 0x5E;
            if (!AnyLane(special)) {
                from += 16;
                to += 16;
                continue;
            }
            // Of those, TAB and both units of a CR LF go through too.
            const auto next = Load<Bytes16>(from + 1);
            const auto crLfs = CrLfLanes(block, next);
            const auto pairs = crLfs | CrLfLanes(Load<Bytes16>(from - 1), block);
            const auto stops = special & ~((block == '\t') | pairs);
            if (!AnyLane(stops)) {
                crLf += CountLanes<16>(crLfs);
                from += 16;
                to += 16;
                continue;
            }
            const std::size_t lane = FirstLane<16>(stops);
            crLf += CountLanes<16>(crLfs & (kLaneIndex < static_cast<std::uint8_t>(lane)));
            from += lane;
            to += lane;
            if (*from != '\n' || !roomToGrow()) {
                break;
            }
            // A lone LF, the break of most texts that need this.
            to[0] = u'\r';
            to[1] = u'\n';
            ++lf;
            ++from;
            to += 2;
        }
        if (from == end || *from >= 0x80) {
            return leave(true);
        }
        const std::uint8_t c = *from;
        // The LF of a CR LF whose CR ended the last block, copied there.
        if (c == '\n' && from != start && from[-1] == '\r') {
            *to++ = c;
            ++from;
            continue;
        }
        if (IsLineBreakUnit(c)) {
            const char16_t after = end - from > 1 ? from[1] : 0;
            if ((c != '\r' || after != '\n') && !roomToGrow()) {
                return leave(false);
            }
            from += WriteEngineLineBreak(c, after, to, engine.breaks);
            to += 2;
            continue;
        }
        if (IsControlUnit(c)) {
            control = true;
        }
        *to++ = c;
        ++from;
    }
}

// The loop both encodings share: ASCII in blocks, then the characters
// beyond it one by one, each taken by `next` (false, and nothing taken, to
// stop) until ASCII comes again, and setting `control` when it writes a
// control character. Control characters are looked for on the way, so
// that the text needs no walk of its own for them. With `engine`, the line
// breaks are written as CR LF on the way (EngineTextOut).
template <typename Next>
DirectDecoding DecodeDirectly(std::string_view bytes, char16_t* to, EngineTextOut* engine, Next next) {
    const auto* const start = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = start + bytes.size();
    const auto* from = start;
    char16_t* const first = to;
    bool control = false;
    const auto done = [&](bool full = false) {
        return DirectDecoding{static_cast<std::size_t>(from - start), static_cast<std::size_t>(to - first), control,
                              full};
    };
    while (from != end) {
        if (engine == nullptr) {
            const std::size_t copied = WidenAsciiUntil(reinterpret_cast<const char*>(from),
                                                       reinterpret_cast<const char*>(end), to,
                                                       [](auto c) { return IsControlUnit(c); });
            from += copied;
            to += copied;
        } else if (!WidenAsciiAsEngineText(start, from, end, first, to, *engine, control)) {
            return done(true);
        }
        if (from == end) {
            break;
        }
        if (const std::uint8_t c = *from; c < 0x80) {
            control = true;
            *to++ = c;
            ++from;
            continue;
        }
        while (from != end && *from >= 0x80) {
            if (!next(from, end, to, control)) {
                return done();
            }
        }
    }
    return done();
}

}  // namespace

DirectDecoding DecodeUtf8Directly(std::string_view bytes, char16_t* to, EngineTextOut* engine) {
    return DecodeDirectly(bytes, to, engine, [engine](const std::uint8_t*& from, const std::uint8_t* end,
                                                      char16_t*& out, bool& control) {
        const std::uint8_t lead = *from;
        const std::ptrdiff_t left = end - from;
        if (lead >= 0xE0 && lead < 0xF0) {
            if (left >= 3 && U8_IS_VALID_LEAD3_AND_T1(lead, from[1]) && U8_IS_TRAIL(from[2])) {
                const auto unit =
                    static_cast<char16_t>(((lead & 0x0F) << 12) | ((from[1] & 0x3F) << 6) | (from[2] & 0x3F));
                from += 3;
                // U+2028 and U+2029, the line breaks beyond ASCII.
                if (engine != nullptr && IsLineBreakUnit(unit)) {
                    WriteEngineLineBreak(unit, 0, out, engine->breaks);
                    out += 2;
                    return true;
                }
                *out++ = unit;
                return true;
            }
            return false;
        }
        if (lead >= 0xC2 && lead < 0xE0 && left >= 2 && U8_IS_TRAIL(from[1])) {
            // Of all forms beyond ASCII only these hold controls (C1, U+0080 to U+009F).
            control = control || (lead == 0xC2 && from[1] < 0xA0);
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (from[1] & 0x3F));
            from += 2;
            return true;
        }
        return false;
    });
}

DirectDecoding DecodeGbkDirectly(std::string_view bytes, char16_t* to, const GbkTable& table,
                                 EngineTextOut* engine) {
    // The table holds no control character and no line break: those are
    // left to ICU.
    return DecodeDirectly(bytes, to, engine, [&table](const std::uint8_t*& from, const std::uint8_t* end,
                                                      char16_t*& out, bool&) {
        // Pairs first, as nearly every character is one; a lead byte is
        // never a single.
        const std::uint8_t lead = *from;
        if (lead >= kFirstLead && lead <= kLastLead && end - from >= 2) {
            if (const char16_t unit = table.pairs[PairIndex(lead, from[1])]; unit != 0) {
                *out++ = unit;
                from += 2;
                return true;
            }
        }
        if (const char16_t single = table.singles[lead - 0x80]; single != 0) {
            *out++ = single;
            ++from;
            return true;
        }
        return false;
    });
}

}  // namespace quillon::text
