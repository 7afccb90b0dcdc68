/*
 * Copies the statements the graph leaves standing into an equally long list, so indices still
 * match the input.
 */
#include "engine/dependency_slice.h"

#include "engine/dependency_graph.h"

namespace quillon {

StatementList SliceDependencies(const StatementList& list) {
    StatementList out(list.size());
    // An empty list would make size() - 1 below wrap around.
    if (list.empty()) {
        return out;
    }
    DependencyGraph graph(list);
    graph.SliceAll(list.size() - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (graph.Stands(i)) {
            out[i] = list[i];
        }
    }
    return out;
}

}  // namespace quillon
