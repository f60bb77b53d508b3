// Aids that keep their helpers as children, so that the traversals clean them up with the aid, but draw the
// helpers themselves.
#pragma once

#include <omrin/core/node.h>

#include <algorithm>
#include <initializer_list>

namespace omrin {

/// The rest of a render traversal after the aid's own drawing: the children of `node`, or of `aid` when it
/// is null, but for the helpers, which the aid has drawn already.
inline void render_children_but(const Node& aid, Node* node, Renderer* renderer,
                                std::initializer_list<const Node*> helpers) {
    const Node* parent = node ? node : &aid;
    const size_t count = parent->get_num_children();
    for (size_t i = 0; i < count; ++i) {
        Node* child = parent->get_child(i);
        if (child && std::find(helpers.begin(), helpers.end(), child) == helpers.end())
            child->render(renderer, nullptr);
    }
}

} // namespace omrin
