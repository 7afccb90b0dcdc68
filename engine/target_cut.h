#pragma once
// Moving statements from the formula into the target: what the window's
// target box does with each selection dropped on it, and what the command
// line does with each output it is given by name. Both come here, so that
// the same choice gives the same source and target on either side.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

// [begin, end), 0-based positions into a text.
struct CutRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const CutRange&, const CutRange&) = default;
};

struct TargetCut {
    std::u16string source;  // what is left of the source
    std::u16string target;  // the target with the pieces appended
};

// Cuts each range out of `source` and appends it to `target`, one after
// another in the order given, as dropping them one by one does. The ranges
// lie within `source`, in source order, without overlapping.
TargetCut MoveIntoTarget(std::u16string_view source, std::u16string_view target,
                         std::span<const CutRange> ranges);

}  // namespace quillon
