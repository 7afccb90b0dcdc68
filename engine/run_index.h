#pragma once
// Which lines hold each identifier run, and from that the lines in which a
// name can occur as a whole word (FindWord from position 1). Every run of a
// name lies at a maximal run of each line it occurs in, equal to it letter
// case aside: a name one of whose runs no line holds occurs nowhere, and
// otherwise only in the lines holding its rarest run. A name that is one run
// occurs in exactly those lines.

#include "engine/identifier_keys.h"
#include "engine/statement_list.h"
#include "engine/word_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

// A line of the list, in the lists of lines the index keeps: 32 bits, as a
// long formula's index holds a line for every run of every line.
using LineNumber = std::uint32_t;

// The lines a name can occur in.
struct CandidateLines {
    // Some run of the name is in no line: it occurs nowhere.
    bool none = false;
    // The lines holding its rarest run, ascending; nothing when the name has
    // no run at all, so that any line can hold it.
    std::optional<std::span<const LineNumber>> lines;
    // The name is one run: every line of `lines` holds it.
    bool exact = false;
};

// The first of `lines` (ascending) not below `line`. The
// holder walks search once for each line they are asked about, and a run's
// lines are often spread evenly over the list: the search starts where an
// even spread puts `line` and gallops from there, a few steps where a binary
// search over thousands of lines takes a dozen.
inline std::span<const LineNumber>::iterator FirstLineFrom(std::span<const LineNumber> lines, std::size_t line) {
    const std::size_t n = lines.size();
    if (n == 0 || lines.front() >= line) {
        return lines.begin();
    }
    if (lines.back() < line) {
        return lines.end();
    }
    // lines[low] < line <= lines[high] from here on.
    const std::size_t first = lines.front();
    std::size_t low = 0;
    std::size_t high = n - 1;
    const std::size_t at = std::min<std::size_t>(
        high, static_cast<std::size_t>(static_cast<unsigned long long>(line - first) * high / (lines.back() - first)));
    if (lines[at] < line) {
        low = at;
        for (std::size_t step = 1; low + step < high; step *= 2) {
            if (lines[low + step] >= line) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = at;
        for (std::size_t step = 1; high - low > step; step *= 2) {
            if (lines[high - step] < line) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    return std::lower_bound(lines.begin() + static_cast<std::ptrdiff_t>(low + 1),
                            lines.begin() + static_cast<std::ptrdiff_t>(high + 1), line);
}

class RunIndex {
public:
    RunIndex() = default;
    // The index of all of `lines` at once, the lines of each run kept back
    // to back; Add is not used on it.
    explicit RunIndex(const StatementList& lines);
    // The same over `count` lines, line k being textOf(k).
    RunIndex(std::size_t count, const std::function<std::u16string_view(std::size_t)>& textOf);
    // The same index, RunIndex(lines), for lines each made of lines of
    // `parts` joined by non-identifier characters: the lines take the parts
    // from the last to the first, line k those before lineEnds[k] in that
    // order, in text order. No text is read again.
    RunIndex(const RunIndex& parts, std::span<const std::size_t> lineEnds);

    // Indexes `text` as the next line (numbered from 0 in the order added)
    // and returns the keys of its distinct runs, in the order they first
    // occur.
    std::span<const Key> Add(std::u16string_view text);

    std::size_t LineCount() const { return lineBegins_.size() - 1; }
    std::size_t KeyCount() const { return keys_.size(); }
    const IdentifierKeys& Keys() const { return keys_; }
    // The lines holding the run `key`, ascending.
    std::span<const LineNumber> LinesWith(Key key) const {
        if (packed_) {
            return std::span<const LineNumber>(packedLines_)
                .subspan(packedBegins_[key], packedBegins_[key + 1] - packedBegins_[key]);
        }
        if (!listed_) {
            ListGrownLines();
        }
        const GrownLines& grown = grown_[key];
        return std::span<const LineNumber>(grownLines_).subspan(grown.begin, grown.size);
    }
    // The keys of the distinct runs of a line, in the order they first occur.
    std::span<const Key> KeysOf(std::size_t line) const {
        return std::span<const Key>(lineKeys_).subspan(lineBegins_[line], lineBegins_[line + 1] - lineBegins_[line]);
    }

    CandidateLines Candidates(std::u16string_view name) const;

    // For an index of a whole list (packed): the keys of each line go, and
    // with them KeysOf; the lines of each run, all that Candidates and the
    // holder walks read, stay. For an index kept only to be asked.
    void ForgetLineKeys() {
        if (packed_) {
            lineKeys_ = {};
        }
    }

    // The lines in [from, to) that hold `name` as a whole word (FindWord
    // from position 1), ascending: `found(line)` is called for each until it
    // returns false. Only the candidate lines are looked at, and all of
    // [from, to) for a name without a run. `textOf(line)` is a line's text
    // now: an empty text holds nothing (a blanked line, or one the caller
    // leaves out), any other is searched, except for a name of one run,
    // which every candidate line holds as long as its text is the indexed
    // one. Every caller that asks which lines hold a name asks here.
    //
    // `textOf` may also give a HeldText, to tell of a line rewritten since
    // it was indexed (it may have lost runs), which is always searched.
    struct HeldText {
        std::u16string_view text;
        bool rewritten = false;
    };
    template <typename TextOf, typename Found>
    void ForEachHolder(std::u16string_view name, const CandidateLines& candidates, std::size_t from,
                       std::size_t to, TextOf&& textOf, Found&& found) const {
        if (candidates.none || from >= to) {
            return;
        }
        auto visit = [&](std::size_t line) { return !Holds(name, candidates, textOf(line)) || found(line); };
        if (!candidates.lines) {
            for (std::size_t line = from; line < to && visit(line); ++line) {
            }
            return;
        }
        const std::span<const LineNumber> lines = *candidates.lines;
        for (auto at = from == 0 ? lines.begin() : FirstLineFrom(lines, from);
             at != lines.end() && *at < to && visit(*at); ++at) {
        }
    }
    template <typename TextOf, typename Found>
    void ForEachHolder(std::u16string_view name, std::size_t from, std::size_t to, TextOf&& textOf,
                       Found&& found) const {
        ForEachHolder(name, Candidates(name), from, to, textOf, found);
    }
    // The last of those lines, if any, found walking back from `to`.
    template <typename TextOf>
    std::optional<std::size_t> LastHolder(std::u16string_view name, const CandidateLines& candidates,
                                          std::size_t from, std::size_t to, TextOf&& textOf) const {
        if (candidates.none || from >= to) {
            return std::nullopt;
        }
        auto holds = [&](std::size_t line) { return Holds(name, candidates, textOf(line)); };
        if (!candidates.lines) {
            for (std::size_t line = to; line-- > from;) {
                if (holds(line)) {
                    return line;
                }
            }
            return std::nullopt;
        }
        const std::span<const LineNumber> lines = *candidates.lines;
        for (auto at = FirstLineFrom(lines, to); at != lines.begin();) {
            --at;
            if (*at < from) {
                break;
            }
            if (holds(*at)) {
                return *at;
            }
        }
        return std::nullopt;
    }
    // The first of those lines, if any.
    template <typename TextOf>
    std::optional<std::size_t> FirstHolder(std::u16string_view name, const CandidateLines& candidates,
                                           std::size_t from, std::size_t to, TextOf&& textOf) const {
        std::optional<std::size_t> first;
        ForEachHolder(name, candidates, from, to, textOf, [&](std::size_t line) {
            first = line;
            return false;
        });
        return first;
    }

private:
    static bool Holds(std::u16string_view name, const CandidateLines& candidates, std::u16string_view text) {
        return !text.empty() && (candidates.exact || FindWord(1, text, name) != 0);
    }
    static bool Holds(std::u16string_view name, const CandidateLines& candidates, const HeldText& held) {
        return !held.text.empty() && ((candidates.exact && !held.rewritten) || FindWord(1, held.text, name) != 0);
    }

    // Lists the lines of every run back to back, from lineKeys_, given how
    // many lines hold each.
    void Pack(const std::vector<std::uint32_t>& counts);
    // Records `key` for `line` once, however often the line holds it; a key
    // new to the index gets its place in `lastLine` and `counts` first.
    void Note(Key key, std::size_t line, std::vector<std::uint32_t>& lastLine, std::vector<std::uint32_t>& counts);
    // For an index that lines are added to: the lists of lines of every run,
    // from the keys of every line, once some caller asks for one.
    void ListGrownLines() const;
    void AppendGrownLine(Key key, LineNumber line) const;

    IdentifierKeys keys_;
    // The lines of each run. For an index of a whole list, all lists back
    // to back, run k's from packedBegins_[k]. As lines are added, only the
    // last line of each run is kept, until some caller asks for a run's
    // lines (the collection asks only for names of several runs, which most
    // formulas have none of); from then on each run's list has room for
    // `capacity` lines in one shared array, and moves to its end with twice
    // the room when it is full (unless it is at the end already): most runs
    // of a long formula stand in one or two lines, and a list of their own
    // each would cost an allocation or two per run.
    struct GrownLines {
        std::uint32_t begin;
        std::uint32_t size;
        std::uint32_t capacity;
    };
    bool packed_ = false;
    std::vector<LineNumber> lastLine_;
    mutable bool listed_ = false;
    mutable std::vector<GrownLines> grown_;
    mutable std::vector<LineNumber> grownLines_;
    std::vector<LineNumber> packedLines_;
    std::vector<std::uint32_t> packedBegins_;
    // The keys of every line, one line after another.
    std::vector<Key> lineKeys_;
    std::vector<std::uint32_t> lineBegins_{0};
};

}  // namespace quillon
