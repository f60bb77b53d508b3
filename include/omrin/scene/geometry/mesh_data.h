/// \file
/// The vertex and index store that meshes share and the renderer draws.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/thread.h>
#include <omrin/core/vector.h>
#include <omrin/scene/geometry/mesh_params.h>
#include <omrin/scene/geometry/vertex.h>
#include <omrin/scene/geometry/vertex_attrib_array.h>

#include <array>
#include <vector>

namespace omrin {

/// A run of faces drawn with one material. The default run is empty.
struct MaterialSubset {
    u32 first_face = 0;
    u32 last_face = 0xFFFFFFFF; ///< Inclusive.
    int material_id = 0;        ///< The node id of the material.
};

/// How a store's attributes are fed to the GPU between prepare and finish.
enum DRAW_PATH : int {
    DRAW_PATH_NONE = 0, ///< Not prepared, or the prepare failed: a draw is skipped.
    DRAW_PATH_CLIENT_ARRAYS = 1,
    DRAW_PATH_VERTEX_ARRAY_OBJECT = 2
};

/// One GPU buffer of a mesh store.
struct MeshGpuBuffer {
    u32 id = 0;         ///< The renderer's name for it; 0 until the first prepare.
    bool stale = false; ///< The store allocated or freed the arrays behind it: the next prepare recreates it.
};

/// What a renderer keeps in a mesh store. Renderer::mesh_data_gpu_free() deletes the objects.
struct MeshGpuState {
    DRAW_PATH prepared = DRAW_PATH_NONE;
    u32 vertex_array = 0;
    u32 vertex_array_elements = 0; ///< The index buffer that the vertex array object holds.
    MeshGpuBuffer vertices;
    MeshGpuBuffer indices;
    MeshGpuBuffer quad_edges;
    MeshGpuBuffer instances;
    u32 vertex_usage = 0; ///< A GL usage value; 0 becomes `GL_STATIC_DRAW`.
    u32 index_usage = 0;  ///< Likewise.
    int renderer_id = 0;  ///< The plug-in id of the renderer that created the vertex buffer.
};

/// The geometry of a Mesh: vertices in one of four layouts, faces, quad edges and instance streams.
///
/// Set the allocation parameters, call alloc_vertex_data(), write the vertices, then allocate the faces.
/// The store owns its arrays: allocating again, or deleting it, frees them. It takes no lock.
///
/// An attribute that the layout lacks, or an index out of range, reads as (0, 0, 0, 1) and ignores writes.
class OMRIN_API MeshData {
public:
    /// A store of Vertex records.
    MeshData();
    virtual ~MeshData();
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    /// \name Holders
    /// The number of meshes that hold the store, never below 0. The last mesh to let go deletes it.
    ///@{
    void inc_ref() { ++ref_count_; }
    void dec_ref() { ref_count_ -= ref_count_ > 0 ? 1 : 0; }
    int get_ref() const { return ref_count_; }
    ///@}

    /// \name Creating thread
    /// The only thread on which the store's GPU objects are freed. update_thread() makes it the calling one.
    ///@{
    Thread& get_thread() { return thread_; }
    Thread* get_thread_ptr() { return &thread_; }
    void update_thread();
    bool check_thread() const;
    ///@}

    /// \name Allocating vertices
    ///@{
    virtual bool set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    virtual MeshDataVertexAttribsAllocParams& get_vertex_alloc_params() { return params_; }
    void set_vertex_alloc_params_num_vertices(size_t count) { params_.set_num_vertices(count); }
    void set_vertex_alloc_params_num_user_attribs(size_t count) { params_.set_num_user_attribs(count); }

    /// Allocates default vertices as the parameters say, and sets the draw range to all of them.
    /// False, and logged, for no vertices or when memory runs out, which leaves the store without vertices.
    virtual bool alloc_vertex_data();

    /// Frees the vertices, their user attributes and their particles. Faces and instance streams stay.
    virtual void free_vertex_data();

    /// Takes the parameters, vertices and user attributes of `source`, converted to this store's layout.
    /// False, with nothing changed, when `source` is null or has no vertices.
    virtual bool copy_vertex_data(MeshData* source);
    ///@}

    /// \name Layout
    ///@{
    VERTEX_FORMAT get_vertex_format() const { return format_; }

    /// Changes only what get_vertex_format() answers: the class decides the layout.
    void set_vertex_format(VERTEX_FORMAT format) { format_ = format; }

    size_t get_num_vertices() const { return num_vertices_; }
    bool has_separate_vertex_arrays() const { return separate_arrays_; }
    bool has_std_vertex_attribs() const { return std_attribs_; }
    int get_vertex_alignment() const { return alignment_; }

    /// Bytes of one interleaved record.
    virtual int get_vertex_elt_size() const;

    /// The interleaved records; null with separate arrays.
    virtual void* get_vertex_ptr() { return records_.data(); }

    /// Null unless the store holds interleaved Vertex records and `index` is in range.
    virtual Vertex* get_vertex(size_t index);

    /// A copy of the whole vertex, from any layout.
    virtual Vertex get_vertex_v2(size_t index) const;
    ///@}

    /// \name Standard attributes, by type
    /// `vector_dim` is floats per element and `elt_size` its bytes, both 0 when the layout lacks the
    /// attribute; `size` is the bytes of all elements; `ptr` is the separate array, null when interleaved.
    /// A location of -1 feeds no shader input; a change after the first draw is not picked up.
    ///@{
    int get_attrib_vector_dim(VERTEX_ATTRIB_TYPE type) const;
    int get_attrib_elt_size(VERTEX_ATTRIB_TYPE type) const;
    int get_attrib_size(VERTEX_ATTRIB_TYPE type) const;
    void* get_attrib_ptr(VERTEX_ATTRIB_TYPE type);
    int get_attrib_location(VERTEX_ATTRIB_TYPE type) const;
    void set_attrib_location(VERTEX_ATTRIB_TYPE type, int location);

    /// Three floats read as (x, y, z, 1), two as (u, v, 0, 1).
    vec4 get_attrib(VERTEX_ATTRIB_TYPE type, size_t index) const;

    /// Keeps as many components as the layout has. Does not mark the attribute dirty.
    void set_attrib(VERTEX_ATTRIB_TYPE type, size_t index, const vec4& value);

    /// Overwrites a separate array of the Vertex layout and marks it dirty. False for any other storage.
    bool update_attrib_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source);

    /// Likewise for a range, which must lie inside the array and be shorter than it.
    bool update_attrib_subbuffer(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start, size_t count);

    /// Has the next prepare upload the attribute. Call it after the setters or after writing through a
    /// pointer.
    void mark_dirty(VERTEX_ATTRIB_TYPE type) { dirty_attribs_ |= dirty_bit(type); }
    bool is_dirty(VERTEX_ATTRIB_TYPE type) const { return (dirty_attribs_ & dirty_bit(type)) != 0; }
    bool has_dirty_attribs() const { return dirty_attribs_ != 0; }
    void clear_dirty_attribs() { dirty_attribs_ = 0; }
    ///@}

    /// \name Standard attributes, by name
    /// The operations above for each attribute. A vec3 position is stored with w = 1, a normal with w = 0.
    ///@{
    virtual vec3 get_position(size_t index) const;
    virtual vec4 get_position_4f(size_t index) const;
    virtual vec4 get_color(size_t index) const;
    virtual vec3 get_normal(size_t index) const;
    virtual vec4 get_uv0(size_t index) const;
    virtual vec4 get_uv1(size_t index) const;
    virtual vec4 get_tangent(size_t index) const;

    virtual void set_position(size_t index, const vec4& position);
    virtual void set_position(size_t index, const vec3& position);
    virtual void set_color(size_t index, const vec4& color);
    virtual void set_normal(size_t index, const vec3& normal);
    virtual void set_uv0(size_t index, const vec4& uv);
    virtual void set_uv1(size_t index, const vec4& uv);
    virtual void set_tangent(size_t index, const vec4& tangent);

    virtual int get_position_vector_dim() const;
    virtual int get_color_vector_dim() const;
    virtual int get_normal_vector_dim() const;
    virtual int get_uv0_vector_dim() const;
    virtual int get_uv1_vector_dim() const;
    virtual int get_tangent_vector_dim() const;

    virtual int get_position_elt_size() const;
    virtual int get_color_elt_size() const;
    virtual int get_normal_elt_size() const;
    virtual int get_uv0_elt_size() const;
    virtual int get_uv1_elt_size() const;
    virtual int get_tangent_elt_size() const;

    virtual int get_position_size() const;
    virtual int get_color_size() const;
    virtual int get_normal_size() const;
    virtual int get_uv0_size() const;
    virtual int get_uv1_size() const;
    virtual int get_tangent_size() const;

    virtual void* get_position_ptr();
    virtual void* get_color_ptr();
    virtual void* get_normal_ptr();
    virtual void* get_uv0_ptr();
    virtual void* get_uv1_ptr();
    virtual void* get_tangent_ptr();

    int get_position_attrib_location() const;
    int get_color_attrib_location() const;
    int get_normal_attrib_location() const;
    int get_uv0_attrib_location() const;
    int get_uv1_attrib_location() const;
    int get_tangent_attrib_location() const;

    void set_position_attrib_location(int location);
    void set_color_attrib_location(int location);
    void set_normal_attrib_location(int location);
    void set_uv0_attrib_location(int location);
    void set_uv1_attrib_location(int location);
    void set_tangent_attrib_location(int location);

    virtual bool update_position_buffer(const vec4* source);
    virtual bool update_color_buffer(const vec4* source);
    virtual bool update_normal_buffer(const vec4* source);
    virtual bool update_uv0_buffer(const vec4* source);
    virtual bool update_uv1_buffer(const vec4* source);
    virtual bool update_tangent_buffer(const vec4* source);

    virtual bool update_position_subbuffer(const vec4* source, size_t start, size_t count);
    virtual bool update_color_subbuffer(const vec4* source, size_t start, size_t count);
    virtual bool update_normal_subbuffer(const vec4* source, size_t start, size_t count);
    virtual bool update_uv0_subbuffer(const vec4* source, size_t start, size_t count);
    virtual bool update_uv1_subbuffer(const vec4* source, size_t start, size_t count);
    virtual bool update_tangent_subbuffer(const vec4* source, size_t start, size_t count);
    ///@}

    /// \name User attributes
    /// Extra vec4 values per vertex, which shaders read as `omrin_Attrib0`, `omrin_Attrib1` and so on. In a
    /// Vertex store without standard attributes the first six stand in for them. The writers raise the
    /// array's update flag. An `attrib` out of range gives a default value, null, 0, -1 or false.
    ///@{
    /// Allocates as many as the parameters ask for, in place of the present ones.
    virtual bool alloc_user_vertex_attribs();
    virtual bool free_user_vertex_attribs();

    /// Allocates them anew and fills them from those of `source`, as far as these reach.
    virtual bool copy_user_vertex_attribs(MeshData* source);

    /// Fills `attrib` from the separate array of `source` named "position", "color", "normal", "uv0", "uv1"
    /// or "tangent". False when there is no such array, or when it is shorter than the user attribute.
    virtual bool copy_std_attrib_to_user_attrib(MeshData* source, const char* name, size_t attrib);

    size_t get_num_user_vertex_attribs() const { return user_attribs_.size(); }
    VertexAttribArray* get_user_attrib_array(size_t attrib);
    const VertexAttribArray* get_user_attrib_array(size_t attrib) const;
    virtual vec4 get_user_attrib(size_t attrib, size_t index) const;
    virtual vec3 get_user_attrib_3f(size_t attrib, size_t index) const;
    virtual void set_user_attrib(size_t attrib, size_t index, const vec4& value);
    virtual void set_user_attrib(size_t attrib, size_t index, const vec3& value); ///< With w = 1.
    virtual bool update_user_attrib_buffer(size_t attrib, const vec4* source);

    /// The range must lie inside the array and be shorter than it.
    virtual bool update_user_attrib_subbuffer(size_t attrib, const vec4* source, size_t start, size_t count);
    virtual vec4* get_user_attrib_buffer(size_t attrib);
    virtual float* get_user_attrib_buffer_float_ptr(size_t attrib);
    virtual int get_user_attrib_location(size_t attrib) const;
    virtual void set_user_attrib_location(size_t attrib, int location);
    virtual int get_user_attrib_size(size_t attrib) const;
    virtual int get_user_attrib_vector_dim(size_t attrib) const;
    virtual int get_user_attrib_elt_size(size_t attrib) const;
    ///@}

    /// One particle per vertex: a position, and a weight in w. Null when the parameters asked for none.
    vec4* get_vertex_particles() { return particles_.data(); }

    /// \name Faces
    /// The store holds 16-bit faces, 32-bit faces or raw indices; the pointers of the other two are null.
    /// Raise #indices_dirty after writing through one. A store whose indices name a vertex it lacks is not
    /// drawn.
    ///@{
    /// Zeroed triangles, 16-bit unless `force_32` or there are 65,536 vertices or more. False when memory
    /// runs out.
    bool alloc_faces(size_t count, bool force_32);

    /// `count` zeroed 32-bit indices, drawn as a list or a strip. False when memory runs out.
    bool alloc_raw_indices(size_t count, MESH_FACE_TRIANGLE_TYPE type);
    void free_faces();

    /// With raw indices, the number of indices.
    size_t get_num_faces() const { return num_faces_; }
    u32 get_index_size() const { return index_size_; } ///< In bits: 16 or 32.
    MESH_FACE_TRIANGLE_TYPE get_triangle_type() const { return triangle_type_; }
    bool has_raw_indices() const { return !raw_indices_.empty(); }
    FaceU16* get_faces_16() { return data_or_null(faces_16_); }
    FaceU32* get_faces_32() { return data_or_null(faces_32_); }
    u32* get_raw_indices() { return data_or_null(raw_indices_); }
    vec4* get_face_normals() { return data_or_null(face_normals_); }
    int* get_face_material_ids() { return data_or_null(face_material_ids_); }

    /// Writes a face of either width and raises #indices_dirty. False, with nothing changed, for raw indices,
    /// a face out of range or a vertex the store lacks.
    bool set_face(size_t index, const FaceU32& face);

    /// The triangles that are drawn: the faces, or those of the raw list or strip.
    size_t get_num_triangles() const;

    /// One of them, wound as it is drawn; all zero out of range.
    FaceU32 get_triangle(size_t index) const;

    /// Whether every face or raw index names a vertex that the store has.
    bool has_valid_faces() const;
    ///@}

    /// \name Quad edges
    /// Pairs of vertex indices, drawn as lines in place of the faces while #wireframe_quad is on.
    ///@{
    /// `count` zeroed indices. False when memory runs out.
    virtual bool alloc_quad_edge_data(size_t count);

    /// Also switches #wireframe_quad off.
    virtual void free_quad_edge_data();
    u32* get_quad_edge_indices() { return data_or_null(quad_edges_); }
    size_t get_num_quad_edge_indices() const { return quad_edges_.size(); }
    ///@}

    /// \name Instance streams
    /// One vec4 per instance each; see Mesh::instancing_init(). A stream's update flag is its dirty flag.
    ///@{
    /// False, with no streams left, when memory runs out.
    bool alloc_instance_streams(size_t count, const InstancingInitParams& params, int alignment);
    void free_instance_streams();
    size_t get_num_instances() const { return num_instances_; }

    /// Empty when the stream was not asked for; null only for an unknown `stream`.
    VertexAttribArray* get_instance_stream(INSTANCE_STREAM stream);
    const VertexAttribArray* get_instance_stream(INSTANCE_STREAM stream) const;
    size_t get_num_instance_user_streams() const { return instance_user_streams_.size(); }

    /// Null out of range.
    VertexAttribArray* get_instance_user_stream(size_t stream);
    const VertexAttribArray* get_instance_user_stream(size_t stream) const;
    bool instancing_is_user_vertex_streams_update_needed() const;
    ///@}

    /// On selects the renderer's vertex-array-object path. A mesh sets it from the program before each draw.
    void set_use_generic_vertex_attribs_state(bool on) { generic_attribs_ = on; }
    bool get_use_generic_vertex_attribs_state() const { return generic_attribs_; }

    /// \name Releasing an array
    /// The same as its `reset()`.
    ///@{
    static void free_vertex_attrib_array(VertexAttribArray& array) { array.reset(); }
    static void free_vertex_attrib_array_3f(VertexAttribArray_3f& array) { array.reset(); }
    static void free_vertex_attrib_array_2f(VertexAttribArray_2f& array) { array.reset(); }
    ///@}

    MeshGpuState gpu;
    bool indices_dirty = false;    ///< The next prepare uploads the faces.
    bool quad_edges_dirty = false; ///< The next prepare uploads the quad edges.
    bool wireframe_quad = false;   ///< Draw the quad edges, when there are any, in place of the faces.
    bool tessellation = false;     ///< Draw patches in place of triangles.

    /// The renderer has yet to look up the shader locations of the user attributes and user streams.
    bool user_attrib_locations_dirty = false;

    size_t draw_start = 0; ///< The first vertex of a draw without faces.
    size_t draw_end = 0;   ///< One past its last vertex.

    /// \name Material subsets
    /// Filled by Mesh::init_subsets(). While #current_subset is set, only its faces are drawn.
    ///@{
    /// `count` empty subsets in place of the present ones. False when memory runs out, which leaves none.
    bool alloc_subsets(size_t count);
    void free_subsets();
    size_t get_num_subsets() const { return subsets_.size(); }

    /// Null out of range.
    MaterialSubset* get_subset(size_t index) { return index < subsets_.size() ? &subsets_[index] : nullptr; }
    const MaterialSubset* get_subset(size_t index) const {
        return index < subsets_.size() ? &subsets_[index] : nullptr;
    }
    const MaterialSubset* current_subset = nullptr;
    ///@}

    void* mapped_vertices = nullptr; ///< What the last Mesh::map_vertex_buffer() returned.
    int owner_id = 0;                ///< The node id of the mesh that took the store last.

protected:
    /// A store of the layout that belongs to `format`.
    explicit MeshData(VERTEX_FORMAT format);

    /// Allocates `count` vertices and their particles, keeping the present alignment and interleaving.
    bool alloc_sized_vertex_data(size_t count);

private:
    struct Layout;
    static const Layout* layout_for(VERTEX_FORMAT format);

    template <typename Element>
    static Element* data_or_null(std::vector<Element>& elements) {
        return elements.empty() ? nullptr : elements.data();
    }
    static u32 dirty_bit(VERTEX_ATTRIB_TYPE type) {
        return static_cast<u32>(type) < num_std_vertex_attribs ? 1U << type : 0U;
    }

    bool is_full_layout() const;
    bool uses_stand_ins() const;
    const float* find_element(VERTEX_ATTRIB_TYPE type, size_t index) const;
    bool alloc_std_arrays(size_t count);
    bool fail_vertex_allocation(size_t count);
    bool write_std_array(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start, size_t count);

    // What every draw reads comes first.
    bool generic_attribs_ = true;
    bool separate_arrays_ = true;
    bool std_attribs_ = true;
    u32 dirty_attribs_ = 0;
    u32 index_size_ = 32;
    MESH_FACE_TRIANGLE_TYPE triangle_type_ = MESH_FACE_TRIANGLE_TYPE_LIST;
    size_t num_vertices_ = 0;
    size_t num_faces_ = 0;
    size_t num_instances_ = 0;
    std::vector<u32> raw_indices_;
    std::vector<VertexAttribArray> user_attribs_;

    const Layout* layout_;
    VERTEX_FORMAT format_;
    int alignment_ = 0;
    MeshDataVertexAttribsAllocParams params_;
    BasicVertexAttribArray<float> records_;
    std::array<BasicVertexAttribArray<float>, num_std_vertex_attribs> std_arrays_;
    VertexAttribArray particles_;

    std::vector<FaceU16> faces_16_;
    std::vector<FaceU32> faces_32_;
    std::vector<vec4> face_normals_;
    std::vector<int> face_material_ids_;
    std::vector<u32> quad_edges_;
    std::vector<MaterialSubset> subsets_;

    std::array<VertexAttribArray, num_std_instance_streams> instance_streams_;
    std::vector<VertexAttribArray> instance_user_streams_;

    Thread thread_;
    int ref_count_ = 0;
};

/// What the stores of the three smaller vertex records share.
class OMRIN_API CompactMeshData : public MeshData {
public:
    using MeshData::alloc_vertex_data;

    /// Allocates `count` vertices and their particles without reading the parameters: alignment and
    /// interleaving stay as they were. False when memory runs out.
    virtual bool alloc_vertex_data(size_t count) { return alloc_sized_vertex_data(count); }

protected:
    explicit CompactMeshData(VERTEX_FORMAT format) : MeshData(format) {}
};

/// A store of Vertex_64 records.
class OMRIN_API MeshData_64 : public CompactMeshData {
public:
    MeshData_64();
};

/// A store of Vertex_32 records.
class OMRIN_API MeshData_32 : public CompactMeshData {
public:
    MeshData_32();
};

/// A store of Vertex_PhysXCloth records.
class OMRIN_API MeshData_PhysXCloth : public CompactMeshData {
public:
    MeshData_PhysXCloth();
};

} // namespace omrin
