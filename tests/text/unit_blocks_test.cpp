/*
 * Checks the helpers that search, narrow and widen text against answers known by construction.
 * Nested loops build strings of a given length, plant at most one special unit at a given place,
 * and compare the returned index or count with that place. When the place equals the length,
 * nothing is planted and the helper must run to the end. Trying lengths one by one puts the
 * special unit at varied distances from the start and the end.
 */
#include "text/unit_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillon::text {
namespace {

// Takes any unit type and joins the two tests with a plain |, so both are evaluated without a
// short circuit. The 16-bit strings are marked with 0xFF and the byte strings with 0x7F, one for
// each half of the rule.
template <typename Units>
auto IsMark(Units c) {
    return (c == 0x7F) | (c >= 0xFF);
}

// Every length up to a few steps of blocks, a mark at every place (or
// none), searched from every place: the blocks, their steps and the tail
// must all find the first mark the plain loop finds.
TEST(UnitBlocks, FindTheFirstUnitThatPassesTheTest) {
    for (std::size_t size = 0; size <= 100; ++size) {
        for (std::size_t mark = 0; mark <= size; ++mark) {
            std::u16string units(size, u'a');
            std::string bytes(size, 'a');
            if (mark < size) {
                units[mark] = u'\xFF';
                bytes[mark] = '\x7F';
            }
            for (std::size_t from = 0; from <= size; ++from) {
                // There is at most one mark, so a search that starts behind it finds nothing and
                // returns the size. With size 20 and mark 5, from 5 gives 5 and from 6 gives 20.
                const std::size_t expected = mark >= from ? mark : size;
                ASSERT_EQ(FindUnit(units, from, [](auto c) { return IsMark(c); }), expected)
                    << size << " " << mark << " " << from;
                ASSERT_EQ(FindByte(bytes, from, [](auto c) { return IsMark(c); }), expected)
                    << size << " " << mark << " " << from;
            }
        }
    }
}

TEST(UnitBlocks, CopyAsciiUpToTheFirstOtherUnit) {
    for (std::size_t size = 0; size <= 70; ++size) {
        for (std::size_t other = 0; other <= size; ++other) {
            // These units differ in which bits put them beyond ASCII. 0x100 has a low byte of
            // zero, so a check of that byte alone would let it through, and 0xFFFF is negative
            // when read as a signed 16-bit value.
            for (const char16_t unit : {u'\x80', u'\xFF', u'\x100', u'\x7F80', u'\xFFFF'}) {
                std::u16string units;
                for (std::size_t i = 0; i < size; ++i) {
                    units += static_cast<char16_t>(i % 0x80);
                }
                std::string bytes(units.begin(), units.end());
                if (other < size) {
                    units[other] = unit;
                    // The high bit is forced on so that the byte is beyond ASCII whatever the unit
                    // was: 0x100 becomes 0x80, and 0xFFFF becomes 0xFF.
                    bytes[other] = static_cast<char>(0x80 | (unit & 0x7F));
                }
                // Narrowing may write past what it counts, within the room.
                std::string narrowed(size, '?');
                ASSERT_EQ(NarrowAscii(units.data(), units.data() + size, narrowed.data()), other);
                EXPECT_TRUE(std::equal(narrowed.begin(), narrowed.begin() + other, bytes.begin()));
                std::u16string widened(size, u'?');
                ASSERT_EQ(WidenAscii(bytes.data(), bytes.data() + size, widened.data()), other);
                EXPECT_TRUE(std::equal(widened.begin(), widened.begin() + other, units.begin()));
            }
        }
    }
}

TEST(UnitBlocks, WidenAsciiUpToAStop) {
    const auto stop = [](auto c) { return (c == '\\') | (c < 0x20); };
    for (std::size_t size = 0; size <= 70; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            // The first three bytes meet the stop rule. Read as unsigned, 0x80 and 0xff do not,
            // and must stop the copy for being beyond ASCII.
            for (const char byte : {'\\', '\x01', '\x1f', '\x80', '\xff'}) {
                std::string bytes(size, 'x');
                if (at < size) {
                    bytes[at] = byte;
                }
                std::u16string widened(size, u'?');
                ASSERT_EQ(WidenAsciiUntil(bytes.data(), bytes.data() + size, widened.data(), stop), at)
                    << size << " " << at << " " << int(byte);
                EXPECT_EQ(widened.substr(0, at), std::u16string(at, u'x'));
            }
        }
    }
}

TEST(UnitBlocks, NarrowAsciiUpToAStopAskedOfItsByte) {
    // The stop rule sees bytes; a unit beyond ASCII whose low byte would
    // pass or fail it stops all the same.
    const auto stop = [](auto c) { return (c == '\r') | (c == '"'); };
    for (std::size_t size = 0; size <= 70; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            // 0x010D and 0x0122 end in the bytes of the two stop characters, while 0x8041 ends in
            // that of a plain 'A'. The count must be the same for all of them.
            for (const char16_t unit : {u'\r', u'"', u'\x010D', u'\x0122', u'\x8041', u'\x80'}) {
                std::u16string units(size, u'x');
                if (at < size) {
                    units[at] = unit;
                }
                std::string narrowed(size, '?');
                ASSERT_EQ(NarrowAsciiUntil(units.data(), units.data() + size, narrowed.data(), stop), at)
                    << size << " " << at << " " << int(unit);
                EXPECT_EQ(narrowed.substr(0, at), std::string(at, 'x'));
            }
        }
    }
}

}  // namespace
}  // namespace quillon::text
