// The walk that carries an Object's operations down a tree.
#pragma once

#include <omrin/scene/object.h>

namespace omrin {

/// The node as an Object, or null when it is null or of another kind.
inline Object* as_object(Node* node) {
    return node && node->is_type_of(NODE_TYPE_OBJECT) ? static_cast<Object*>(node) : nullptr;
}

/// Calls `visit(Object*)` for each child of `node` that is an Object, in order. A null node has none.
template <class Visit>
void for_each_child_object(const Node* node, Visit visit) {
    if (!node) return;
    for (size_t i = 0, count = node->get_num_children(); i < count; ++i)
        if (Object* child = as_object(node->get_child(i))) visit(child);
}

} // namespace omrin
