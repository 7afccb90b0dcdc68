#pragma once
// Small integer keys for the upper-cased identifier runs of the list's lines.
// A name made of one run occurs as a whole word in a line exactly when the
// line has a maximal run equal to it, letter case aside, so the list passes
// compare keys instead of searching texts. Every run of any name lies at a
// maximal run of each line it occurs in, which narrows the lines a name
// made of several runs has to be searched in.

#include "engine/identifier_runs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

using Key = std::uint32_t;
inline constexpr Key kNoKey = static_cast<Key>(-1);

class IdentifierKeys {
public:
    // The key of the run `run` (any case), or kNoKey when no line had it.
    Key Find(std::u16string_view run) const;
    Key Intern(std::u16string_view run);
    // The same with the run's RunHash, for callers that computed it while
    // finding the run.
    // Inline: the run index asks them for every run of every line.
    Key Find(std::u16string_view run, std::uint32_t hash) const { return slots_[SlotOf(run, hash)].key; }
    Key Intern(std::u16string_view run, std::uint32_t hash) {
        const std::uint32_t slot = SlotOf(run, hash);
        return slots_[slot].key != kNoKey ? slots_[slot].key : AddAt(slot, run, hash);
    }
    std::size_t size() const { return hashes_.size(); }
    // The upper-cased run of `key` and its hash.
    std::u16string_view Upper(Key key) const {
        return std::u16string_view(chars_).substr(begins_[key], begins_[key + 1] - begins_[key]);
    }
    std::uint32_t HashOf(Key key) const { return hashes_[key]; }
    // Interns `upper`, the upper-cased form of a run that is known not to be
    // here yet, with its hash: the key and slot Intern would give it.
    Key AddNew(std::u16string_view upper, std::uint32_t hash);
    // Makes room for `count` keys in all, so that the table is not grown
    // step by step while they are added.
    void Reserve(std::size_t count);

    // For a name that is one run (IsSingleRun): its key, or kNoKey when no
    // line had it; nothing for any other name. One walk over the name.
    std::optional<Key> FindSingleRun(std::u16string_view name) const;

    // The keys of the distinct runs of `text`, new ones interned, sorted.
    std::vector<Key> InternRuns(std::u16string_view text);
    // The keys of every run of `text`, repeats included; kNoKey for a run no
    // line had.
    std::vector<Key> FindRuns(std::u16string_view text) const;
    // Calls `visit(key)` for the key of every run of `text` in order, as
    // FindRuns gives them; stops when `visit` returns false.
    template <typename Visit>
    void VisitRuns(std::u16string_view text, Visit&& visit) const;

private:
    // Open addressing over the upper-cased runs, kept one after another in
    // `chars_`: looking a run up neither allocates nor upper-cases a copy.
    struct Slot {
        Key key = kNoKey;
        std::uint32_t hash = 0;
    };

    // The slot that holds `run`, or the empty slot where it would go.
    std::uint32_t SlotOf(std::u16string_view run, std::uint32_t hash) const {
        const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
        for (std::uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& entry = slots_[slot];
            if (entry.key == kNoKey || (entry.hash == hash && Equals(entry.key, run))) {
                return slot;
            }
        }
    }
    bool Equals(Key key, std::u16string_view run) const {
        const std::uint32_t begin = begins_[key];
        if (begins_[key + 1] - begin != run.size()) {
            return false;
        }
        // Most runs are written upper-case already, as they are kept: a
        // character is upper-cased only when it differs.
        const char16_t* stored = chars_.data() + begin;
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (stored[i] != run[i] && stored[i] != UpperChar(run[i])) {
                return false;
            }
        }
        return true;
    }
    // Interns `run`, which is not here yet, in `slot`.
    Key AddAt(std::uint32_t slot, std::u16string_view run, std::uint32_t hash);
    Key Place(std::uint32_t slot, std::uint32_t hash);
    void Grow();
    void Rehash(std::size_t slotCount);

    std::u16string chars_;
    std::vector<std::uint32_t> begins_{0};  // key k spans [begins_[k], begins_[k + 1])
    std::vector<std::uint32_t> hashes_;
    std::vector<Slot> slots_ = std::vector<Slot>(64);
};

// The hash of a run's upper-cased characters, built one character at a time.
inline constexpr std::uint32_t kRunHashStart = 2166136261u;
inline std::uint32_t RunHashStep(std::uint32_t hash, char16_t upper) { return (hash ^ upper) * 16777619u; }
// The table indexes by the low bits: the high ones are folded in.
inline std::uint32_t RunHashEnd(std::uint32_t hash) { return hash ^ (hash >> 15); }

namespace detail {
// For an ASCII character: its upper-case form when it is an identifier
// character (none of which is 0), otherwise 0; one look-up answers both.
inline constexpr auto kAsciiUpperIdentifier = [] {
    std::array<char16_t, 0x80> table{};
    for (char16_t c = 0; c < 0x80; ++c) {
        if (kAsciiIdentifier[c]) {
            table[c] = UpperAscii(c);
        }
    }
    return table;
}();

// The upper-cased form of an identifier character, 0 for any other.
inline char16_t UpperIdentifier(char16_t c) {
    if (c < 0x80) {
        return kAsciiUpperIdentifier[c];
    }
    return IsIdentifierFast(c) ? UpperChar(c) : char16_t{0};
}
}  // namespace detail

// Calls `visit(begin, length, hash)` for every maximal identifier run of
// `text`, as ForEachIdentifierRun finds them, with the run's hash.
template <typename Visit>
void ForEachHashedRun(std::u16string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t upper = detail::UpperIdentifier(text[i]);
        if (upper == 0) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        std::uint32_t hash = kRunHashStart;
        do {
            hash = RunHashStep(hash, upper);
            ++i;
        } while (i < text.size() && (upper = detail::UpperIdentifier(text[i])) != 0);
        visit(begin, i - begin, RunHashEnd(hash));
    }
}

inline std::optional<Key> IdentifierKeys::FindSingleRun(std::u16string_view name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    std::uint32_t hash = kRunHashStart;
    for (const char16_t c : name) {
        const char16_t upper = detail::UpperIdentifier(c);
        if (upper == 0) {
            return std::nullopt;
        }
        hash = RunHashStep(hash, upper);
    }
    return Find(name, RunHashEnd(hash));
}

template <typename Visit>
void IdentifierKeys::VisitRuns(std::u16string_view text, Visit&& visit) const {
    bool going = true;
    ForEachHashedRun(text, [&](std::size_t begin, std::size_t length, std::uint32_t hash) {
        going = going && visit(Find(text.substr(begin, length), hash));
    });
}

}  // namespace quillon
