/// \file
/// The node that has a place in the world and can be drawn: the base of every drawable.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/node.h>
#include <omrin/core/quat.h>
#include <omrin/core/vector.h>
#include <omrin/renderer/pixel_format.h>
#include <omrin/scene/bounding_volume.h>
#include <omrin/scene/geometry/vertex.h>
#include <omrin/scene/tripod.h>

#include <memory>

namespace omrin {

class GpuProgram;
class GpuProgramData;
class Material;
class Renderer;
struct ObjectData;

/// A node with a transform, materials and a bounding volume. By itself it draws only its grid and its axes.
///
/// A trailing `Node* node` argument works in one of two ways:
/// - A **setter** acts on this object and then, when `node` is given, on every Object below `node`.
///   So `object->op(value, object)` reaches a whole subtree, and `object->op(value)` one object.
/// - An **aggregate** always descends: into the children of `node`, or of this object when it is null.
///
/// Neither goes past a node that is not an Object. A host's own drawable overrides _render() and calls
/// bind_gpu_program_uniforms() before it draws, or leaves the whole sequence to render_with_material().
class OMRIN_API Object : public Node {
public:
    Object();
    ~Object() override;

    // The order of the virtual operations is part of the binary interface.

    /// \name Drawing the geometry alone
    /// No material is bound and no matrix is sent. An Object has no geometry; the classes that have run
    /// prepare, draw and finish in turn for render_geometry(). One prepare may serve several draws.
    ///@{
    virtual void render_geometry(Renderer* renderer);
    virtual void render_geometry_prepare(Renderer* renderer);
    virtual void render_geometry_draw(Renderer* renderer);
    virtual void render_geometry_finish(Renderer* renderer);
    ///@}

    /// \name Render-state setters
    /// The first three switch between generic vertex attributes (the default) and the OpenGL 2 pair of
    /// vertex arrays and fixed-function matrices. Drawing with a GPU program sets them to suit it.
    ///@{
    virtual void set_use_generic_vertex_attribs_state(bool on, Node* node = nullptr);
    virtual void set_opengl_2_3_rendering_states(bool gl2, Node* node = nullptr);
    virtual void set_use_gl2_vertex_array_state(bool on, Node* node = nullptr);
    virtual void set_use_fixed_mvp_matrices_state(bool on, Node* node = nullptr);

    /// Makes meshes and polylines draw patches. An Object only passes it on.
    virtual void set_tessellation_state(bool on, Node* node = nullptr);
    ///@}

    /// Runs _update_automatic_uniforms(), then uploads every pending uniform of `program`.
    virtual void bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* program, bool force_fixed);

    /// Stores this object's matrices, and the renderer's view, projection and viewport, in the automatic
    /// uniforms of `program`. Without a program, or with `force_fixed`, loads the fixed-function matrices.
    virtual void _update_automatic_uniforms(Renderer* renderer, GpuProgramData* program, bool force_fixed);

    /// Draws this object's axes with the fixed-function pipeline, keeping the current program. A setter.
    virtual void display_tripod(Renderer* renderer, Node* node = nullptr);

    /// Draws X red, Y green and Z blue, at the lengths given, under whatever matrices are loaded.
    virtual void render_tripod(Renderer* renderer, const vec4& size);

    /// Keeps a program for the host's use: drawing binds the material's program, never this one. A setter.
    ///
    /// Each call takes a reference, even on the program already held, and only setting another program
    /// or null gives one back. Set null before the object goes: destroying it does not.
    virtual void set_gpu_program(GpuProgram* program, Node* node = nullptr);

    /// \name Vertices and faces
    /// The operations that take a node are aggregates. An Object has no vertex of its own: get_vertex()
    /// gives null, and get_vertex_v2() a default Vertex.
    ///@{
    virtual size_t get_num_vertices(Node* node = nullptr) const;
    virtual size_t get_num_faces(Node* node = nullptr) const;
    virtual Vertex* get_vertex(size_t index);
    virtual Vertex get_vertex_v2(size_t index) const;
    virtual bool compute_faces_normal(Node* node = nullptr);
    virtual bool compute_vertices_normal(Node* node = nullptr);
    virtual bool average_vertices_normal(float epsilon, Node* node = nullptr);
    ///@}

    /// Appends the material and takes a reference, unless it is held already. False for null. A setter.
    virtual bool add_material(Material* material, Node* node = nullptr);

    /// Releases the material from this object alone: `node` is not used. False when it is not held.
    virtual bool remove_material(Material* material, Node* node = nullptr);

    /// \name Editing vertices
    /// Setters that an Object only passes on. Angles are in degrees.
    ///@{
    virtual void translate_vertices_position(const vec3& offset, Node* node = nullptr);
    virtual void translate_vertices_position(const vec4& offset, Node* node = nullptr);
    virtual void scale_vertices_position(const vec4& scale, Node* node = nullptr);
    virtual void rotate_vertices_position(const quat& rotation, Node* node = nullptr);
    virtual void rotate_vertices_position(float pitch, float yaw, float roll, Node* node = nullptr);
    virtual void set_vertices_color(float r, float g, float b, float a, Node* node = nullptr);
    virtual void set_vertices_color(const vec4& color, Node* node = nullptr);
    virtual void flip_faces(Node* node = nullptr);
    virtual void flip_vertex_normals(Node* node = nullptr);
    ///@}

    /// Resets the global volume, has each child compute its own, and merges their local boxes into this
    /// one. The box only grows, and the children's transforms take no part. An aggregate.
    virtual bool bounding_volume_compute(Node* node = nullptr);

    /// The same as bounding_volume_compute().
    virtual bool update_bounding_sphere(Node* node = nullptr);

    /// \name Local transform
    /// Relative to the parent; see Tripod. Null pointers among the results are skipped.
    ///@{
    Tripod* get_tripod() const;

    void set_position(float x, float y, float z);
    void set_position(const vec4& position);
    const vec4& get_position() const;

    /// In degrees.
    void set_orientation_euler_xyz(float pitch, float yaw, float roll);
    void set_orientation(const quat& orientation);
    const quat& get_orientation() const;

    /// In radians, from quat::to_euler().
    void get_orientation_euler_angles(float* pitch, float* yaw, float* roll) const;
    void get_orientation_vectors(vec4* x, vec4* y, vec4* z) const;

    /// Three floats for each axis.
    void get_orientation_vectors_v2(float* x, float* y, float* z) const;

    void set_scale(float x, float y, float z);
    void set_scale(const vec4& scale);
    const vec4& get_scale() const;

    void set_transform(const mat4& transform);
    void set_transform(const float* transform);
    void set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation);
    const mat4& get_transform() const;
    ///@}

    /// \name Place in the world
    /// Worked out from the ancestors at every call, skipping those that are not Objects. A reference or
    /// pointer that is returned lasts as long as the object, and the next call overwrites its value.
    /// The orientations are true only where nothing along the chain is scaled.
    ///@{
    mat4 get_absolute_transform() const;
    const float* get_absolute_transform_float_ptr() const;
    const vec4& get_absolute_position() const;
    void get_absolute_orientation(quat& orientation) const;

    /// In radians, from quat::to_euler().
    void get_absolute_orientation_euler_angles(float* pitch, float* yaw, float* roll) const;
    void get_absolute_orientation_vectors(vec4* x, vec4* y, vec4* z) const;

    /// Three floats for each axis.
    void get_absolute_orientation_vectors_v2(float* x, float* y, float* z) const;
    ///@}

    /// \name Kept for the host
    /// Drawing reads none of these: it uses the renderer's matrices and the material's program.
    ///@{
    void set_projection_matrix(const mat4& projection, Node* node = nullptr);
    const mat4& get_projection_matrix() const;
    void set_view_matrix(const mat4& view, Node* node = nullptr);
    const mat4& get_view_matrix() const;
    GpuProgram* get_gpu_program() const;
    ///@}

    /// \name Materials
    /// The lookups give null when nothing matches, and take no reference.
    ///@{
    size_t get_num_materials() const;
    Material* get_material_by_index(size_t index) const;
    Material* get_material(int id) const;

    /// Compares the first 127 characters.
    Material* get_material_by_name(const char* name) const;

    void remove_all_materials(Renderer* renderer, Node* node = nullptr);
    void set_all_materials_texture_unit_offset(size_t offset, Node* node = nullptr);

    /// Loads the texture files queued on the materials, descending like a setter, and counts those loaded.
    /// The arguments are those of Material::async_loading_process_all_texture_filenames(). Each texture holds
    /// its image top row first, where a model file's v = 1 is: sample (u, 1 - v) to show it upright.
    size_t async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                       PIXEL_FORMAT format, bool flag, Node* node = nullptr);
    ///@}

    /// \name Grid and axes
    /// Debugging displays, off by default, that need the fixed-function pipeline. Meshes and polylines
    /// do not show theirs when rendered: call display_grid() or display_tripod() for them.
    ///@{
    void set_display_grid_state(bool on, Node* node = nullptr);
    bool get_display_grid_state() const;

    /// The grid lies in the XZ plane around the origin: grey divisions, and a yellow frame with its two
    /// centre lines. By default it is 10 by 10 in size and in divisions, and shows both. Returns true.
    bool set_grid_params(float size_x, float size_z, int div_x, int div_z, bool division_lines,
                         bool frame_lines);

    /// Draws this object's grid, keeping the current program. A setter.
    void display_grid(Renderer* renderer, Node* node = nullptr);

    /// Draws a grid under whatever matrices are loaded.
    void render_grid(Renderer* renderer, float size_x, float size_z, int div_x, int div_z,
                     bool division_lines, bool frame_lines);

    void set_display_tripod_state(bool on, Node* node = nullptr);
    bool get_display_tripod_state() const;

    /// The lengths of the three axes, 2 by default.
    void set_tripod_size(float x, float y, float z, Node* node = nullptr);
    const vec4& get_tripod_size() const;
    ///@}

    /// \name Render state
    ///@{
    bool get_use_generic_vertex_attribs_state() const;
    bool get_use_gl2_vertex_array_state() const;
    bool get_use_fixed_mvp_matrices_state() const;

    /// Off, the view, projection, view-projection and viewport uniforms are left alone. On by default.
    void automatic_uniform_send_camera_matrices(bool on);
    ///@}

    /// \name Build flag
    /// While it is raised, as it is at first, the next build() makes the geometry anew.
    ///@{
    void update_build_state(bool on);
    bool get_build_state() const;
    ///@}

    /// \name Bounding volume
    /// See BoundingVolume. The global part is as of the last build() or bounding_volume_update():
    /// moving the object does not refresh it.
    ///@{
    /// Computes the local volume, if forced or asked for by the flag below, and lowers the flag. Then
    /// derives the global volume under `transform`, or under the absolute transform when that is null.
    void bounding_volume_update(bool force = false, const mat4* transform = nullptr);

    /// Asks the next bounding_volume_update() to look at the geometry. Raised at first.
    void bounding_volume_update_from_geometry_set_state(bool on);
    bool bounding_volume_update_from_geometry_get_state() const;

    BoundingVolume& bounding_volume_get() const;
    void bounding_sphere_use_inscribed_sphere(bool on);
    bool bounding_sphere_inscribed_sphere() const;

    void set_bounding_sphere(const vec4& center, float radius);
    const vec4& get_bounding_sphere_center() const;
    float get_bounding_sphere_radius() const;

    void set_bounding_box(const vec4& box_min, const vec4& box_max);
    const vec4& get_bounding_box_size() const;
    const vec4& get_bounding_box_min() const;
    const vec4& get_bounding_box_max() const;

    void update_global_bounding_volume(const vec4& box_min, const vec4& box_max);
    const vec4& get_global_bounding_box_size() const;
    const vec4& get_global_bounding_sphere_center() const;
    float get_global_bounding_sphere_radius() const;
    ///@}

protected:
    /// Releases the materials.
    bool _cleanup(Renderer* renderer) override;

    /// Updates the bounding volume.
    bool _build() override;

    /// Draws the grid and the axes, where they are switched on.
    void _render(Renderer* renderer) override;

    /// The _render() of every class with geometry: binds the material, which may be null, sends the
    /// automatic uniforms to whichever program is then current, runs render_geometry() and unbinds.
    /// Does nothing without a renderer.
    void render_with_material(Renderer* renderer, Material* material);

    /// The render_geometry() of every class with geometry: prepare, draw and finish.
    void render_geometry_steps(Renderer* renderer);

    /// \name Outcome of the last prepare
    /// render_geometry_prepare() records it, and render_geometry_draw() draws nothing after a failure.
    ///@{
    void set_prepare_failed(bool failed);
    bool has_prepare_failed() const;
    ///@}

    /// \name Instancing flag
    /// Kept by the classes that can draw instances. Off at first.
    ///@{
    void set_instancing(bool on);
    bool is_instancing() const;
    ///@}

private:
    friend class ObjectList;

    mat4 compute_absolute_transform() const;

    std::unique_ptr<ObjectData> data_;
};

} // namespace omrin
