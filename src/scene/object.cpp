/*
 * Implements what scene objects share: placement, materials, program, render flags, bounding
 * volume, and the helper grid and tripod. The state sits in data_, so const getters can refresh
 * records kept there. Methods that take a node pass the call to the child objects of that node,
 * each child being its own node in turn, which carries it down the tree. For the setters a null
 * node means this object alone. For a draw, the transform is gathered up the parent chain, joined
 * with the renderer's view and projection, and sent as uniforms or to the fixed pipeline.
 */
#include <omrin/scene/object.h>

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/material.h>
#include <omrin/renderer/renderer.h>

#include "core/hot_path.h"
#include "core/same_floats.h"
#include "scene/child_objects.h"
#include "scene/object_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace omrin {
namespace {

// Draws with the fixed-function matrices of `object` and the current program put aside for the while.
template <class Draw>
void draw_fixed_function(Object& object, Renderer* renderer, Draw draw) {
    // Remembered before the unbinding, since afterwards there would be nothing to restore.
    GpuProgramData* saved = renderer->gpu_program_get_current();
    renderer->gpu_program_unbind();
    // With no program and the force flag set, this loads the object's matrices into the fixed
    // pipeline.
    object.bind_gpu_program_uniforms(renderer, nullptr, true);
    draw();
    if (saved) renderer->gpu_program_bind(saved);
}

/// The product of two matrices, worked out where every draw's other steps lie rather than in the header's
/// out-of-line copy among the cold code.
[[gnu::flatten]] OMRIN_HOT mat4 product(const mat4& a, const mat4& b) {
    return a * b;
}

[[gnu::noinline]] void set_children_opengl_2_3_rendering_states(Node* node, bool gl2) {
    for_each_child_object(node, [gl2](Object* child) { child->set_opengl_2_3_rendering_states(gl2, child); });
}

} // namespace

Object::Object() : data_(std::make_unique<ObjectData>()) {
    set_type(NODE_TYPE_OBJECT);
}

Object::~Object() = default;

// A plain object has no geometry, so these four do nothing; types with geometry, such as
// VertexPool, supply their own.
void Object::render_geometry(Renderer* /*renderer*/) {}
void Object::render_geometry_prepare(Renderer* /*renderer*/) {}
void Object::render_geometry_draw(Renderer* /*renderer*/) {}
void Object::render_geometry_finish(Renderer* /*renderer*/) {}

// Generic attributes and the fixed matrices exclude each other here: turning one on turns the
// other off.
void Object::set_use_generic_vertex_attribs_state(bool on, Node* node) {
    data_->use_generic_vertex_attribs = on;
    data_->use_fixed_mvp = !on;
    for_each_child_object(node,
                          [on](Object* child) { child->set_use_generic_vertex_attribs_state(on, child); });
}

OMRIN_HOT void Object::set_opengl_2_3_rendering_states(bool gl2, Node* node) {
    // Sets the same pair of flags as set_use_generic_vertex_attribs_state(), from the opposite
    // sense: gl2 true means built-in attributes and fixed matrices.
    data_->use_generic_vertex_attribs = !gl2;
    data_->use_fixed_mvp = gl2;
    // Every draw sets its own states, without a node: the walk is out of line.
    if (node) set_children_opengl_2_3_rendering_states(node, gl2);
}

// The inverted flag also switches the fixed matrices on when on is true.
void Object::set_use_gl2_vertex_array_state(bool on, Node* node) {
    set_use_generic_vertex_attribs_state(!on, node);
}

// Changes this flag alone, so it can part the two flags that the setters above keep opposite. A
// later call of one of those pairs them again.
void Object::set_use_fixed_mvp_matrices_state(bool on, Node* node) {
    data_->use_fixed_mvp = on;
    for_each_child_object(node, [on](Object* child) { child->set_use_fixed_mvp_matrices_state(on, child); });
}

// Keeps nothing for this object; the call just travels on to the children.
void Object::set_tessellation_state(bool on, Node* node) {
    for_each_child_object(node, [on](Object* child) { child->set_tessellation_state(on, child); });
}

OMRIN_HOT void Object::bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* program,
                                                 bool force_fixed) {
    if (!renderer) return;
    // The automatic values must be in place before the uniforms are bound, or the draw would use
    // those of the object before.
    _update_automatic_uniforms(renderer, program, force_fixed);
    renderer->gpu_program_bind_uniforms(program);
}

OMRIN_HOT void Object::_update_automatic_uniforms(Renderer* renderer, GpuProgramData* program,
                                                  bool force_fixed) {
    if (!renderer) return;
    // A copy, as the lambdas below read it several times and the record in data_ can be rewritten.
    const mat4 model = get_absolute_transform();
    const mat4& projection = renderer->get_projection_matrix();
    const mat4& view = renderer->get_view_matrix();
    // The view goes on the left: a vertex is first placed by the model and then seen by the
    // camera.
    const mat4 model_view = product(view, model);

    // The fixed pipeline needs its matrices when there is no program, and also when a caller
    // forces it beside one.
    if (force_fixed || !program)
        renderer->fixed_pipeline_set_matrices(projection.m, model_view.m, nullptr, nullptr);
    if (!program) return;

    // Each frame of each object passes here: the values go by slot, and a product the program cannot
    // use is not worked out.
    const auto send = [program](AUTOMATIC_UNIFORM which, const auto& make) {
        // make() runs just when the program uses the value. The matrix it returns lives to the end
        // of the statement, which covers the call that reads it.
        if (program->needs_automatic_uniform(which)) program->set_automatic_uniform(which, make().m);
    };
    send(AUTOMATIC_UNIFORM_MODEL, [&] { return model; });
    send(AUTOMATIC_UNIFORM_MODEL_VIEW, [&] { return model_view; });
    send(AUTOMATIC_UNIFORM_MODEL_VIEW_PROJECTION, [&] { return product(projection, model_view); });
    // The model matrices have gone out by now, so turning the flag off holds back the viewport and
    // the camera's matrices alone.
    if (!data_->send_camera_matrices) return;

    if (program->needs_automatic_uniform(AUTOMATIC_UNIFORM_VIEWPORT)) {
        const int* viewport = renderer->get_viewport_ptr();
        // The viewport is kept as ints, while the uniform takes four floats.
        const float values[4] = {static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                                 static_cast<float>(viewport[2]), static_cast<float>(viewport[3])};
        program->set_automatic_uniform(AUTOMATIC_UNIFORM_VIEWPORT, values);
    }
    send(AUTOMATIC_UNIFORM_VIEW, [&] { return view; });
    send(AUTOMATIC_UNIFORM_PROJECTION, [&] { return projection; });
    send(AUTOMATIC_UNIFORM_VIEW_PROJECTION, [&] { return product(projection, view); });
}

// The lines are drawn in this object's own space, as draw_fixed_function() loads its matrices
// first.
void Object::display_tripod(Renderer* renderer, Node* node) {
    if (!renderer) return;
    draw_fixed_function(*this, renderer, [&] { render_tripod(renderer, data_->tripod_size); });
    for_each_child_object(node, [renderer](Object* child) { child->display_tripod(renderer, child); });
}

void Object::render_tripod(Renderer* renderer, const vec4& size) {
    if (!renderer) return;
    const vec4 origin(0, 0, 0, 1);
    const vec4 red(1, 0, 0, 1);
    const vec4 green(0, 1, 0, 1);
    const vec4 blue(0, 0, 1, 1);
    // The width is set back to 1 at the end, whatever it was before the call.
    renderer->set_line_width(2.0f);
    renderer->draw_line(origin, red, vec4(size.x, 0, 0, 1), red);
    renderer->draw_line(origin, green, vec4(0, size.y, 0, 1), green);
    renderer->draw_line(origin, blue, vec4(0, 0, size.z, 1), blue);
    renderer->set_line_width(1.0f);
}

// Null takes the program away. Each child reached through node gets a reference of its own.
void Object::set_gpu_program(GpuProgram* program, Node* node) {
    // Reference the new program first: it may be the one we already hold.
    if (program) program->add_ref();
    if (data_->program && data_->program != program) data_->program->release(nullptr);
    data_->program = program;
    for_each_child_object(node, [program](Object* child) { child->set_gpu_program(program, child); });
}

// The object itself adds nothing; the sum comes from its children. A null node stands for this
// object here, unlike in the setters.
size_t Object::get_num_vertices(Node* node) const {
    size_t count = 0;
    for_each_child_object(node ? node : this,
                          [&](Object* child) { count += child->get_num_vertices(child); });
    return count;
}

size_t Object::get_num_faces(Node* node) const {
    size_t count = 0;
    for_each_child_object(node ? node : this, [&](Object* child) { count += child->get_num_faces(child); });
    return count;
}

Vertex* Object::get_vertex(size_t /*index*/) {
    return nullptr;
}

Vertex Object::get_vertex_v2(size_t /*index*/) const {
    return Vertex();
}

// The children's results are not looked at, so true says nothing about them. The two functions
// below work the same way.
bool Object::compute_faces_normal(Node* node) {
    for_each_child_object(node ? node : this, [](Object* child) { child->compute_faces_normal(child); });
    return true;
}

bool Object::compute_vertices_normal(Node* node) {
    for_each_child_object(node ? node : this, [](Object* child) { child->compute_vertices_normal(child); });
    return true;
}

bool Object::average_vertices_normal(float epsilon, Node* node) {
    for_each_child_object(node ? node : this,
                          [epsilon](Object* child) { child->average_vertices_normal(epsilon, child); });
    return true;
}

// Materials are told apart by id, not by pointer: a second one with a known id is not added and
// gains no reference. The children are still visited, as they may lack it.
bool Object::add_material(Material* material, Node* node) {
    if (!material) return false;
    if (!get_material(material->get_id())) {
        material->add_ref();
        data_->materials.push_back(material);
        // Has to follow each change of the list, as get_material_by_index() answers index 0 from
        // first_material and not from the list.
        data_->materials_changed();
    }
    for_each_child_object(node, [material](Object* child) { child->add_material(material, child); });
    return true;
}

// Affects this object alone, as the node is not used. False means the material was null or not in
// the list.
bool Object::remove_material(Material* material, Node* /*node*/) {
    std::vector<Material*>& materials = data_->materials;
    const auto found = std::find(materials.begin(), materials.end(), material);
    if (!material || found == materials.end()) return false;
    materials.erase(found);
    data_->materials_changed();
    // Released last, when the list no longer holds the pointer, because this may have been the
    // final reference.
    material->release(nullptr);
    return true;
}

// A plain object has no vertices to change, so this and the vertex operations below just pass the
// call to the children of node. With a null node they have no effect.
void Object::translate_vertices_position(const vec3& offset, Node* node) {
    for_each_child_object(node, [&](Object* child) { child->translate_vertices_position(offset, child); });
}

void Object::translate_vertices_position(const vec4& offset, Node* node) {
    for_each_child_object(node, [&](Object* child) { child->translate_vertices_position(offset, child); });
}

void Object::scale_vertices_position(const vec4& scale, Node* node) {
    for_each_child_object(node, [&](Object* child) { child->scale_vertices_position(scale, child); });
}

void Object::rotate_vertices_position(const quat& rotation, Node* node) {
    for_each_child_object(node, [&](Object* child) { child->rotate_vertices_position(rotation, child); });
}

void Object::rotate_vertices_position(float pitch, float yaw, float roll, Node* node) {
    for_each_child_object(node,
                          [=](Object* child) { child->rotate_vertices_position(pitch, yaw, roll, child); });
}

void Object::set_vertices_color(float r, float g, float b, float a, Node* node) {
    set_vertices_color(vec4(r, g, b, a), node);
}

void Object::set_vertices_color(const vec4& color, Node* node) {
    for_each_child_object(node, [&](Object* child) { child->set_vertices_color(color, child); });
}

void Object::flip_faces(Node* node) {
    for_each_child_object(node, [](Object* child) { child->flip_faces(child); });
}

void Object::flip_vertex_normals(Node* node) {
    for_each_child_object(node, [](Object* child) { child->flip_vertex_normals(child); });
}

// Gathers the volume from the children alone. Each child works out its own first, from its own
// children where it is a plain object, and is merged after that. The reset at the start keeps old
// extents from staying in the result.
bool Object::bounding_volume_compute(Node* node) {
    BoundingVolume& volume = data_->bounding_volume;
    volume.reset_globals();
    for_each_child_object(node ? node : this, [&](Object* child) {
        child->bounding_volume_compute(nullptr);
        volume.merge(child->bounding_volume_get());
    });
    return true;
}

bool Object::update_bounding_sphere(Node* node) {
    return bounding_volume_compute(node);
}

// The pointer leads into the object's own data, so changes made through it move the object.
Tripod* Object::get_tripod() const {
    return &data_->tripod;
}

void Object::set_position(float x, float y, float z) {
    // w is 1, which makes this a point that translations act on.
    data_->tripod.set_position(x, y, z, 1);
}

void Object::set_position(const vec4& position) {
    data_->tripod.set_position(position);
}

const vec4& Object::get_position() const {
    return data_->tripod.get_position();
}

void Object::set_orientation_euler_xyz(float pitch, float yaw, float roll) {
    data_->tripod.set_orientation_euler_angles(pitch, yaw, roll);
}

void Object::set_orientation(const quat& orientation) {
    data_->tripod.set_orientation(orientation);
}

const quat& Object::get_orientation() const {
    return data_->tripod.get_orientation();
}

void Object::get_orientation_euler_angles(float* pitch, float* yaw, float* roll) const {
    data_->tripod.get_orientation().to_euler(pitch, yaw, roll);
}

void Object::get_orientation_vectors(vec4* x, vec4* y, vec4* z) const {
    data_->tripod.get_orientation_vectors(x, y, z);
}

namespace {

// Each target that is not null must have room for three floats; w is dropped.
void store_axes(const vec4& x_axis, const vec4& y_axis, const vec4& z_axis, float* x, float* y, float* z) {
    const auto store = [](const vec4& axis, float* out) {
        if (!out) return;
        out[0] = axis.x;
        out[1] = axis.y;
        out[2] = axis.z;
    };
    store(x_axis, x);
    store(y_axis, y);
    store(z_axis, z);
}

} // namespace

void Object::get_orientation_vectors_v2(float* x, float* y, float* z) const {
    vec4 x_axis;
    vec4 y_axis;
    vec4 z_axis;
    get_orientation_vectors(&x_axis, &y_axis, &z_axis);
    store_axes(x_axis, y_axis, z_axis, x, y, z);
}

void Object::set_scale(float x, float y, float z) {
    data_->tripod.set_scale(x, y, z);
}

void Object::set_scale(const vec4& scale) {
    data_->tripod.set_scale(scale);
}

const vec4& Object::get_scale() const {
    return data_->tripod.get_scale();
}

void Object::set_transform(const mat4& transform) {
    data_->tripod.set_transform(transform);
}

void Object::set_transform(const float* transform) {
    data_->tripod.set_transform(transform);
}

void Object::set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation) {
    data_->tripod.set_transform_v2(transform, position, orientation);
}

OMRIN_HOT const mat4& Object::get_transform() const {
    return data_->tripod.get_transform();
}

// Climbs from the object to the root and puts each ancestor's matrix on the left. For a root A,
// its child B and this object C the result is A * (B * C).
OMRIN_HOT mat4 Object::compute_absolute_transform() const {
    static constexpr mat4 identity;
    mat4 result = get_transform();
    for (const Node* ancestor = get_parent(); ancestor; ancestor = ancestor->get_parent()) {
        // Nodes of other types have no transform, and the cast below would be wrong for them, so
        // they are stepped over while the climb goes on.
        if (!ancestor->is_type_of(NODE_TYPE_OBJECT)) continue;
        // A scene's root and most groups leave their children where they are: their product is skipped.
        const mat4& above = static_cast<const Object*>(ancestor)->get_transform();
        if (!same_floats<16>(above.m, identity.m)) result = product(above, result);
    }
    return result;
}

OMRIN_HOT mat4 Object::get_absolute_transform() const {
    // Worked out in the caller's matrix, and copied once to the record.
    const mat4 result = compute_absolute_transform();
    // The record is written even though the method is const, so two threads must not ask the same
    // object at once.
    data_->absolute_transform = result;
    return result;
}

// Gives a pointer to the record, whose values change with the next call that works out the
// absolute transform. Copy them to keep them.
const float* Object::get_absolute_transform_float_ptr() const {
    data_->absolute_transform = compute_absolute_transform();
    return data_->absolute_transform.m;
}

const vec4& Object::get_absolute_position() const {
    const mat4 transform = get_absolute_transform();
    // Elements 12 to 14 hold the translation, as the matrix is stored column by column. The
    // reference returned is to a record that the next call overwrites.
    data_->absolute_position = vec4(transform.m[12], transform.m[13], transform.m[14], 1);
    return data_->absolute_position;
}

void Object::get_absolute_orientation(quat& orientation) const {
    mat4 transform = get_absolute_transform();
    // Clears the position, so that just the upper 3 by 3 part takes part in the conversion.
    transform.set_translate(0, 0, 0);
    transform.to_quat(orientation);
}

void Object::get_absolute_orientation_euler_angles(float* pitch, float* yaw, float* roll) const {
    quat orientation;
    get_absolute_orientation(orientation);
    orientation.to_euler(pitch, yaw, roll);
}

void Object::get_absolute_orientation_vectors(vec4* x, vec4* y, vec4* z) const {
    quat orientation;
    get_absolute_orientation(orientation);
    // Turns the unit axes by the absolute orientation. A null target is skipped, so a caller can
    // ask for one axis.
    if (x) *x = orientation * vec4(1, 0, 0, 1);
    if (y) *y = orientation * vec4(0, 1, 0, 1);
    if (z) *z = orientation * vec4(0, 0, 1, 1);
}

void Object::get_absolute_orientation_vectors_v2(float* x, float* y, float* z) const {
    vec4 x_axis;
    vec4 y_axis;
    vec4 z_axis;
    get_absolute_orientation_vectors(&x_axis, &y_axis, &z_axis);
    store_axes(x_axis, y_axis, z_axis, x, y, z);
}

// Kept for get_projection_matrix(). The uniforms are worked out from the renderer's projection and
// view, so neither this nor set_view_matrix() changes what _update_automatic_uniforms() sends.
void Object::set_projection_matrix(const mat4& projection, Node* node) {
    data_->projection = projection;
    for_each_child_object(node, [&](Object* child) { child->set_projection_matrix(projection, child); });
}

const mat4& Object::get_projection_matrix() const {
    return data_->projection;
}

void Object::set_view_matrix(const mat4& view, Node* node) {
    data_->view = view;
    for_each_child_object(node, [&](Object* child) { child->set_view_matrix(view, child); });
}

const mat4& Object::get_view_matrix() const {
    return data_->view;
}

GpuProgram* Object::get_gpu_program() const {
    return data_->program;
}

size_t Object::get_num_materials() const {
    return data_->materials.size();
}

OMRIN_HOT Material* Object::get_material_by_index(size_t index) const {
    // Index 0 is answered without touching the list. Other indices past the end give null.
    if (index == 0) return data_->first_material;
    return index < data_->materials.size() ? data_->materials[index] : nullptr;
}

// The pointer is borrowed: no reference is added for the caller.
Material* Object::get_material(int id) const {
    for (Material* material : data_->materials)
        if (material->get_id() == id) return material;
    return nullptr;
}

Material* Object::get_material_by_name(const char* name) const {
    if (!name) return nullptr;
    for (Material* material : data_->materials)
        if (std::strncmp(material->get_name(), name, 127) == 0) return material;
    return nullptr;
}

void Object::remove_all_materials(Renderer* renderer, Node* node) {
    // The list is emptied before the releases start, so the object holds no pointer to a material
    // that is going away.
    std::vector<Material*> released = std::exchange(data_->materials, {});
    data_->materials_changed();
    for (Material* material : released) material->release(renderer);
    for_each_child_object(node, [renderer](Object* child) { child->remove_all_materials(renderer, child); });
}

void Object::set_all_materials_texture_unit_offset(size_t offset, Node* node) {
    for (Material* material : data_->materials) material->set_texture_unit_offset(offset);
    for_each_child_object(
        node, [offset](Object* child) { child->set_all_materials_texture_unit_offset(offset, child); });
}

// Adds up what the materials of this object report and then what the children return, so the
// result covers the whole tree under node.
size_t Object::async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                           PIXEL_FORMAT format, bool flag, Node* node) {
    size_t count = 0;
    for (Material* material : data_->materials)
        count += material->async_loading_process_all_texture_filenames(renderer, directory, format, flag);
    for_each_child_object(node, [&](Object* child) {
        count += child->async_texture_loading_process_all_materials(renderer, directory, format, flag, child);
    });
    return count;
}

void Object::set_display_grid_state(bool on, Node* node) {
    data_->display_grid = on;
    for_each_child_object(node, [on](Object* child) { child->set_display_grid_state(on, child); });
}

bool Object::get_display_grid_state() const {
    return data_->display_grid;
}

// Checks nothing and returns true; render_grid() copes with zero or negative divisions.
bool Object::set_grid_params(float size_x, float size_z, int div_x, int div_z, bool division_lines,
                             bool frame_lines) {
    ObjectData& data = *data_;
    data.grid_size_x = size_x;
    data.grid_size_z = size_z;
    data.grid_div_x = div_x;
    data.grid_div_z = div_z;
    data.grid_division_lines = division_lines;
    data.grid_frame_lines = frame_lines;
    return true;
}

void Object::display_grid(Renderer* renderer, Node* node) {
    if (!renderer) return;
    const ObjectData& data = *data_;
    // The grid, like the tripod, is drawn in the object's space, with the current program set
    // aside and bound again afterwards.
    draw_fixed_function(*this, renderer, [&] {
        render_grid(renderer, data.grid_size_x, data.grid_size_z, data.grid_div_x, data.grid_div_z,
                    data.grid_division_lines, data.grid_frame_lines);
    });
    for_each_child_object(node, [renderer](Object* child) { child->display_grid(renderer, child); });
}

void Object::render_grid(Renderer* renderer, float size_x, float size_z, int div_x, int div_z,
                         bool division_lines, bool frame_lines) {
    if (!renderer) return;
    // The grid lies in the XZ plane at y = 0 and is centred on the origin, so it reaches half its
    // size to each side.
    const float hx = size_x / 2;
    const float hz = size_z / 2;
    const auto line = [renderer](float x0, float z0, float x1, float z1, const vec4& color) {
        renderer->draw_line(vec4(x0, 0, z0, 1), color, vec4(x1, 0, z1, 1), color);
    };

    if (division_lines) {
        const vec4 grey(0.7f, 0.7f, 0.7f, 1);
        renderer->set_line_width(1.0f);
        // Zero divisions give the one line at the edge, so the step is then never taken.
        const float step_x = div_x > 0 ? size_x / static_cast<float>(div_x) : 0;
        const float step_z = div_z > 0 ? size_z / static_cast<float>(div_z) : 0;
        float x = -hx;
        // n divisions need n + 1 lines: size 10 with 5 gives a step of 2 and six lines from -5 to
        // 5. A negative count draws none.
        for (int i = 0; i <= div_x; ++i, x += step_x) line(x, -hz, x, hz, grey);
        float z = -hz;
        for (int j = 0; j <= div_z; ++j, z += step_z) line(-hx, z, hx, z, grey);
        renderer->set_line_width(1.0f);
    }
    // Drawn after the grey lines: four lines for the border and two through the centre.
    if (frame_lines) {
        const vec4 yellow(1, 1, 0, 1);
        renderer->set_line_width(2.0f);
        line(-hx, -hz, -hx, hz, yellow);
        line(hx, -hz, hx, hz, yellow);
        line(-hx, -hz, hx, -hz, yellow);
        line(-hx, hz, hx, hz, yellow);
        line(-hx, 0, hx, 0, yellow);
        line(0, -hz, 0, hz, yellow);
        // As in render_tripod(), the width goes back to 1 and not to its earlier value.
        renderer->set_line_width(1.0f);
    }
}

void Object::set_display_tripod_state(bool on, Node* node) {
    data_->display_tripod = on;
    for_each_child_object(node, [on](Object* child) { child->set_display_tripod_state(on, child); });
}

bool Object::get_display_tripod_state() const {
    return data_->display_tripod;
}

void Object::set_tripod_size(float x, float y, float z, Node* node) {
    data_->tripod_size = vec4(x, y, z, 1);
    for_each_child_object(node, [=](Object* child) { child->set_tripod_size(x, y, z, child); });
}

const vec4& Object::get_tripod_size() const {
    return data_->tripod_size;
}

bool Object::get_use_generic_vertex_attribs_state() const {
    return data_->use_generic_vertex_attribs;
}

bool Object::get_use_gl2_vertex_array_state() const {
    return !data_->use_generic_vertex_attribs;
}

bool Object::get_use_fixed_mvp_matrices_state() const {
    return data_->use_fixed_mvp;
}

// Off also holds back the viewport, not just the matrices.
void Object::automatic_uniform_send_camera_matrices(bool on) {
    data_->send_camera_matrices = on;
}

void Object::update_build_state(bool on) {
    data_->build_needed = on;
}

bool Object::get_build_state() const {
    return data_->build_needed;
}

// Measuring the geometry is the costly part, so it runs just when forced or when the flag asks for
// it, and the flag is then cleared. The global volume is brought up to date on each call, as the
// object may have moved. A null transform stands for the object's absolute one.
void Object::bounding_volume_update(bool force, const mat4* transform) {
    BoundingVolume& volume = data_->bounding_volume;
    if (force || volume.update_from_geometry_) {
        bounding_volume_compute(nullptr);
        volume.update_from_geometry_ = false;
    }
    volume.update(transform ? *transform : get_absolute_transform());
}

// Set this after changing vertices, so that the next bounding_volume_update() measures the
// geometry again.
void Object::bounding_volume_update_from_geometry_set_state(bool on) {
    data_->bounding_volume.update_from_geometry_ = on;
}

bool Object::bounding_volume_update_from_geometry_get_state() const {
    return data_->bounding_volume.update_from_geometry_;
}

// Hands out the volume itself even from a const object, so changes through the reference stay.
BoundingVolume& Object::bounding_volume_get() const {
    return data_->bounding_volume;
}

void Object::bounding_sphere_use_inscribed_sphere(bool on) {
    data_->bounding_volume.use_inscribed_sphere(on);
}

bool Object::bounding_sphere_inscribed_sphere() const {
    return data_->bounding_volume.is_inscribed_sphere();
}

void Object::set_bounding_sphere(const vec4& center, float radius) {
    data_->bounding_volume.set_sphere(center, radius);
}

const vec4& Object::get_bounding_sphere_center() const {
    return data_->bounding_volume.get_sphere_center();
}

float Object::get_bounding_sphere_radius() const {
    return data_->bounding_volume.get_sphere_radius();
}

void Object::set_bounding_box(const vec4& box_min, const vec4& box_max) {
    data_->bounding_volume.set_box(box_min, box_max);
}

const vec4& Object::get_bounding_box_size() const {
    return data_->bounding_volume.get_box_size();
}

const vec4& Object::get_bounding_box_min() const {
    return data_->bounding_volume.get_box_min();
}

const vec4& Object::get_bounding_box_max() const {
    return data_->bounding_volume.get_box_max();
}

// Touches the global extents and leaves the local box as it is.
void Object::update_global_bounding_volume(const vec4& box_min, const vec4& box_max) {
    data_->bounding_volume.update_globals(box_min, box_max);
}

const vec4& Object::get_global_bounding_box_size() const {
    return data_->bounding_volume.get_global_box_size();
}

const vec4& Object::get_global_bounding_sphere_center() const {
    return data_->bounding_volume.get_global_sphere_center();
}

float Object::get_global_bounding_sphere_radius() const {
    return data_->bounding_volume.get_global_sphere_radius();
}

bool Object::_cleanup(Renderer* renderer) {
    // With a null node the children keep their materials.
    remove_all_materials(renderer, nullptr);
    return true;
}

bool Object::_build() {
    // Without force, the geometry is measured just if the flag was set.
    bounding_volume_update(false, nullptr);
    return true;
}

void Object::_render(Renderer* renderer) {
    // Passing no node keeps the helpers to this object, so a child's own flags decide about the
    // child.
    if (data_->display_grid) display_grid(renderer, nullptr);
    if (data_->display_tripod) display_tripod(renderer, nullptr);
    Node::_render(renderer);
}

void Object::set_instancing(bool on) {
    data_->instancing = on;
}

bool Object::is_instancing() const {
    return data_->instancing;
}

} // namespace omrin
