#pragma once
// The extraction driver as a literal pass sequence over the step-by-step
// forms of the passes: the text passes, control-line joining and the list
// passes of tests/engine/reference, with the engine's own statement
// collection and indentation in between, and the reduction loop run one
// DropEmptyBlocks, SliceDependencies, CompactStatements round at a time.
// Slow; never used by the engine.

#include <string>
#include <string_view>

namespace quillon::reference {

std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target);

}  // namespace quillon::reference
