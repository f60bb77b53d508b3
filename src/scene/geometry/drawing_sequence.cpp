// The drawing sequence that every class with geometry shares.
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/material.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/object.h>

#include "core/hot_path.h"
#include "scene/object_data.h"

namespace omrin {

namespace {

/// The rest of the sequence without a program. The fixed-function pipeline textures only while 2D texturing
/// is on.
[[gnu::noinline]] void render_without_program(Object& object, Renderer* renderer, Material* material) {
    const bool texturing = material && material->get_num_textures() > 0;
    if (texturing) renderer->set_texture_2d_state(true);
    object.bind_gpu_program_uniforms(renderer, nullptr, true);
    object.render_geometry(renderer);
    if (material) material->unbind(renderer);
    if (texturing) renderer->set_texture_2d_state(false);
}

} // namespace

OMRIN_HOT void Object::render_with_material(Renderer* renderer, Material* material) {
    if (!renderer) return;
    data_->prefetch_drawn_fields();
    if (material) material->bind(renderer);
    GpuProgramData* program = renderer->gpu_program_get_current();
    if (!program) {
        render_without_program(*this, renderer, material);
        return;
    }
    const bool gl2 = !program->get_use_generic_vertex_attribs_state();
    set_opengl_2_3_rendering_states(gl2, nullptr);
    bind_gpu_program_uniforms(renderer, program, gl2);
    render_geometry(renderer);
    if (material) material->unbind(renderer);
}

// Here rather than beside the empty steps of Object, which the compiler would otherwise guess each call to
// be and test for first.
OMRIN_HOT void Object::render_geometry_steps(Renderer* renderer) {
    set_prepare_failed(false);
    render_geometry_prepare(renderer);
    // A store that could not be set up must not be drawn from: its buffers may be stale or missing.
    if (!has_prepare_failed()) render_geometry_draw(renderer);
    render_geometry_finish(renderer);
}

void Object::set_prepare_failed(bool failed) {
    data_->prepare_failed = failed;
}

bool Object::has_prepare_failed() const {
    return data_->prepare_failed;
}

} // namespace omrin
