#include "engine/run_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// The index of joined lines built from their parts' index must be the one
// built from the joined texts: same keys in the same order, same lines per
// run, same runs per line.
TEST(RunIndexTest, JoinedFromPartsEqualsIndexOfTheJoinedLines) {
    const std::u16string pieces[] = {u"X", u"x", u"AB", u"ab1", u"1", u"#", u"\"q\"", u"\u4e2d", u"Begin",
                                     u":=", u"+", u"(", u" ", u"", u"\u0131f", u"IF"};
    std::mt19937 random(13);
    for (int round = 0; round < 400; ++round) {
        StatementList parts(1 + random() % 8);
        for (std::u16string& part : parts) {
            for (std::size_t k = random() % 6; k-- > 0;) {
                part += pieces[random() % std::size(pieces)];
            }
        }
        RunIndex partIndex;
        for (const std::u16string& part : parts) {
            partIndex.Add(part);
        }
        // Lines take the parts from the last to the first, joined by a space.
        StatementList lines;
        std::vector<std::size_t> lineEnds;
        for (std::size_t taken = 0; taken < parts.size(); ++taken) {
            const std::u16string& part = parts[parts.size() - 1 - taken];
            if (!lines.empty() && random() % 2 == 0) {
                lines.back() += u' ';
                lines.back() += part;
                ++lineEnds.back();
            } else {
                lines.push_back(part);
                lineEnds.push_back(taken + 1);
            }
        }
        const RunIndex joined(partIndex, lineEnds);
        const RunIndex direct(lines);
        ASSERT_EQ(joined.LineCount(), direct.LineCount());
        ASSERT_EQ(joined.KeyCount(), direct.KeyCount());
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const auto a = joined.KeysOf(line);
            const auto b = direct.KeysOf(line);
            EXPECT_EQ(std::vector<Key>(a.begin(), a.end()), std::vector<Key>(b.begin(), b.end())) << round;
        }
        for (Key key = 0; key < direct.KeyCount(); ++key) {
            EXPECT_EQ(joined.Keys().Upper(key), direct.Keys().Upper(key)) << round;
            const auto a = joined.LinesWith(key);
            const auto b = direct.LinesWith(key);
            EXPECT_EQ(std::vector<std::size_t>(a.begin(), a.end()), std::vector<std::size_t>(b.begin(), b.end()));
            EXPECT_EQ(joined.Keys().Find(direct.Keys().Upper(key)), key);
        }
    }
}

// An index that lines are added to one by one answers as the index of all
// of them at once, whether its lines of a run are first asked for before any
// line, part way, or only at the end.
TEST(RunIndexTest, AddedLinesEqualTheIndexOfTheWholeList) {
    const std::u16string pieces[] = {u"X", u"x", u"AB", u"ab1", u"1", u"2", u"#", u"\u4e2d", u"Begin", u":=", u"+",
                                     u" ", u"", u"\u0131f", u"IF", u"MY_X"};
    std::mt19937 random(29);
    for (int round = 0; round < 400; ++round) {
        StatementList lines(1 + random() % 40);
        for (std::u16string& line : lines) {
            for (std::size_t k = random() % 8; k-- > 0;) {
                line += pieces[random() % std::size(pieces)];
            }
        }
        const std::size_t firstAsked = random() % (lines.size() + 1);
        RunIndex added;
        for (std::size_t line = 0; line <= lines.size(); ++line) {
            if (line == firstAsked && added.KeyCount() > 0) {
                added.LinesWith(static_cast<Key>(random() % added.KeyCount()));
            }
            if (line < lines.size()) {
                added.Add(lines[line]);
            }
        }
        const RunIndex whole(lines);
        ASSERT_EQ(added.KeyCount(), whole.KeyCount());
        for (std::size_t line = 0; line < lines.size(); ++line) {
            ASSERT_TRUE(std::ranges::equal(added.KeysOf(line), whole.KeysOf(line))) << round;
        }
        for (Key key = 0; key < whole.KeyCount(); ++key) {
            ASSERT_TRUE(std::ranges::equal(added.LinesWith(key), whole.LinesWith(key))) << round << " key " << key;
        }
    }
}

// The search from a guessed place must find what a binary search finds, on
// lists spread evenly, bunched at either end, with one far outlier, and
// short ones, for every line from before the first to after the last.
TEST(FirstLineFromTest, FindsWhatABinarySearchFinds) {
    std::mt19937 random(20261226);
    std::vector<std::vector<LineNumber>> lists = {
        {}, {5}, {0, 1}, {3, 4, 5, 6, 7}, {0, 2, 4, 6, 8, 10, 12},
        {1, 2, 3, 4, 5, 6, 7, 1000},  // bunched at the start, one far line
        {0, 990, 991, 992, 993, 994, 995, 996, 997, 998, 999},  // bunched at the end
        {7, 7, 7, 9},  // a line twice
    };
    for (int list = 0; list < 200; ++list) {
        std::vector<LineNumber> lines;
        LineNumber line = random() % 50;
        const std::size_t count = random() % 300;
        for (std::size_t i = 0; i < count; ++i) {
            // Mostly small gaps, now and then a wide one.
            line += 1 + (random() % 10 == 0 ? random() % 5000 : random() % 4);
            lines.push_back(line);
        }
        lists.push_back(lines);
    }
    for (const std::vector<LineNumber>& lines : lists) {
        const std::span<const LineNumber> span(lines);
        const std::size_t last = lines.empty() ? 3 : lines.back() + 3;
        for (std::size_t line = 0; line <= last; ++line) {
            ASSERT_EQ(FirstLineFrom(span, line) - span.begin(),
                      std::lower_bound(span.begin(), span.end(), line) - span.begin())
                << "line " << line << " in a list of " << lines.size();
        }
    }
}

}  // namespace
}  // namespace quillon
