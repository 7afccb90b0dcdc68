/*
 * One left-to-right pass copies the gaps between ranges to the source and the ranges themselves to
 * the target.
 */
#include "engine/target_cut.h"

namespace quillon {

TargetCut MoveIntoTarget(std::u16string_view source, std::u16string_view target,
                         std::span<const CutRange> ranges) {
    TargetCut cut{std::u16string(), std::u16string(target)};
    std::size_t kept = 0;
    for (const CutRange& range : ranges) {
        // The length is unsigned: a range beginning before `kept` would wrap it around.
        cut.source.append(source.substr(kept, range.begin - kept));
        cut.target.append(source.substr(range.begin, range.end - range.begin));
        kept = range.end;
    }
    cut.source.append(source.substr(kept));
    return cut;
}

}  // namespace quillon
