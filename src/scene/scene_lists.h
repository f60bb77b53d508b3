// How a destroyed camera or model leaves the lists of the scenes that created it.
#pragma once

#include <omrin/core/node.h>

namespace omrin {

/// Takes the node out of every scene's list of cameras and models. Destructors call it.
void scene_lists_forget(Node* node);

} // namespace omrin
