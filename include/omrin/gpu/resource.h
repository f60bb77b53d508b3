/// \file
/// The base of programs, textures, materials and buffers, and of the managers that own them.
#pragma once

#include <omrin/core/node.h>

#include <memory>

namespace omrin {

struct ResourceMgrData;

/// A node that a resource manager can own, and that may hold GPU objects of one renderer.
class OMRIN_API Resource : public Node {
public:
    Resource();
    ~Resource() override;
};

/// An ordered list of resources, with one reference on each and no lock.
///
/// A resource whose GPU objects belong to one renderer is never released through another: it stays as it is.
/// A null renderer releases any resource. The `Thread` arguments are not used.
class OMRIN_API ResourceMgr {
public:
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;

    /// Does not release the resources.
    virtual ~ResourceMgr();

    /// Called at the kernel's start-up. Always true.
    virtual bool start(Renderer* renderer = nullptr);

    /// Called at the kernel's shut-down, to release all the resources. Always true.
    virtual bool stop(Renderer* renderer = nullptr);

    /// Unlists the resource and releases it, whether or not it was listed. Returns the references left; 0
    /// also for null and for another renderer's resource.
    virtual int release_resource(Renderer* renderer, Resource* resource, Thread* thread = nullptr);

    /// Unlists and releases all but other renderers' resources, in list order. Always true.
    virtual bool release_all_resources(Renderer* renderer = nullptr, Thread* thread = nullptr);

    /// \name Lookup
    /// The first match in list order, or null. Names are compared exactly. No reference is added.
    ///@{
    size_t get_num_resources() const;
    Resource* get_resource_by_index(size_t index) const;
    Resource* get_resource(int id) const;
    Resource* get_resource(const char* name) const;
    bool has_resource(const Resource* resource) const;
    bool has_resource(int id) const;
    ///@}

protected:
    ResourceMgr();

    /// Appends the resource and takes a reference on it, unless it is listed already. False for null,
    /// or when memory runs out.
    bool add_resource(Resource* resource);

    /// Unlists the resource, even another renderer's, and releases it if the renderer may. False for null.
    bool remove_resource(Renderer* renderer, Resource* resource);

    /// Whether the resource may be released through this renderer.
    static bool may_release(const Renderer* renderer, const Resource& resource);

private:
    std::unique_ptr<ResourceMgrData> data_;
};

} // namespace omrin
