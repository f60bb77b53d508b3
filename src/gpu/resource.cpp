/*
 * Keeps a list of reference-counted resources, with one reference held for each entry. Resources
 * enter through add_resource(), are found by index, id, name or address, and leave when they are
 * released or removed. Before a reference is given up, may_release() checks that the resource
 * doesn't belong to a different renderer. Entries are taken off the list before their release,
 * since the release may destroy them.
 */
#include <omrin/gpu/resource.h>

#include "core/checked.h"

#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace omrin {

Resource::Resource() {
    set_type(NODE_TYPE_RESOURCE);
}

Resource::~Resource() = default;

struct ResourceMgrData {
    std::vector<Resource*> resources;

    template <typename Matches>
    Resource* find(Matches matches) const {
        const auto entry = std::find_if(resources.begin(), resources.end(), matches);
        return entry != resources.end() ? *entry : nullptr;
    }

    // Touches the list only; the caller deals with the reference that the entry held.
    void unlist(const Resource* resource) {
        resources.erase(std::remove(resources.begin(), resources.end(), resource), resources.end());
    }
};

ResourceMgr::ResourceMgr() : data_(std::make_unique<ResourceMgrData>()) {}

ResourceMgr::~ResourceMgr() = default;

bool ResourceMgr::start(Renderer* /*renderer*/) {
    return true;
}

bool ResourceMgr::stop(Renderer* renderer) {
    release_all_resources(renderer, nullptr);
    return true;
}

// Returns 0, with the list unchanged, for null or for a resource of another renderer. Otherwise
// the result is that of release().
int ResourceMgr::release_resource(Renderer* renderer, Resource* resource, Thread* /*thread*/) {
    if (!resource || !may_release(renderer, *resource)) return 0;
    data_->unlist(resource);
    return resource->release(renderer);
}

bool ResourceMgr::release_all_resources(Renderer* renderer, Thread* /*thread*/) {
    // The list is settled before anything is released: a resource's _cleanup may come back to this manager.
    std::vector<Resource*> leaving;
    // The exchange empties the member first, so resources that belong to another renderer can be
    // put back into it while the loop walks the old list.
    for (Resource* resource : std::exchange(data_->resources, {})) {
        (may_release(renderer, *resource) ? leaving : data_->resources).push_back(resource);
    }
    for (Resource* resource : leaving) resource->release(renderer);
    return true;
}

size_t ResourceMgr::get_num_resources() const {
    return data_->resources.size();
}

Resource* ResourceMgr::get_resource_by_index(size_t index) const {
    return index < data_->resources.size() ? data_->resources[index] : nullptr;
}

Resource* ResourceMgr::get_resource(int id) const {
    return data_->find([id](const Resource* resource) { return resource->get_id() == id; });
}

Resource* ResourceMgr::get_resource(const char* name) const {
    if (!name) return nullptr;
    return data_->find(
        [name](const Resource* resource) { return std::strcmp(resource->get_name(), name) == 0; });
}

bool ResourceMgr::has_resource(const Resource* resource) const {
    return data_->find([resource](const Resource* listed) { return listed == resource; }) != nullptr;
}

bool ResourceMgr::has_resource(int id) const {
    return get_resource(id) != nullptr;
}

// Adding a listed resource again succeeds without a second reference, which keeps the rule of one
// reference per entry.
bool ResourceMgr::add_resource(Resource* resource) {
    if (!resource) return false;
    if (has_resource(resource)) return true;
    if (!try_allocate([&] { data_->resources.push_back(resource); })) return false;
    resource->add_ref();
    return true;
}

bool ResourceMgr::remove_resource(Renderer* renderer, Resource* resource) {
    if (!resource) return false;
    data_->unlist(resource);
    if (may_release(renderer, *resource)) resource->release(renderer);
    return true;
}

// An owner id of 0 or less means no owner, and a null renderer passes for any resource. With owner
// 2, renderer 2 may release it and renderer 3 may not.
bool ResourceMgr::may_release(const Renderer* renderer, const Resource& resource) {
    const int owner_id = resource.get_renderer_id();
    return owner_id <= 0 || !renderer || owner_id == renderer->get_id();
}

} // namespace omrin
