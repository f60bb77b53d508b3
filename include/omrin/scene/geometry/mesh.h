/// \file
/// The drawable that shows triangles.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/quat.h>
#include <omrin/core/vector.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/geometry/mesh_params.h>
#include <omrin/scene/geometry/vertex.h>
#include <omrin/scene/object.h>
#include <omrin/scene/tripod.h>

#include <memory>

namespace omrin {

class Renderer;
struct MeshUserGeometry;

/// An Object whose triangles live in a MeshData store, which several meshes may share.
///
/// Fill it by allocating vertices and then faces, or one vertex at a time with the `user_geometry_`
/// operations. It draws with its first material, and shows neither the grid nor the tripod of an Object.
/// Getters give (0, 0, 0, 1) for an index out of range, and setters do nothing.
class OMRIN_API Mesh : public Object {
public:
    Mesh();
    explicit Mesh(VERTEX_FORMAT format);
    ~Mesh() override;

    /// \name The store
    /// The last mesh to let go of a store deletes it, and frees its GPU objects through `renderer` when there
    /// is one. A mesh without a store is empty, and takes a new Vertex store when it is next written to.
    ///@{
    /// Takes a new, empty store. An unknown format leaves the mesh without one.
    bool init_mesh_data(Renderer* renderer, VERTEX_FORMAT format);

    /// Takes the store of `other` too, GPU buffers included. False for null.
    bool share_mesh_data(Renderer* renderer, Mesh* other);
    bool cleanup_mesh_data(Renderer* renderer);

    /// Takes `store`, which was made with `new` or is null.
    bool _set_mesh_data(Renderer* renderer, MeshData* store);
    MeshData* get_mesh_data() const { return mesh_data_; }
    ///@}

    /// \name Allocation
    /// Parameters, then vertices, then faces. Each allocation replaces what was there; a failure is logged.
    ///@{
    bool set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    MeshDataVertexAttribsAllocParams& get_vertex_alloc_params();
    void set_vertex_alloc_params_num_vertices(size_t count);
    void set_vertex_alloc_params_num_user_attribs(size_t count);
    bool alloc_vertex_data();

    /// Triangles with 16-bit indices, unless `force_32` or the mesh has 65,536 vertices or more.
    bool alloc_face_data(size_t count, bool force_32 = false);

    /// `count` raw 32-bit indices, written through MeshData::get_raw_indices().
    bool alloc_face_data_v2(size_t count, MESH_FACE_TRIANGLE_TYPE type);

    /// Frees vertices, faces, subsets, quad edges and instance streams. The mesh keeps its store.
    void free_mesh_data();

    /// Replaces the geometry with the vertices and faces (or raw indices) of `source`, in this mesh's layout.
    /// False, with nothing changed, when `source` lacks either or its faces name a vertex it does not have.
    bool copy_geometry(Mesh* source);
    static void free_vertex_attrib_array(VertexAttribArray& array) { array.reset(); }
    ///@}

    /// \name Vertices
    /// Each setter has the next draw upload what it wrote.
    ///@{
    size_t get_num_vertices(Node* node = nullptr) const override; ///< With those of the children.
    Vertex* get_vertex(size_t index) override; ///< Null unless Vertex records are interleaved.
    Vertex get_vertex_v2(size_t index) const override;
    void set_vertex_position(size_t index, const vec4& position);
    void set_vertex_position_w(size_t index, float w);
    vec4 get_vertex_position(size_t index) const; ///< With w = 1, whatever is stored.

    /// The position in world space. False out of range or for a null `position`.
    bool get_vertex_absolute_position(size_t index, vec4* position);
    void set_vertex_normal(size_t index, const vec4& normal);
    vec4 get_vertex_normal(size_t index) const; ///< With w = 0.
    void set_vertex_color(size_t index, const vec4& color);
    vec4 get_vertex_color(size_t index) const;
    void set_vertex_tangent(size_t index, const vec4& tangent);
    vec4 get_vertex_tangent(size_t index) const;

    /// `channel` is 0 or 1. Any other is not written, and reads channel 0.
    void set_vertex_uv(size_t index, const vec4& uv, size_t channel = 0);
    vec4 get_vertex_uv(size_t index, size_t channel = 0) const;
    void set_user_vertex_attrib(size_t attrib, size_t index, const vec4& value);
    vec4 get_user_vertex_attrib(size_t attrib, size_t index) const;

    /// See MeshData::update_attrib_buffer().
    bool update_vertex_attrib_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source);

    /// See MeshData::update_attrib_subbuffer().
    bool update_vertex_attrib_sub_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start,
                                         size_t count);

    /// See MeshData::copy_std_attrib_to_user_attrib().
    bool copy_std_attrib_to_user_attrib(Mesh* source, const char* name, size_t attrib);
    ///@}

    /// \name Faces
    ///@{
    size_t get_num_faces(Node* node = nullptr) const override; ///< With those of the children.

    /// False, with nothing changed, for raw indices, a face out of range or a vertex the mesh lacks.
    bool set_face_indexes(size_t face, u32 a, u32 b, u32 c);

    /// Null pointers are skipped. Nothing is written for raw indices or a face out of range.
    void get_face_indexes(size_t face, u32* a, u32* b, u32* c) const;

    /// `material_id` is the node id of one of the mesh's materials. False for a face out of range.
    bool set_face_material(int material_id, size_t face);
    bool set_material_to_all_faces(int material_id);
    ///@}

    /// \name Editing the geometry
    /// These go on to the mesh's own children whatever `node` is, and do nothing at all without vertices.
    ///@{
    void translate_vertices_position(const vec3& offset, Node* node = nullptr) override;
    void translate_vertices_position(const vec4& offset, Node* node = nullptr) override;
    void scale_vertices_position(const vec4& scale, Node* node = nullptr) override;
    void rotate_vertices_position(const quat& rotation, Node* node = nullptr) override;
    void rotate_vertices_position(float pitch, float yaw, float roll, Node* node = nullptr) override;
    void flip_vertex_normals(Node* node = nullptr) override;

    /// False without faces, for raw indices, or when a face names a vertex the mesh lacks.
    bool compute_faces_normal(Node* node = nullptr) override;

    /// The mean of the face normals around each vertex: call compute_faces_normal() first. Fails as it does.
    bool compute_vertices_normal(Node* node = nullptr) override;

    /// Smooths seams. Each vertex in turn, and the later ones within `epsilon` of it on every axis, take the
    /// mean of their normals. Within means q - epsilon <= p <= q + epsilon in floats, p being the earlier
    /// vertex: where those sums round, coordinates up to half a unit in their last place further apart than
    /// epsilon still join, and an epsilon of 0 or less joins equal coordinates at most. A coordinate that is
    /// not a number is near nothing. The cost follows the number of such pairs. False without faces.
    bool average_vertices_normal(float epsilon, Node* node = nullptr) override;

    /// The box around the vertices, and a sphere at its centre. As BoundingVolume::set_box() does, the radius
    /// is the box's half diagonal, divided by 1.732 while the inscribed flag is on (the default): that sphere
    /// need not contain the mesh. False without vertices.
    bool bounding_volume_compute(Node* node = nullptr) override;
    ///@}

    /// Colours this mesh alone: `node` is not used.
    void set_vertices_color(const vec4& color, Node* node = nullptr) override;
    using Object::set_vertices_color;

    /// Reverses the winding of the faces (raw indices stay), then of those below `node`.
    void flip_faces(Node* node = nullptr) override;

    /// Makes the positions and normals a blend of two meshes, from `a` at `t` = 0 to `b` at 1. Copies the
    /// geometry of `a` first when the vertex counts differ. False unless `a` and `b` have as many vertices.
    bool do_linear_tweening(Mesh* a, Mesh* b, float t);

    /// \name Drawing
    /// The `render_geometry` operations bind no material and compute no matrices.
    ///@{
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;

    /// The vertices drawn when there are no faces, `end` excluded. A draw stops at the last vertex.
    void set_draw_start_end_vertex(size_t start, size_t end);

    /// Draws the quad edges, when the mesh has any, in place of the faces.
    void set_render_wireframe_quad_state(bool on);
    bool get_render_wireframe_quad_state() const;
    void set_tessellation_state(bool on, Node* node = nullptr) override;
    ///@}

    /// \name Material subsets
    /// A subset runs from the first to the last face that carries a material's id, so group faces by
    /// material.
    ///@{
    /// Makes one subset for each material of the mesh, in order.
    void init_subsets();

    /// Fills `subset` for the material at `index`. False, and the subset draws nothing, when no face carries
    /// it.
    bool _init_material_subset(size_t index, MaterialSubset* subset);
    size_t get_num_subsets() const;
    void render_subset(Renderer* renderer, size_t index);               ///< With its material.
    void render_subset_geometry(Renderer* renderer, size_t index);      ///< As render_geometry().
    void render_subset_geometry_draw(Renderer* renderer, size_t index); ///< As render_geometry_draw().
    ///@}

    /// \name GPU buffers
    /// They exist from the first draw on; until then the ids are 0 and mapping gives null.
    ///@{
    int get_renderer_id() const override;
    u32 get_vertex_buffer_opengl_id() const;
    u32 get_index_buffer_opengl_id() const;
    u32 get_instance_vertex_buffer_opengl_id() const;

    /// Maps the vertex buffer for writing. It holds Vertex records only when the store interleaves them.
    Vertex* map_vertex_buffer(Renderer* renderer);

    /// The same for separate arrays, which follow each other, positions first. Null for interleaved records.
    vec4* map_vertex_buffer_vec4(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);

    /// The address of the last mapping. It keeps its value after the unmap, when it must no longer be used.
    Vertex* get_map_vertex_buffer() const;
    vec4* get_mapped_vertex_buffer_vec4() const;
    ///@}

    /// \name Instancing
    /// Draws many copies in one call. It needs a program that uses the `omrin_` attribute names; subsets and
    /// quad edges are drawn once. On a driver without instancing (Renderer::is_instancing_supported() false)
    /// the mesh is drawn once, as its first instance.
    ///@{
    /// Replaces all streams with new ones of `count` elements, each (0, 0, 0, 1): set the scales too.
    /// `alignment` is in bytes, 0 for none. False for no instances or when memory runs out.
    bool instancing_init(size_t count, const InstancingInitParams& params, int alignment = 0);
    void instancing_cleanup();
    size_t get_num_instances() const;

    /// The matrix of one instance; a stream that is absent plays no part. The identity for an instance out of
    /// range or an unknown order.
    mat4 get_instance_transform(size_t index, TRANSFORM_ORDER order) const;
    ///@}

    /// \name Standard instance streams
    /// The setters have the next draw upload the stream; after writing through a pointer call the stream's
    /// `need_update`. An absent stream gives null or false, and so does a range that passes the end.
    ///@{
    void set_instance_position(size_t index, const vec4& value);
    vec4 get_instance_position(size_t index) const;
    bool set_instance_positions(const vec4* source);
    bool set_instance_positions_sub(const vec4* source, size_t start, size_t count);
    vec4* get_instance_positions_vec4_ptr();
    float* get_instance_positions_float_ptr();
    void instance_position_need_update();

    void set_instance_rotation(size_t index, const vec4& value);
    vec4 get_instance_rotation(size_t index) const;
    bool set_instance_rotations(const vec4* source);
    bool set_instance_rotations_sub(const vec4* source, size_t start, size_t count);
    vec4* get_instance_rotations_vec4_ptr();
    float* get_instance_rotations_float_ptr();
    void instance_rotation_need_update();

    void set_instance_scale(size_t index, const vec4& value);
    vec4 get_instance_scale(size_t index) const;
    bool set_instance_scales(const vec4* source);
    bool set_instance_scales_sub(const vec4* source, size_t start, size_t count);
    vec4* get_instance_scales_vec4_ptr();
    float* get_instance_scales_float_ptr();
    void instance_scale_need_update();

    void set_instance_color(size_t index, const vec4& value);
    vec4 get_instance_color(size_t index) const;
    bool set_instance_colors(const vec4* source);
    bool set_instance_colors_sub(const vec4* source, size_t start, size_t count);
    vec4* get_instance_colors_vec4_ptr();
    float* get_instance_colors_float_ptr();
    void instance_color_need_update();

    void set_instance_misc(size_t index, const vec4& value);
    vec4 get_instance_misc(size_t index) const;
    bool set_instance_miscs(const vec4* source);
    bool set_instance_miscs_sub(const vec4* source, size_t start, size_t count);
    vec4* get_instance_miscs_vec4_ptr();
    float* get_instance_miscs_float_ptr();
    void instance_misc_need_update();
    ///@}

    /// \name User instance streams
    /// Shaders read them as `omrin_Instance_Attrib0`, `omrin_Instance_Attrib1` and so on.
    ///@{
    vec4* get_instance_user_vertex_stream(size_t stream);
    bool set_instance_user_vertex_stream(size_t stream, const vec4* source);
    bool set_instance_user_vertex_stream_sub(size_t stream, const vec4* source, size_t start, size_t count);
    void set_instance_user_vertex_stream_value(size_t stream, size_t index, const vec4& value);
    vec4 get_instance_user_vertex_stream_value(size_t stream, size_t index) const;
    ///@}

    /// \name Geometry added piece by piece
    /// The next build() turns it into the store, in place of what was there, and discards it.
    /// The setters return false for a vertex that has not been added.
    ///@{
    /// Adds a white vertex and returns its index, or `SIZE_MAX` when memory runs out.
    size_t user_geometry_add_vertex(const vec4& position);
    bool user_geometry_add_face32(u32 a, u32 b, u32 c);
    bool user_geometry_set_vertex_position(size_t index, const vec4& position);
    bool user_geometry_set_vertex_color(size_t index, const vec4& color);
    bool user_geometry_set_vertex_normal(size_t index, const vec4& normal);
    bool user_geometry_set_vertex_uv0(size_t index, const vec4& uv);

    /// Discards what was added. False when there is nothing.
    bool user_geometry_cleanup();

    /// What build() runs. False, keeping what was added, without vertices, without faces, or when a face
    /// names a vertex that was not added; the mesh's present geometry then stays as well.
    bool _user_geometry_build();
    ///@}

    /// \name Vertex particles
    /// A second position per vertex for a simulation that the host runs, with a weight in w; 0 pins it.
    /// Without particles these give null or false, or do nothing.
    ///@{
    vec4* get_vertex_particles();
    void set_vertex_particle(size_t index, const vec4& particle);
    void set_vertex_particle_w(size_t index, float weight);
    void set_vertices_particle_w(float weight);

    /// Copies the vertex positions, w included.
    bool update_vertex_particle_from_position();

    /// Pins the particles on these borders of their bounding box.
    bool vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE borders);

    /// Pins only the two ends of each x or z border.
    bool vertex_particle_attach_border_two_points(MESH_PLANE_BORDER_TYPE borders);
    ///@}

protected:
    bool _cleanup(Renderer* renderer) override;

    /// With the build flag raised: lowers it, and returns false unless _user_geometry_build() succeeds.
    bool _build() override;
    void _render(Renderer* renderer) override;

private:
    const MeshData& store() const;
    MeshData& writable_store();
    void render_with_subset(Renderer* renderer, size_t index, void (Mesh::*draw)(Renderer*));
    bool set_user_vertex(size_t index, vec4 Vertex::*member, const vec4& value);

    MeshData* mesh_data_ = nullptr;
    std::unique_ptr<MeshUserGeometry> user_geometry_;
};

} // namespace omrin
