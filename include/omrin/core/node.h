/// \file
/// The reference-counted tree node that every scene object and resource is built on.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/thread.h>

#include <memory>

namespace omrin {

class Renderer;
struct NodeData;

/// The kinds of node. A node is of its own class's kind and of all its bases' kinds.
enum NODE_TYPE : int {
    NODE_TYPE_NODE = 0,
    NODE_TYPE_RESOURCE = 1,
    NODE_TYPE_GPU_PROGRAM = 2,
    NODE_TYPE_TEXTURE = 3,
    NODE_TYPE_MATERIAL = 4,
    NODE_TYPE_OBJECT = 5,
    NODE_TYPE_MESH = 6,
    NODE_TYPE_MESH_PLANE = 7,
    NODE_TYPE_MESH_QUAD = 8,
    NODE_TYPE_MESH_QUAD_HUD = 9,
    NODE_TYPE_MESH_SPHERE = 10,
    NODE_TYPE_MESH_TORUS = 11,
    NODE_TYPE_MESH_PQ_TORUS = 12,
    NODE_TYPE_MESH_ELLIPSE = 13,
    NODE_TYPE_MESH_DISC = 14,
    NODE_TYPE_MESH_TRIANGLE = 15,
    NODE_TYPE_MESH_BOX = 16,
    NODE_TYPE_MESH_TERRAIN = 17,
    NODE_TYPE_MESH_CYLINDER = 18,
    NODE_TYPE_MODEL = 19,
    NODE_TYPE_CAMERA = 20,
    NODE_TYPE_FONT = 21,
    NODE_TYPE_VERTEX_POOL = 22,
    NODE_TYPE_POLYLINE = 23,
    NODE_TYPE_LINE = 24,
    NODE_TYPE_POINT = 25,
    NODE_TYPE_MINI_SPLINE = 26,
    NODE_TYPE_SKYBOX = 27,
    NODE_TYPE_PARTICLE_SYSTEM = 29,
    NODE_TYPE_PARTICLE_EMITTER = 30,
    NODE_TYPE_PARTICLE_ACTION = 31,
    NODE_TYPE_LIGHT = 32,
    NODE_TYPE_QUEN_LED_BAR = 33,
    NODE_TYPE_WEBCAM_WIN32 = 34,
    NODE_TYPE_GRAPH_2D = 35,
    NODE_TYPE_CURVE = 36,
    NODE_TYPE_GRID = 37,
    NODE_TYPE_CIRCLE = 38,
    NODE_TYPE_SPHERE = 39,
    NODE_TYPE_PYRAMID = 40,
    NODE_TYPE_BONE = 41,
    NODE_TYPE_BOX = 42,
    NODE_TYPE_GPU_BUFFER = 43,
};

/// A named, reference-counted member of a tree.
///
/// Nodes live on the heap and start with a count of 0. Each holder adds a reference and gives it back with
/// `release`, which destroys the node when none is left. A tree has no lock and must have no cycle.
class OMRIN_API Node {
public:
    Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// Leaves the children alone: use `release` to give them back.
    virtual ~Node();

    /// \name Traversals
    /// Each runs this node's hook and then the same traversal on the children of `node`, or of this node when
    /// that is null. A hook that fails stops nothing, and the result is true. `cleanup` differs: it visits
    /// the children first and returns its hook's result. `render` skips the whole subtree when this node's
    /// render state is off. Children added during a traversal wait for the next.
    ///@{
    virtual bool init(Renderer* renderer, Node* node = nullptr);
    virtual bool cleanup(Renderer* renderer, Node* node = nullptr);
    virtual bool update(float dt, Node* node = nullptr);
    virtual bool build(Node* node = nullptr);
    virtual void render(Renderer* renderer, Node* node = nullptr);
    ///@}

protected:
    /// \name Hooks
    /// A class's own share of each traversal; here they do nothing. `_cleanup` also runs just before a
    /// released node is deleted, possibly with a null renderer.
    ///@{
    virtual bool _init(Renderer* renderer);
    virtual bool _cleanup(Renderer* renderer);
    virtual bool _update(float dt);
    virtual bool _build();
    virtual void _render(Renderer* renderer);
    ///@}

public:
    /// The same as `release`. Always true.
    virtual bool kill(Renderer* renderer = nullptr, Node* node = nullptr);

protected:
    /// Runs `_cleanup` and deletes the node.
    virtual bool _kill(Renderer* renderer);

public:
    /// \name Owning renderer
    /// The plug-in id of the renderer that holds this node's GPU objects; 0 or less for none.
    ///@{
    virtual int get_renderer_id() const;
    virtual void set_renderer_id(int id);
    ///@}

    /// Switches the rendering of this node, and of everything below `node` when that is given.
    virtual void set_render_state(bool state, Node* node = nullptr);
    bool get_render_state() const;

    /// \name Identity
    /// The id is unique in the process. The name starts as "node_" and the id; null keeps it.
    ///@{
    int get_id() const;
    int getid() const;
    const char* get_name() const;
    void set_name(const char* name);
    ///@}

    /// The kind of the most derived class.
    NODE_TYPE get_type() const;

    /// Whether the node's class or one of its bases is of this kind.
    bool is_type_of(NODE_TYPE type) const;

    /// \name Reference count
    /// These only count: `remove_ref` never destroys the node.
    ///@{
    void add_ref();
    void remove_ref();
    int get_ref() const;
    ///@}

    /// Gives back one reference and returns how many are left; at 0 the node is gone.
    ///
    /// The children of `node`, or of this node when that is null, are released first and their list emptied,
    /// **even when this node survives**. The renderer frees the GPU objects of whatever is destroyed.
    int release(Renderer* renderer = nullptr, Node* node = nullptr);

    /// Like `release`, but gives back no child.
    int _release(Renderer* renderer = nullptr);

    /// \name Parent
    /// The link alone: no list of children changes.
    ///@{
    void set_parent(Node* parent);
    Node* get_parent() const;
    ///@}

    size_t get_num_children() const;

    /// Null when the index is out of range.
    Node* get_child(size_t index) const;

    /// Appends the child, takes a reference on it and becomes its parent. Ignores null and the node itself.
    void add_child(Node* child);

    /// Takes the node out of the tree below this one and returns its remaining count, or -1 when it is not
    /// there. It is not destroyed, even at 0.
    int remove_child(Node* child);

    /// Forgets the children, leaving their counts and their parent links as they are.
    void clear_children_list();

    /// \name Searching
    /// Looks among this node's own children and then, when `node` is given, below each child of `node`: pass
    /// the node itself to search its whole subtree. Null when there is no match.
    ///@{
    Node* find_child(const char* name, Node* node = nullptr) const;
    Node* find_child(int id, Node* node = nullptr) const;
    ///@}

    /// \name Owning thread
    /// The thread that created the node, until `update_thread` makes the calling thread the owner.
    /// `check_thread` tells whether the calling thread is the owner.
    ///@{
    Thread& get_thread() const;
    Thread* get_thread_ptr() const;
    void update_thread();
    bool check_thread() const;
    ///@}

    /// \name For the host's use
    /// Stored and never interpreted; null and 0 at first.
    ///@{
    void set_user_data_ptr(void* user_data);
    void* get_user_data_ptr() const;
    void set_layer(int layer);
    int get_layer() const;
    ///@}

protected:
    /// Adds a kind, which becomes the most derived one. Each constructor calls this once.
    void set_type(NODE_TYPE type);

private:
    std::unique_ptr<NodeData> data_;
};

} // namespace omrin
