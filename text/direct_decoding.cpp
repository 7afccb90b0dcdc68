#include "text/direct_decoding.h"

#include "text/control_characters.h"
#include "text/unit_blocks.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <cstdint>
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
        if (fromByte[2 * pair] == 1 && fromByte[2 * pair + 1] == 0 && !IsControlUnit(unitOf[pair])) {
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
        table.singles[byte - 0x80] = IsControlUnit(unit) ? 0 : unit;
    }
    FillPairs(strict, table);
    ucnv_resetToUnicode(strict);
    return table;
}

namespace {

// The loop both encodings share: ASCII in blocks, then the characters
// beyond it one by one, each taken by `next` (false, and nothing taken, to
// stop) until ASCII comes again, and setting `control` when it writes a
// control character. Control characters are looked for on the way, so
// that the text needs no walk of its own for them.
template <typename Next>
DirectDecoding DecodeDirectly(std::string_view bytes, char16_t* to, Next next) {
    const auto* const start = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = start + bytes.size();
    const auto* from = start;
    char16_t* const first = to;
    bool control = false;
    const auto done = [&] {
        return DirectDecoding{static_cast<std::size_t>(from - start), static_cast<std::size_t>(to - first), control};
    };
    while (from != end) {
        const std::size_t copied = WidenAsciiUntil(reinterpret_cast<const char*>(from),
                                                   reinterpret_cast<const char*>(end), to,
                                                   [](auto c) { return IsControlUnit(c); });
        from += copied;
        to += copied;
        if (from != end && *from < 0x80) {
            control = true;
            *to++ = *from++;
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

DirectDecoding DecodeUtf8Directly(std::string_view bytes, char16_t* to) {
    return DecodeDirectly(bytes, to, [](const std::uint8_t*& from, const std::uint8_t* end, char16_t*& out,
                                        bool& control) {
        const std::uint8_t lead = *from;
        const std::ptrdiff_t left = end - from;
        if (lead >= 0xE0 && lead < 0xF0) {
            if (left >= 3 && U8_IS_VALID_LEAD3_AND_T1(lead, from[1]) && U8_IS_TRAIL(from[2])) {
                *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((from[1] & 0x3F) << 6) | (from[2] & 0x3F));
                from += 3;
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

DirectDecoding DecodeGbkDirectly(std::string_view bytes, char16_t* to, const GbkTable& table) {
    // The table holds no control character: those are left to ICU.
    return DecodeDirectly(bytes, to, [&table](const std::uint8_t*& from, const std::uint8_t* end, char16_t*& out,
                                              bool&) {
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
