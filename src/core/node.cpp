/*
 * Keeps a tree of nodes with manual reference counts and walks it for set-up, update, drawing and
 * teardown. Each walk calls the node's own hook and recurses through the public method of each
 * child; the optional `node` argument makes it go through that node's children instead of its own.
 * A parent holds one reference per entry in its child list, while the pointer back to the parent
 * holds none. Releasing drops those references, and a node whose count runs out cleans up and
 * deletes itself, so nodes must live on the heap.
 */
#include <omrin/core/node.h>

#include "core/hot_path.h"
#include "core/text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace omrin {
namespace {

constexpr u32 type_bit_count = 64;

// A host's own classes may bring any value.
constexpr bool has_type_bit(NODE_TYPE type) {
    // The cast turns a negative value into a large one, so it fails the test as well.
    return static_cast<u32>(type) < type_bit_count;
}

// Ask has_type_bit first, since a shift by 64 or more is undefined.
constexpr u64 type_bit(NODE_TYPE type) {
    return u64{1} << type;
}

} // namespace

struct NodeData {
    // What a frame reads of every node comes first, to share a cache line.
    std::vector<Node*> children;
    Node* parent = nullptr;
    // Gathers the types given to set_type and never loses one, whereas `type` holds just the
    // latest.
    u64 type_bits = type_bit(NODE_TYPE_NODE);
    NODE_TYPE type = NODE_TYPE_NODE;
    bool render_state = true;

    // Has to be declared before `name`, whose initial value is built from it.
    int id = GenId();
    int renderer_id = 0;
    // Starts at 0, so a node that nobody has referenced is deleted by its first release. It is a
    // plain int, so threads that share a node need a lock of their own.
    int ref_count = 0;
    int layer = 0;
    Thread thread;
    // Kept for the host and not freed with the node.
    void* user_data = nullptr;
    std::string name = "node_" + std::to_string(id);
    std::vector<NODE_TYPE> types_without_bit;

    // By index, because a hook may add or remove children. Those it adds are not visited.
    template <typename Visit>
    void for_each_child(Visit visit) const {
        // Both bounds count: the first leaves out additions, the second guards against a list that
        // shrank. If the visit to A in A, B, C removes A, B slides to index 0 and the walk goes on
        // with C.
        const size_t count = children.size();
        for (size_t i = 0; i < count && i < children.size(); ++i) visit(*children[i]);
    }
};

namespace {

// Tests the direct children of `parent` before going deeper, then descends below each child of
// `subtree`. A null `subtree` stops the search at the first level; passing the parent itself
// covers everything below it.
template <typename Matches>
Node* find_below(const Node& parent, const Node* subtree, const Matches& matches) {
    for (size_t i = 0; i < parent.get_num_children(); ++i) {
        if (matches(*parent.get_child(i))) return parent.get_child(i);
    }
    for (size_t i = 0; subtree && i < subtree->get_num_children(); ++i) {
        const Node* child = subtree->get_child(i);
        if (Node* found = find_below(*child, child, matches)) return found;
    }
    return nullptr;
}

} // namespace

// The constructor and destructor are defined here because unique_ptr needs the complete NodeData
// to delete it.
Node::Node() : data_(std::make_unique<NodeData>()) {}

Node::~Node() = default;

bool Node::init(Renderer* renderer, Node* node) {
    _init(renderer);
    (node ? node : this)->data_->for_each_child([=](Node& child) { child.init(renderer, nullptr); });
    return true;
}

// Children go first, the reverse of init, so a node's own resources are still there while its
// children clean up.
bool Node::cleanup(Renderer* renderer, Node* node) {
    (node ? node : this)->data_->for_each_child([=](Node& child) { child.cleanup(renderer, nullptr); });
    return _cleanup(renderer);
}

bool Node::update(float dt, Node* node) {
    _update(dt);
    (node ? node : this)->data_->for_each_child([=](Node& child) { child.update(dt, nullptr); });
    return true;
}

bool Node::build(Node* node) {
    _build();
    (node ? node : this)->data_->for_each_child([](Node& child) { child.build(nullptr); });
    return true;
}

namespace {

// Out of line, so that a node without children, as most drawn nodes are, saves no registers for the walk.
// The children of a large scene are seldom in the cache: while one draws, the walk asks for the first lines
// of the child after next, and for the record of the next child, whose pointer those lines brought in. It
// goes by index as far as the children there were, as for_each_child does, since a hook may change the list;
// `record_of` reads a child's record, which only Node may reach.
template <typename RecordOf>
[[gnu::noinline]] OMRIN_HOT void render_children(const NodeData& below, Renderer* renderer,
                                                 RecordOf record_of) {
    const size_t count = below.children.size();
    for (size_t i = 0; i < count && i < below.children.size(); ++i) {
        if (i + 2 < below.children.size()) {
            const auto* ahead = reinterpret_cast<const char*>(below.children[i + 2]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + 1 < below.children.size()) __builtin_prefetch(record_of(*below.children[i + 1]));
        below.children[i]->render(renderer, nullptr);
    }
}

} // namespace

OMRIN_HOT void Node::render(Renderer* renderer, Node* node) {
    // A node that is switched off hides everything below it too, since the walk ends here.
    if (!data_->render_state) return;
    _render(renderer);
    const NodeData& below = *(node ? node : this)->data_;
    if (!below.children.empty())
        render_children(below, renderer, [](const Node& child) -> const void* { return child.data_.get(); });
}

bool Node::_init(Renderer* /*renderer*/) {
    return true;
}

bool Node::_cleanup(Renderer* /*renderer*/) {
    return true;
}

bool Node::_update(float /*dt*/) {
    return true;
}

bool Node::_build() {
    return true;
}

void Node::_render(Renderer* /*renderer*/) {}

bool Node::kill(Renderer* renderer, Node* node) {
    release(renderer, node);
    return true;
}

bool Node::_kill(Renderer* renderer) {
    // The hook needs the object whole, so it runs before the delete. Nothing may touch a member
    // after that.
    _cleanup(renderer);
    data_->parent = nullptr;
    delete this;
    return true;
}

int Node::release(Renderer* renderer, Node* node) {
    // With another `node`, that node's children are released, but the reference given up at the
    // end is still this node's own.
    Node* target = node ? node : this;
    // Emptied first, so that no _cleanup finds a sibling that is already gone.
    for (Node* child : std::exchange(target->data_->children, {})) {
        // A child that returns 0 has been deleted, so `survives` must be tested before its record
        // is read. One that lives on may have been given another parent since, and then keeps it.
        const bool survives = child->release(renderer, nullptr) > 0;
        if (survives && child->data_->parent == target) child->data_->parent = nullptr;
    }
    return _release(renderer);
}

int Node::_release(Renderer* renderer) {
    // A count of 1 or 0 falls through to deletion. Children still listed lose their parent pointer
    // first, as it would dangle.
    if (--data_->ref_count > 0) return data_->ref_count;
    for (Node* child : data_->children) {
        if (child->data_->parent == this) child->data_->parent = nullptr;
    }
    _kill(renderer);
    return 0;
}

int Node::get_renderer_id() const {
    return data_->renderer_id;
}

void Node::set_renderer_id(int id) {
    data_->renderer_id = id;
}

void Node::set_render_state(bool state, Node* node) {
    data_->render_state = state;
    // Without `node` just this node's flag changes. With it, the state reaches all that lies below
    // `node`; pass the node itself to switch its whole tree.
    if (node) node->data_->for_each_child([=](Node& child) { child.set_render_state(state, &child); });
}

bool Node::get_render_state() const {
    return data_->render_state;
}

int Node::get_id() const {
    return data_->id;
}

int Node::getid() const {
    return get_id();
}

const char* Node::get_name() const {
    // The pointer is good until the name is changed or the node goes.
    return data_->name.c_str();
}

void Node::set_name(const char* name) {
    copy_text(data_->name, name);
}

NODE_TYPE Node::get_type() const {
    return data_->type;
}

// True for every type the node has been given, not just its latest, so a node given type A and
// then B answers to both.
OMRIN_HOT bool Node::is_type_of(NODE_TYPE type) const {
    if (has_type_bit(type)) return (data_->type_bits & type_bit(type)) != 0;
    const std::vector<NODE_TYPE>& types = data_->types_without_bit;
    return std::find(types.begin(), types.end(), type) != types.end();
}

void Node::set_type(NODE_TYPE type) {
    data_->type = type;
    if (has_type_bit(type)) {
        data_->type_bits |= type_bit(type);
    } else {
        data_->types_without_bit.push_back(type);
    }
}

void Node::add_ref() {
    ++data_->ref_count;
}

void Node::remove_ref() {
    --data_->ref_count;
}

int Node::get_ref() const {
    return data_->ref_count;
}

void Node::set_parent(Node* parent) {
    data_->parent = parent;
}

OMRIN_HOT Node* Node::get_parent() const {
    return data_->parent;
}

size_t Node::get_num_children() const {
    return data_->children.size();
}

Node* Node::get_child(size_t index) const {
    return index < data_->children.size() ? data_->children[index] : nullptr;
}

void Node::add_child(Node* child) {
    if (!child || child == this) return;
    // Duplicates are not looked for: a child added twice has two entries and two references.
    data_->children.push_back(child);
    child->add_ref();
    child->data_->parent = this;
}

// Searches this list first, then each branch in depth. The child is not deleted even when its
// count reaches 0, which leaves it to the caller; the result is the count that remains, or -1 if
// it was not found.
int Node::remove_child(Node* child) {
    if (!child) return -1;
    std::vector<Node*>& children = data_->children;
    const auto entry = std::find(children.begin(), children.end(), child);
    if (entry != children.end()) {
        children.erase(entry);
        child->remove_ref();
        child->data_->parent = nullptr;
        return child->get_ref();
    }
    for (Node* branch : children) {
        const int remaining = branch->remove_child(child);
        if (remaining >= 0) return remaining;
    }
    return -1;
}

// Forgets the pointers only: counts and the children's parent pointers stay as they are.
void Node::clear_children_list() {
    data_->children.clear();
}

Node* Node::find_child(const char* name, Node* node) const {
    if (!name) return nullptr;
    return find_below(*this, node, [name](const Node& child) { return child.data_->name == name; });
}

Node* Node::find_child(int id, Node* node) const {
    return find_below(*this, node, [id](const Node& child) { return child.data_->id == id; });
}

Thread& Node::get_thread() const {
    return data_->thread;
}

Thread* Node::get_thread_ptr() const {
    return &data_->thread;
}

void Node::update_thread() {
    data_->thread.update();
}

bool Node::check_thread() const {
    return data_->thread == Thread();
}

void Node::set_user_data_ptr(void* user_data) {
    data_->user_data = user_data;
}

void* Node::get_user_data_ptr() const {
    return data_->user_data;
}

void Node::set_layer(int layer) {
    data_->layer = layer;
}

int Node::get_layer() const {
    return data_->layer;
}

} // namespace omrin
