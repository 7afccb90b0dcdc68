#pragma once
// Generated formulas of the shapes users paste, at a chosen size, for the
// benchmarks and for timing the command-line extractor.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::bench {

struct Formula {
    std::u16string source;
    std::u16string target;
};

struct Shape {
    std::string_view name;
    // Builds a formula whose source has about `size` characters.
    Formula (*make)(std::size_t size);
};

const std::vector<Shape>& Shapes();

}  // namespace quillon::bench
