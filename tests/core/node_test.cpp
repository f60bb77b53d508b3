/*
 * Checks the reference-counted node tree by letting named probes write their hook calls and their
 * destruction into a shared journal, whose order is then compared. The public traversals call the
 * protected hooks, and release gives back a node's children before the node itself can go. A new
 * node starts with a count of 0 and a parent holds one reference to each child, so the expected
 * counts follow from who holds what. The rest covers names, ids and the chain of node types.
 */
#include <omrin/core/node.h>
#include <omrin/core/thread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A node that writes what happens to it into a shared journal, by its name.
class Probe : public Node {
public:
    // The journal is kept by reference and written to even from the destructor, so it has to
    // outlive the probe.
    Probe(std::vector<std::string>& journal, const char* name) : journal_(journal) { set_name(name); }
    ~Probe() override { note("destroyed"); }

protected:
    bool _init(Renderer*) override { return note("init"); }
    bool _cleanup(Renderer*) override { return note("cleanup"); }
    bool _update(float) override { return note("update"); }
    bool _build() override { return note("build"); }
    void _render(Renderer*) override { note("render"); }

private:
    bool note(const char* event) {
        journal_.push_back(std::string(get_name()) + " " + event);
        return false; // A failing hook stops no traversal.
    }

    std::vector<std::string>& journal_;
};

/// A parent with one child, and a grandchild below that child.
class Trees : public testing::Test {
protected:
    // The fixture holds one reference to the parent, and the parent's and child's lists hold the
    // other two nodes. Clearing the journal at the end lets each test compare only its own events.
    Trees() {
        parent->add_ref();
        parent->add_child(child);
        child->add_child(grandchild);
        journal.clear();
    }

    // The parent's release takes its subtree along; what a test kept elsewhere goes after it.
    ~Trees() override {
        // A node may already be destroyed here, which is why alive() is asked first: it compares
        // the pointer and reads the journal without touching the node. A test that clears the
        // journal after a node was destroyed would make this loop release it again.
        for (Node* node : std::vector<Node*>{parent, child, grandchild}) {
            while (alive(node) && node->release() > 0) {
            }
        }
    }

    // Only the three fixture nodes can be asked about; another pointer would be taken for the
    // grandchild.
    bool alive(const Node* node) const {
        const std::string gone = std::string(node == parent  ? "parent"
                                             : node == child ? "child"
                                                             : "grandchild") +
                                 " destroyed";
        return std::find(journal.begin(), journal.end(), gone) == journal.end();
    }

    // Stands before the probes because members are initialised in order and the probes bind a
    // reference to it.
    std::vector<std::string> journal;
    Probe* parent = new Probe(journal, "parent");
    Probe* child = new Probe(journal, "child");
    Probe* grandchild = new Probe(journal, "grandchild");
};

TEST_F(Trees, TraversalsVisitTheNodeThenItsChildrenAndCleanupTheOtherWayRound) {
    // The hooks return false, yet init, update and build report true and still go down to the
    // grandchild. Cleanup runs from the bottom up, so children are cleaned while their parent is
    // still intact.
    EXPECT_TRUE(parent->init(nullptr));
    EXPECT_TRUE(parent->update(0.5f));
    EXPECT_TRUE(parent->build());
    parent->render(nullptr);
    EXPECT_FALSE(parent->cleanup(nullptr)) << "cleanup gives its hook's result";
    EXPECT_THAT(journal, ElementsAre("parent init", "child init", "grandchild init", "parent update",
                                     "child update", "grandchild update", "parent build", "child build",
                                     "grandchild build", "parent render", "child render", "grandchild render",
                                     "grandchild cleanup", "child cleanup", "parent cleanup"));
}

TEST_F(Trees, ANodeArgumentWalksThatNodesChildrenAfterThisNodesHook) {
    // The argument replaces the list to walk: the parent's hook runs, then the walk goes through
    // the children of child. The child itself is skipped, so it has no entry in the journal.
    parent->update(0, child);
    parent->render(nullptr, child);
    EXPECT_THAT(journal,
                ElementsAre("parent update", "grandchild update", "parent render", "grandchild render"));
}

/// A node whose draw hook runs a change of the test's.
class Changer : public Probe {
public:
    Changer(std::vector<std::string>& journal, std::function<void()> change)
        : Probe(journal, "first"), change_(std::move(change)) {}

protected:
    // The ordinary entry is written first, so the journal shows this node's render before anything
    // that the change causes.
    void _render(Renderer* renderer) override {
        Probe::_render(renderer);
        change_();
    }

private:
    std::function<void()> change_;
};

// A draw hook may change the list that its parent's walk is going through: the walk goes on by index, as far
// as the children that were there when it began, and never reaches a child that the hook destroyed.
TEST(Nodes, ADrawHookMayDestroyOrAddItsParentsChildren) {
    for (const bool adds : {false, true}) {
        SCOPED_TRACE(adds ? "adds one" : "destroys the next one");
        std::vector<std::string> journal;
        auto* parent = new Probe(journal, "parent");
        auto* next = new Probe(journal, "next");
        // Made in both rounds but attached only in the adding one. In the other round no node owns
        // it, hence the explicit delete at the end.
        auto* added = new Probe(journal, "added");
        parent->add_ref();
        parent->add_child(new Changer(journal, [&] {
            if (adds) {
                parent->add_child(added);
            } else {
                // Removing only detaches and drops the list's reference, which leaves the count at
                // 0; the release after it destroys the node. The list shrinks to two, so the walk
                // finds "last" at index 1 and must notice that index 2 is gone.
                parent->remove_child(next);
                next->release();
            }
        }));
        parent->add_child(next);
        parent->add_child(new Probe(journal, "last"));
        parent->render(nullptr);
        if (adds)
            EXPECT_THAT(journal, ElementsAre("parent render", "first render", "next render", "last render"));
        else
            EXPECT_THAT(journal, ElementsAre("parent render", "first render", "next cleanup",
                                             "next destroyed", "last render"));
        if (!adds) delete added;
        parent->release();
    }
}

TEST_F(Trees, AHiddenNodeRendersNothingBelowIt) {
    // Hiding the child cuts off the walk at that point, though the grandchild's own flag stays
    // true. A flag therefore does not tell whether the node is really drawn.
    child->set_render_state(false);
    EXPECT_TRUE(grandchild->get_render_state());
    parent->render(nullptr);
    EXPECT_THAT(journal, ElementsAre("parent render"));

    parent->set_render_state(true, parent);
    EXPECT_TRUE(child->get_render_state()) << "the whole subtree follows when given";
}

TEST_F(Trees, ReleaseDestroysTheChildrenBeforeTheParent) {
    EXPECT_EQ(parent->release(), 0);
    EXPECT_THAT(journal, ElementsAre("grandchild cleanup", "grandchild destroyed", "child cleanup",
                                     "child destroyed", "parent cleanup", "parent destroyed"));
}

TEST_F(Trees, AParentThatSurvivesReleaseStillGivesBackItsChildren) {
    // The count is now 2, so the release leaves the parent alive but still empties its list.
    // Release is thus more than a plain decrement: a holder who stays behind is left with a node
    // without children.
    parent->add_ref();
    EXPECT_EQ(parent->release(), 1);
    EXPECT_EQ(parent->get_num_children(), 0u);
    EXPECT_FALSE(alive(child));
    EXPECT_FALSE(alive(grandchild));
}

TEST_F(Trees, AChildThatOutlivesItsParentForgetsIt) {
    // The child now has two references, one from the parent's list and one from the test. The
    // parent's release takes the first away, and the back pointer must be cleared or it would
    // point at a destroyed node.
    child->add_ref();
    EXPECT_EQ(parent->release(), 0);
    ASSERT_TRUE(alive(child));
    EXPECT_EQ(child->get_parent(), nullptr);
    EXPECT_EQ(child->get_ref(), 1);
    EXPECT_FALSE(alive(grandchild)) << "the child's own children went with the release";

    // Also when the parent goes without giving its children back.
    Probe* second = new Probe(journal, "second");
    second->add_child(child);
    // This variant does not hand the children back first, so the back pointer has to be cleared on
    // this path too.
    EXPECT_EQ(second->_release(), 0);
    EXPECT_EQ(child->get_parent(), nullptr);
}

TEST_F(Trees, RemovingAGrandchildLeavesTheUpperListsAlone) {
    // With this extra reference the count is 2, and removing the grandchild leaves the 1 that
    // remove_child returns. It searches below the direct children as well, and gives -1 for a node
    // that is not found or null.
    grandchild->add_ref();
    EXPECT_EQ(parent->remove_child(grandchild), 1);
    EXPECT_EQ(child->get_num_children(), 0u);
    EXPECT_EQ(parent->get_num_children(), 1u);
    EXPECT_EQ(grandchild->get_parent(), nullptr);
    EXPECT_EQ(parent->remove_child(grandchild), -1);
    EXPECT_EQ(parent->remove_child(nullptr), -1);
    EXPECT_TRUE(alive(grandchild)) << "removal never destroys";
}

TEST_F(Trees, FindDirectChildrenOrTheWholeSubtree) {
    // Without a second argument only direct children are searched. Passing the parent itself as
    // the start makes the search cover the whole subtree.
    EXPECT_EQ(parent->find_child(grandchild->get_id()), nullptr);
    EXPECT_EQ(parent->find_child(grandchild->get_id(), parent), grandchild);
    EXPECT_EQ(parent->find_child("child"), child);
    EXPECT_EQ(parent->find_child("grandchild", parent), grandchild);
    EXPECT_EQ(parent->find_child("nobody", parent), nullptr);
    EXPECT_EQ(parent->find_child(nullptr, parent), nullptr);
    EXPECT_EQ(parent->get_child(1), nullptr);
    EXPECT_EQ(child->get_parent(), parent);
}

TEST(Nodes, AreNamedAfterTheirIdUntilRenamed) {
    Node node;
    EXPECT_EQ(std::string(node.get_name()), "node_" + std::to_string(node.get_id()));
    node.set_name("named");
    // A null name is ignored and the earlier one stays.
    node.set_name(nullptr);
    EXPECT_STREQ(node.get_name(), "named");
    Node next;
    EXPECT_GT(next.get_id(), node.get_id());
    EXPECT_TRUE(node.check_thread());
}

TEST(Ids, FollowOneAnother) {
    const int first = GenId();
    EXPECT_GE(first, 2);
    // Holds only as long as no other thread draws an id between the two calls.
    EXPECT_EQ(GenId(), first + 1);
}

TEST(Nodes, ANodeNobodyHoldsGoesAtItsFirstRelease) {
    std::vector<std::string> journal;
    // The count is 0 from the start, so one release without an earlier add_ref is enough to
    // destroy the node.
    EXPECT_EQ((new Probe(journal, "lone"))->release(), 0);
    EXPECT_THAT(journal, ElementsAre("lone cleanup", "lone destroyed"));

    Node* node = new Node();
    node->add_ref();
    node->add_child(nullptr);
    // Adding a node to itself would make a loop that the traversals could not leave, so it is
    // ignored, as null is.
    node->add_child(node);
    EXPECT_EQ(node->get_num_children(), 0u) << "a node is never its own child";
    EXPECT_TRUE(node->kill());
}

// Three generations of classes, each adding its kind.
struct Drawable : Node {
    // Constructors run from the base to the derived class, so the most derived one sets its type
    // last. That call decides get_type(), while is_type_of() also remembers the earlier ones.
    Drawable() { set_type(NODE_TYPE_OBJECT); }
};
struct Shape : Drawable {
    Shape() { set_type(NODE_TYPE_MESH); }
};
struct Cube : Shape {
    Cube() { set_type(NODE_TYPE_MESH_BOX); }
};
struct Custom : Cube {
    Custom() { set_type(NODE_TYPE(1000)); }
};

TEST(NodeTypes, AreTheWholeChainAndTheMostDerivedKind) {
    const Cube cube;
    EXPECT_EQ(cube.get_type(), NODE_TYPE_MESH_BOX);
    for (NODE_TYPE type : {NODE_TYPE_NODE, NODE_TYPE_OBJECT, NODE_TYPE_MESH, NODE_TYPE_MESH_BOX})
        EXPECT_TRUE(cube.is_type_of(type)) << type;
    EXPECT_FALSE(cube.is_type_of(NODE_TYPE_RESOURCE));
    EXPECT_FALSE(cube.is_type_of(NODE_TYPE(1000)));

    const Custom custom;
    EXPECT_EQ(custom.get_type(), NODE_TYPE(1000));
    EXPECT_TRUE(custom.is_type_of(NODE_TYPE(1000)));
    EXPECT_TRUE(custom.is_type_of(NODE_TYPE_MESH_BOX));
}

} // namespace
} // namespace omrin::test
