/*
 * Calls the library with null, empty or out-of-range arguments and checks that it refuses them or
 * does nothing. The first test passes null wherever a renderer is wanted: it builds a table of
 * labelled closures over default-constructed objects, runs the rows in order, then makes calls
 * whose only requirement is to return. The second test takes a renderer from its fixture, hands
 * its operations null records and reads the GL error flag after each table row. In both tables a
 * closure returns true for the expected refusal, so a failing row prints its label and the later
 * rows still run.
 */
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/omrin.h>

#include <functional>

namespace omrin::test {
namespace {

/// One call of the public interface given nothing to work on, and whether it refused as its header says.
struct Refusal {
    // Streamed into the failure message to identify the row. The rows point it at string literals,
    // so nothing has to own or free it.
    const char* call;
    // True means the expected refusal, so rows negate results that are false or null on refusal.
    // std::function gives closures of different types one common type, which lets them sit in a
    // single array.
    std::function<bool()> refused;
};

// Matches what the position getters give for a missing vertex: the origin as a homogeneous point.
// The comparison is exact and w must be 1, so an all-zero vector (0, 0, 0, 0) does not pass.
bool is_default(const vec4& v) {
    return v.x == 0 && v.y == 0 && v.z == 0 && v.w == 1;
}

using NullSweep = LibraryTest;

TEST_F(NullSweep, EachEntryPointRefusesNullEmptyAndOutOfRangeArgumentsAsDocumented) {
    // A const object without an initializer compiles only while the type supplies its own
    // defaults, so this line also depends on that.
    const MeshDataVertexAttribsAllocParams params;
    // A valid destination for rows in which another argument is the bad one. No row reads it back.
    vec4 out;
    // A real buffer, passed once with a size of 0 and once as the source of a write that has no
    // renderer, so that the pointer itself is not what gets refused.
    char text[8];
    // This object and those below stay as their constructors leave them: no vertices, children,
    // curves or keys are added, so index 0 is already past the end.
    Mesh mesh;
    Polyline polyline;
    VertexPool pool;
    Font font;
    Graph2d graph;
    MiniSpline spline;
    GpuBuffer buffer;
    ParticleSystem particles;
    aux::Hud hud;
    QuenLedBar led_bar;
    Loader3D_OBJ obj;
    Loader3D_Lib3ds lib3ds;

    // The closures capture by reference, so the table must be run while the objects above are
    // alive. The rows share those objects: a call that wrongly succeeded could change what a later
    // row sees.
    const Refusal sweep[] = {
        // The kernel.
        {"get_plugin of an unknown id", [] { return !Kernel::get()->get_plugin(-1); }},
        {"load_model_from_file without a file",
         [&] { return !aux::load_model_from_file(params, nullptr, nullptr, nullptr); }},
        {"load_model_from_file of a missing file",
         [&] { return !aux::load_model_from_file(params, "absent.obj", "", ""); }},
        {"compute_object_vertex_color without an object",
         [&] { return !aux::compute_object_vertex_color(nullptr, 0, out, nullptr, nullptr, true); }},
        {"compute_object_vertex_color past the vertices",
         [&] { return !aux::compute_object_vertex_color(&mesh, 3, out, nullptr, nullptr, true); }},
        {"plugin_search_path_add_dir(null)",
         [] { return !Kernel::get()->plugin_search_path_add_dir(nullptr); }},
        {"plugin_search_path_get into no buffer",
         [&] {
             // Two separate refusals: no buffer with a believable size, then a real buffer with
             // room for nothing. The && means that a failure of this row does not tell which half
             // failed.
             return !Kernel::get()->plugin_search_path_get(nullptr, 8) &&
                    !Kernel::get()->plugin_search_path_get(text, 0);
         }},

        // The scene.
        {"get_scene of an unknown id", [] { return !SceneMgr::get()->get_scene(-1); }},
        {"add_material(null)", [&] { return !mesh.add_material(nullptr); }},
        {"share_mesh_data(null)", [&] { return !mesh.share_mesh_data(nullptr, nullptr); }},
        {"an empty mesh's vertex", [&] { return is_default(mesh.get_vertex_position(4)); }},
        {"an empty mesh's world position",
         [&] {
             // The first half gives a valid destination and a bad index, the second a null
             // destination.
             return !mesh.get_vertex_absolute_position(4, &out) &&
                    !mesh.get_vertex_absolute_position(0, nullptr);
         }},
        {"projecting without a camera or object",
         [&] { return !RayCaster::project_object_position_into_viewport(nullptr, nullptr, out); }},
        {"share_polyline_data(null)", [&] { return !polyline.share_polyline_data(nullptr, nullptr); }},
        {"an empty polyline's vertex",
         [&] {
             // The getter runs after the refused write to the same index, so it also shows that
             // the write neither added a vertex 3 nor stored (1, 2, 3).
             return !polyline.set_vertex_position(3, 1.0f, 2.0f, 3.0f) &&
                    is_default(polyline.get_vertex_position(3));
         }},
        {"a child past the last", [&] { return !mesh.get_child(0) && !mesh.get_child(size_t(-1)); }},
        {"a material past the last",
         [&] { return !mesh.get_material_by_index(2) && !mesh.get_material(-1); }},
        {"a face of an empty mesh",
         [&] {
             // 7 is a marker: it must survive the read of missing face 5, which shows that a
             // refused read leaves its outputs untouched. The other two outputs are null, which
             // must be tolerated as well.
             u32 a = 7;
             mesh.get_face_indexes(5, &a, nullptr, nullptr);
             return !mesh.set_face_indexes(5, 0, 1, 2) && a == 7;
         }},
        {"an empty pool's vertex",
         [&] { return !pool.get_vertex(0) && is_default(pool.get_vertex_position(0)); }},

        // The GPU resources.
        {"add_gpu_program(null)", [] { return !GpuProgramMgr::get().add_gpu_program(nullptr); }},
        {"a texture from no file",
         [] { return !TextureMgr::get().create_texture_2d_from_file(nullptr, false, PF_RGB_U8); }},
        {"a texture from no bytes",
         [] { return !TextureMgr::get().create_texture_2d_from_memory(nullptr, 0, false, PF_RGB_U8); }},
        {"a material's texture past the last",
         [] {
             // A newly created material has no textures, so index 0 is past the end, and the
             // lookup by -1 must find nothing either.
             Material* material = MaterialMgr::get().create_material("sweep");
             return !material->get_texture_by_index(0) && !material->get_texture(-1);
         }},
        {"a buffer's state from no text", [&] { return !buffer.set_state(nullptr, true); }},
        {"a buffer without a renderer",
         [&] {
             // The three results read differently. A refused alloc gives 0 and a refused write
             // gives false, but free must return true: giving back a buffer that holds nothing
             // counts as success, even without a renderer. The order matters, since free runs on
             // the buffer whose alloc was just refused.
             return buffer.alloc(nullptr, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, 16, nullptr) == 0 &&
                    !buffer.sub_data_write(nullptr, 0, 4, text) && buffer.free(nullptr);
         }},

        // The loaders.
        {"the OBJ loader without a model", [&] { return !obj.load_model(nullptr, "absent.obj"); }},
        {"the 3DS loader without a model", [&] { return !lib3ds.load_model(nullptr, "absent.3ds"); }},

        // The aids.
        {"a font descriptor from nothing",
         [&] {
             return !font.bm_load_charset(nullptr) && !font.bm_load_charset_from_memory(nullptr) &&
                    !font.bm_load_charset_from_memory("");
         }},
        {"a system font without a renderer",
         [&] {
             return !font.bitmap_font_win32_create(nullptr, nullptr, "Arial", 12) &&
                    !font.bitmap_font_win32_render(nullptr, nullptr, 0, 0, 1, 1, 1, 1, "a", 1);
         }},
        {"a HUD texture from nothing", [&] { return !hud.init_texture(nullptr, nullptr); }},
        {"a graph's curve past the last",
         [&] {
             // add_curve_scalar reports a count, so its refusal is 0 and not false. The graph has
             // no curves, which makes curve 3 absent for all three calls.
             return !graph.get_curve(3) && graph.add_curve_scalar(3, 1) == 0 && !graph.draw_curve(nullptr, 3);
         }},
        {"a particle emitter or action past the last",
         [&] {
             // Looks from both ends: an index at or past the count, and -1. The kill has no
             // renderer, so it must fail on the unknown id without needing one.
             return !particles.get_emitter_by_index(0) && !particles.get_emitter_by_index(-1) &&
                    !particles.get_action_by_index(3) && !particles.get_action(-1) &&
                    !particles.kill_emitter(nullptr, -1);
         }},
        {"an LED past the last", [&] { return !led_bar.get_vertex(0) && !led_bar.get_vertex(size_t(-1)); }},
        {"a spline's key past the last", [&] { return !spline.set_keyframe(5, 0, 0, 0, 0); }},
    };
    // EXPECT and not ASSERT, so that one run lists all the rows that fail.
    for (const Refusal& row : sweep) EXPECT_TRUE(row.refused()) << row.call;

    // What promises only to do nothing must not crash, given nothing.
    spline.get_value(0.5f, nullptr);
    // The table has already had init_texture refused on this HUD, so it is drawn with neither a
    // texture nor a renderer.
    hud.render(nullptr, 0, 0, 8, 8, false, RENDERER_BLEND_ONE, RENDERER_BLEND_ZERO);
    // The system was never initialized and so has no particle pool; stepping it must cope with
    // that before render is tried.
    particles.update(0.1f);
    particles.render(nullptr);
    // The mesh is still empty here, because the table's attempts to add a material and share data
    // were refused.
    mesh.render(nullptr);
    polyline.render(nullptr);
    pool.render(nullptr);
    // Cleaning up must work on a HUD that never got a texture, again without a renderer.
    hud.cleanup(nullptr);
}

using RendererNullSweep = GlTest;

TEST_F(RendererNullSweep, EveryOperationGivenANullRecordRefusesAndLeavesNoGlError) {
    // Four real bytes to match the size of 4 in the buffer rows, so that the null record is the
    // only bad argument there.
    char bytes[4] = {};
    // Each row passes null where the operation expects its mesh, program, texture, font, pool or
    // buffer. The renderer itself is real, so a missing check could reach GL.
    const Refusal sweep[] = {
        {"mesh_data_render_prepare", [&] { return !renderer->mesh_data_render_prepare(nullptr); }},
        {"mesh_data_render_prepare_separate_arrays",
         [&] { return !renderer->mesh_data_render_prepare_separate_arrays(nullptr); }},
        {"mesh_data_render_finish", [&] { return !renderer->mesh_data_render_finish(nullptr); }},
        {"mesh_data_gpu_free", [&] { return !renderer->mesh_data_gpu_free(nullptr); }},
        {"mesh_data_vertex_buffer_alloc", [&] { return !renderer->mesh_data_vertex_buffer_alloc(nullptr); }},
        {"gpu_program_kill", [&] { return !renderer->gpu_program_kill(nullptr); }},
        {"gpu_program_bind_uniforms", [&] { return !renderer->gpu_program_bind_uniforms(nullptr); }},
        {"gpu_program_bind_std_vertex_attrib_locations",
         [&] { return !renderer->gpu_program_bind_std_vertex_attrib_locations(nullptr); }},
        {"texture_unload", [&] { return !renderer->texture_unload(nullptr); }},
        {"texture_2d_create", [&] { return !renderer->texture_2d_create(nullptr, 0); }},
        {"texture_cube_create", [&] { return !renderer->texture_cube_create(nullptr, 0); }},
        {"texture_2d_update", [&] { return !renderer->texture_2d_update(nullptr, 0, 0, 1, 1, false); }},
        {"texture_2d_read_pixels_rgb_u8", [&] { return !renderer->texture_2d_read_pixels_rgb_u8(nullptr); }},
        {"texture_get_gpu_memory_size", [&] { return renderer->texture_get_gpu_memory_size(nullptr) <= 0; }},
        {"bitmap_font_win32_create", [&] { return !renderer->bitmap_font_win32_create(nullptr); }},
        {"bitmap_font_win32_kill", [&] { return !renderer->bitmap_font_win32_kill(nullptr); }},
        {"vertex_pool_render", [&] { return !renderer->vertex_pool_render(nullptr); }},
        {"vertex_pool_render_draw", [&] { return !renderer->vertex_pool_render_draw(nullptr); }},
        {"vertex_pool_gpu_free", [&] { return !renderer->vertex_pool_gpu_free(nullptr); }},
        {"gpu_buffer_alloc",
         [&] {
             // Target, usage, size and data are all usable here, which leaves the null buffer as
             // the reason to refuse.
             return !renderer->gpu_buffer_alloc(nullptr, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, 4,
                                                bytes);
         }},
        {"gpu_buffer_free", [&] { return !renderer->gpu_buffer_free(nullptr); }},
        {"gpu_buffer_sub_data_write",
         [&] { return !renderer->gpu_buffer_sub_data_write(nullptr, 0, 4, bytes); }},
        {"gpu_buffer_sub_data_read",
         [&] { return !renderer->gpu_buffer_sub_data_read(nullptr, 0, 4, bytes); }},
        {"gpu_buffer_copy", [&] { return !renderer->gpu_buffer_copy(nullptr, nullptr, 0, 0, 4); }},
        {"gpu_buffer_map", [&] { return !renderer->gpu_buffer_map(nullptr, "read_write"); }},
    };
    for (const Refusal& row : sweep) {
        // Must come before the error check: this is where the call is made.
        EXPECT_TRUE(row.refused()) << row.call;
        // glGetError clears the flag it reports, so an error raised by one row is not blamed on
        // the next. A refusal has to happen before any GL call that would fail.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << row.call;
    }

    // Those that return nothing must do nothing.
    renderer->mesh_data_render_draw(nullptr);
    // With no result to test, these calls pass simply by returning; the loop's error check does
    // not cover them.
    renderer->polyline_render_draw(nullptr, 0, 2);
    renderer->polyline_gpu_free(nullptr);
    // The remaining arguments in these calls are ordinary values, so only the null texture or
    // buffer can be the reason for doing nothing.
    renderer->texture_set_anisotropy(nullptr, 4);
    renderer->texture_set_addressing_mode(nullptr, SAMPLER_ADDRESSING_CLAMP_TO_EDGE);
    renderer->set_texture_state(nullptr, true);
    renderer->gpu_buffer_bind(nullptr);
    renderer->gpu_buffer_unbind(nullptr);
    renderer->gpu_buffer_unmap(nullptr);
    renderer->gpu_buffer_bind_base(nullptr, 0);
    renderer->gpu_buffer_bind_range(nullptr, 0, 0, 4);
    renderer->gpu_buffer_flush_mapped_range(nullptr, 0, 4);
}

} // namespace
} // namespace omrin::test
