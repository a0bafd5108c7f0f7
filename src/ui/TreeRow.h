#pragma once

// The row of a node among its parent's children, for the trees whose nodes
// hold `parent` and a vector of owned `children` (0 for a top node).

#include <cstddef>

namespace ui {

template <class Node> int RowAmongSiblings(const Node& node) {
    if (node.parent == nullptr) {
        return 0;
    }
    const auto& siblings = node.parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &node) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace ui
