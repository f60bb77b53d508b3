// The programs and textures that an aid takes from a manager and holds a reference on.
#pragma once

#include <omrin/gpu/texture_mgr.h>

#include <utility>

namespace omrin {

/// The manager's own way to let go of a resource: textures hand decoded pixels back to their codec first.
template <typename Manager, typename Held>
void give_back(Manager& manager, Held* resource, Renderer* renderer) {
    manager.release_resource(renderer, resource, nullptr);
}

inline void give_back(TextureMgr& manager, Texture* texture, Renderer* renderer) {
    manager.release_texture(renderer, texture, nullptr);
}

/// Gives back the manager's reference, while the manager still lists the resource, and then the aid's own,
/// and forgets the pointer. The aid's reference keeps the resource alive until then, so this is safe before
/// and after the manager has stopped and let go.
template <typename Manager, typename Held>
void release_held(Manager& manager, Held*& held, Renderer* renderer) {
    if (!held) return;
    Held* resource = std::exchange(held, nullptr);
    if (manager.has_resource(resource)) give_back(manager, resource, renderer);
    resource->release(renderer);
}

} // namespace omrin
