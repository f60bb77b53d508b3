/*
 * Checks how a resource manager lists, finds, releases and unlists resources that belong to one
 * renderer, to another or to none. The fixture makes two renderers and three resources, and each
 * resource writes its id into a shared set as it is destroyed. That lets a test tell a release
 * that ended a resource from one that only dropped a reference or was refused. The manager holds
 * the resources from the fixture's constructor on, and the fixture's destructor releases what a
 * test has left.
 */
#include "support/library_test.h"

#include <omrin/gpu/resource.h>
#include <omrin/renderer/renderer.h>

#include <map>
#include <set>

namespace omrin::test {
namespace {

/// A resource that records its destruction in a shared set, by id.
class Held : public Resource {
public:
    Held(std::set<int>& destroyed, int renderer_id) : destroyed_(destroyed) { set_renderer_id(renderer_id); }
    ~Held() override { destroyed_.insert(get_id()); }

private:
    std::set<int>& destroyed_;
};

// The using-declarations make both methods callable from the tests, whatever their access in the
// base.
class Manager : public ResourceMgr {
public:
    using ResourceMgr::add_resource;
    using ResourceMgr::remove_resource;
};

/// Two renderers, and a manager with a resource of each and one of none.
class Resources : public LibraryTest {
protected:
    Resources() {
        for (Held* resource : {of_a, of_b, of_none}) {
            manager.add_resource(resource);
            ids[resource] = resource->get_id();
        }
    }

    // Runs before the members are destroyed, so resources that end here can still write to `gone`.
    ~Resources() override { manager.release_all_resources(); }

    // By the id noted at construction, since a destroyed resource can no longer be asked.
    bool destroyed(const Resource* resource) const { return gone.count(ids.at(resource)) != 0; }

    Renderer* a = Kernel::get()->load_core_opengl_renderer_plugin(true);
    Renderer* b = Kernel::get()->load_core_opengl_renderer_plugin(true);
    // Declared before the resources, which keep a reference to it.
    std::set<int> gone;
    Held* of_a = new Held(gone, a->get_id());
    Held* of_b = new Held(gone, b->get_id());
    Held* of_none = new Held(gone, 0);
    Manager manager;
    std::map<const Resource*, int> ids;
};

TEST_F(Resources, AreFoundByIndexIdAndName) {
    EXPECT_TRUE(of_a->is_type_of(NODE_TYPE_RESOURCE));
    of_b->set_name("b's");
    EXPECT_EQ(manager.get_num_resources(), 3u);
    // Indices follow the order of adding: of_a is 0, of_b is 1, of_none is 2.
    EXPECT_EQ(manager.get_resource_by_index(1), of_b);
    EXPECT_EQ(manager.get_resource(of_none->get_id()), of_none);
    EXPECT_EQ(manager.get_resource("b's"), of_b);
    EXPECT_EQ(manager.get_resource("b"), nullptr);
    EXPECT_EQ(manager.get_resource(nullptr), nullptr);
    EXPECT_TRUE(manager.has_resource(of_a));
    EXPECT_FALSE(manager.has_resource(nullptr));
    EXPECT_FALSE(manager.has_resource(-1));
}

TEST_F(Resources, AddedTwiceAreListedAndReferencedOnce) {
    EXPECT_TRUE(manager.add_resource(of_a));
    EXPECT_FALSE(manager.add_resource(nullptr));
    EXPECT_EQ(manager.get_num_resources(), 3u);
    // The second add succeeds but takes no reference, so a single release is still enough to end
    // the resource.
    EXPECT_EQ(of_a->get_ref(), 1);
}

TEST_F(Resources, ARendererReleasesItsOwnAndThoseOfNone) {
    EXPECT_TRUE(manager.release_all_resources(a));
    EXPECT_TRUE(destroyed(of_a));
    EXPECT_TRUE(destroyed(of_none));
    EXPECT_FALSE(destroyed(of_b));
    ASSERT_EQ(manager.get_num_resources(), 1u);
    EXPECT_EQ(manager.get_resource_by_index(0), of_b);

    EXPECT_TRUE(manager.stop(nullptr)) << "no renderer releases everything";
    EXPECT_TRUE(destroyed(of_b));
    EXPECT_EQ(manager.get_num_resources(), 0u);
}

TEST_F(Resources, AreReleasedOneByOneUnlessAnotherRendererOwnsThem) {
    EXPECT_EQ(manager.release_resource(a, of_b), 0);
    EXPECT_FALSE(destroyed(of_b));
    EXPECT_TRUE(manager.has_resource(of_b)) << "another renderer's resource stays listed";

    // With the extra reference the first release leaves 1, so the resource is unlisted but alive;
    // the second leaves 0 and ends it.
    of_a->add_ref();
    EXPECT_EQ(manager.release_resource(a, of_a), 1);
    EXPECT_FALSE(manager.has_resource(of_a));
    EXPECT_EQ(manager.release_resource(nullptr, of_a), 0) << "an unlisted resource is released all the same";
    EXPECT_TRUE(destroyed(of_a));
    EXPECT_EQ(manager.release_resource(a, nullptr), 0);
}

TEST_F(Resources, RemovalUnlistsEvenWhatItMayNotRelease) {
    // Renderer a does not own of_b, so the call takes it off the list and leaves it alive.
    EXPECT_TRUE(manager.remove_resource(a, of_b));
    EXPECT_FALSE(manager.has_resource(of_b));
    EXPECT_FALSE(destroyed(of_b));
    EXPECT_TRUE(manager.remove_resource(b, of_b)) << "no longer listed, but b may release it";
    EXPECT_TRUE(destroyed(of_b));
    EXPECT_FALSE(manager.remove_resource(a, nullptr));
}

} // namespace
} // namespace omrin::test
