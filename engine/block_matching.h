#pragma once
// The block structure of a list, read like brackets: every line that opens
// a block is paired with the first later closing line no line between has
// taken. Used by the loop analysis (with its two readings of what opens a
// block) and by the explanation (on the result's lines).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

// A line of the list in 32 bits, all ones for none.
inline constexpr std::uint32_t kNoPartner = static_cast<std::uint32_t>(-1);

// For each of `count` lines, the line it is paired with: an opener
// (`opens(i)`) with its closer (`closes(i)`) and back; a closer with nothing
// open is passed over. The two tests must not both hold for one line. With
// `enclosing`, also the innermost opener still open at each line, outside
// the line's own block.
template <typename Opens, typename Closes>
std::vector<std::uint32_t> MatchBlocks(std::size_t count, Opens&& opens, Closes&& closes,
                                       std::vector<std::uint32_t>* enclosing = nullptr) {
    std::vector<std::uint32_t> partner(count, kNoPartner);
    if (enclosing != nullptr) {
        enclosing->assign(count, kNoPartner);
    }
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < count; ++i) {
        const auto line = static_cast<std::uint32_t>(i);
        if (opens(i)) {
            if (enclosing != nullptr && !open.empty()) {
                (*enclosing)[i] = open.back();
            }
            open.push_back(line);
            continue;
        }
        if (closes(i) && !open.empty()) {
            partner[i] = open.back();
            partner[open.back()] = line;
            open.pop_back();
        }
        if (enclosing != nullptr && !open.empty()) {
            (*enclosing)[i] = open.back();
        }
    }
    return partner;
}

}  // namespace quillon
