/*
 * Stores each distinct identifier run once, upper-cased, in one shared string and numbers the runs
 * from 0 in order of arrival. Lookups probe an open-addressed table by hash. Both ways of adding a
 * run append its characters first, then go through Place, which records their end, the hash and
 * the slot. Keys stay valid when the table grows, since only slots move.
 */
#include "engine/identifier_keys.h"

#include "engine/identifier_runs.h"

#include <algorithm>

namespace quillon {
namespace {

// Must step exactly as ForEachHashedRun does, or a run interned under one hash would be missed
// under the other.
std::uint32_t UpperHash(std::u16string_view run) {
    std::uint32_t hash = kRunHashStart;
    for (const char16_t c : run) {
        hash = RunHashStep(hash, UpperChar(c));
    }
    return RunHashEnd(hash);
}

}  // namespace

void IdentifierKeys::Grow() { Rehash(slots_.size() * 2); }

void IdentifierKeys::Rehash(std::size_t slotCount) {
    slots_.assign(slotCount, Slot{});
    // The slot count stays a power of two (64, then doubled), so the mask can replace a modulo.
    const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
    for (Key key = 0; key < hashes_.size(); ++key) {
        std::uint32_t slot = hashes_[key] & mask;
        while (slots_[slot].key != kNoKey) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = Slot{key, hashes_[key]};
    }
}

Key IdentifierKeys::Find(std::u16string_view run) const { return Find(run, UpperHash(run)); }

Key IdentifierKeys::Intern(std::u16string_view run) { return Intern(run, UpperHash(run)); }

Key IdentifierKeys::AddAt(std::uint32_t slot, std::u16string_view run, std::uint32_t hash) {
    const std::size_t at = chars_.size();
    chars_.resize(at + run.size());
    std::transform(run.begin(), run.end(), chars_.begin() + static_cast<std::ptrdiff_t>(at), UpperChar);
    return Place(slot, hash);
}

void IdentifierKeys::Reserve(std::size_t count) {
    begins_.reserve(count + 1);
    hashes_.reserve(count);
    std::size_t slots = slots_.size();
    // Keeps the table at most half full: 100 keys take 64 slots to 256, since 200 exceeds 128.
    while (count * 2 > slots) {
        slots *= 2;
    }
    if (slots != slots_.size()) {
        Rehash(slots);
    }
}

Key IdentifierKeys::AddNew(std::u16string_view upper, std::uint32_t hash) {
    // A new run's probe ends at the first empty slot, as in SlotOf.
    const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
    std::uint32_t slot = hash & mask;
    while (slots_[slot].key != kNoKey) {
        slot = (slot + 1) & mask;
    }
    chars_.append(upper);
    return Place(slot, hash);
}

// Gives the run whose characters were just appended the next key, in `slot`.
Key IdentifierKeys::Place(std::uint32_t slot, std::uint32_t hash) {
    const Key key = static_cast<Key>(hashes_.size());
    // The new end closes this key's span and opens the next key's.
    begins_.push_back(static_cast<std::uint32_t>(chars_.size()));
    hashes_.push_back(hash);
    slots_[slot] = Slot{key, hash};
    // The 33rd key in 64 slots doubles the table, so probes always meet an empty slot.
    if (hashes_.size() * 2 > slots_.size()) {
        Grow();
    }
    return key;
}

std::vector<Key> IdentifierKeys::InternRuns(std::u16string_view text) {
    std::vector<Key> keys;
    ForEachHashedRun(text, [&](std::size_t begin, std::size_t length, std::uint32_t hash) {
        keys.push_back(Intern(text.substr(begin, length), hash));
    });
    // Sorted by key, which is order of first interning, not alphabetical.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<Key> IdentifierKeys::FindRuns(std::u16string_view text) const {
    std::vector<Key> keys;
    VisitRuns(text, [&](Key key) {
        keys.push_back(key);
        return true;
    });
    return keys;
}

}  // namespace quillon
