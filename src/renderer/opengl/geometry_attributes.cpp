// The shader locations of the user attributes and instance streams of geometry stores, found by name.
//
// A store asks for the look-up only when it has made new arrays, so a steady frame searches for no name.
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/geometry/polyline_data.h>

#include <cstdio>

namespace omrin {
namespace {

// With the generic state, standard instance stream s is bound to location 6 + s and user stream i
// to 11 + i, so user stream 2 lands on 13.
constexpr int first_instancing_location = 6;
constexpr int first_user_instance_location = 11;

/// "omrin_Attrib3", "omrin_Instance_Attrib0" and the like.
struct AttribName {
    AttribName(const char* format, size_t index) {
        std::snprintf(text, sizeof text, format, static_cast<int>(index));
    }
    // The text lives inside the object, so a temporary's `text` stays valid until the call it is
    // passed to returns. The longer format needs 21 characters plus digits, well within 64.
    char text[64] = {};
};

} // namespace

// True means that no look-up was needed or that one was made, even if the limit ended it early.
// False means a null argument, or that the fixed locations alone reach the limit.
bool RendererOpenGL::mesh_data_update_user_vertex_attrib_locations(GpuProgramData* program, MeshData* data) {
    if (!program || !data) return false;
    if (!data->user_attrib_locations_dirty) return true;
    // Cleared before the limit is tested, so the look-up and its warnings come once per raised
    // flag and not with each call.
    data->user_attrib_locations_dirty = false;
    // Counts the locations taken, starting with those below the first user one. With instances and
    // a limit of 16 it starts at 11: five located names bring it to 16, which still fits, and a
    // sixth makes 17 and ends the look-up.
    int used = data->get_num_instances() > 0 ? first_user_instance_location : first_instancing_location;
    const int limit = max_vertex_attribs_;
    if (used >= limit) {
        tracef_warning("Max vertex attribs reached: %d", limit);
        return false;
    }
    for (size_t i = 0; i < data->get_num_user_vertex_attribs(); ++i) {
        const AttribName name("omrin_Attrib%d", i);
        const int location = gpu_program_get_vertex_attrib_location(program, name.text);
        // A negative location, for a name that was not found, is stored too, but takes no place in
        // the count.
        data->set_user_attrib_location(i, location);
        if (location >= 0 && ++used > limit) {
            tracef_warning("Max vertex attribs reached: %d - Last valid per-vertex user attrib: %s", limit,
                           name.text);
            return true;
        }
    }
    for (size_t i = 0; i < data->get_num_instance_user_streams(); ++i) {
        const AttribName name("omrin_Instance_Attrib%d", i);
        const int location = gpu_program_get_vertex_attrib_location(program, name.text);
        data->get_instance_user_stream(i)->set_attrib_location(location);
        if (location >= 0 && ++used > limit) {
            tracef_warning("Max vertex attribs reached: %d - Last valid per-instance user attrib: %s", limit,
                           name.text);
            return true;
        }
    }
    return true;
}

bool RendererOpenGL::polyline_update_user_vertex_attrib_locations(GpuProgramData* program,
                                                                  PolylineData* data) {
    if (!program || !data || data->get_num_user_vertex_attribs() == 0) return false;
    if (!data->user_attrib_locations_dirty) return true;
    for (size_t i = 0; i < data->get_num_user_vertex_attribs(); ++i)
        data->get_user_attrib_array(i)->set_attrib_location(
            gpu_program_get_vertex_attrib_location(program, AttribName("omrin_Attrib%d", i).text));
    // Neither polyline path sends them, so one look-up is enough.
    data->user_attrib_locations_dirty = false;
    return true;
}

bool RendererOpenGL::mesh_data_update_instancing_attrib_locations(GpuProgramData* program, MeshData* data) {
    if (!program || !data || data->get_num_instances() == 0) return false;
    // The generic state sets the locations itself and binds the names to them; otherwise the
    // program is asked where its names ended up. Neither way tests a dirty flag, so each call with
    // instances does the work again.
    if (data->get_use_generic_vertex_attribs_state()) {
        for (size_t s = 0; s < num_std_instance_streams; ++s) {
            const char* name = program->get_vertex_attrib_name(first_instancing_location + s);
            gpu_program_bind_vertex_attrib_location(program, name && name[0] ? name : nullptr,
                                                    first_instancing_location + static_cast<int>(s));
        }
        for (size_t i = 0; i < data->get_num_instance_user_streams(); ++i) {
            const int location = first_user_instance_location + static_cast<int>(i);
            data->get_instance_user_stream(i)->set_attrib_location(location);
            gpu_program_bind_vertex_attrib_location(program, AttribName("omrin_Instance_Attrib%d", i).text,
                                                    location);
        }
        // OpenGL applies bound attribute locations only at the next link, so the program must
        // count as unlinked or the new bindings would have no effect.
        program->linked = false;
        return true;
    }
    for (size_t s = 0; s < num_std_instance_streams; ++s)
        data->get_instance_stream(static_cast<INSTANCE_STREAM>(s))
            ->set_attrib_location(gpu_program_get_vertex_attrib_location(
                program, program->get_vertex_attrib_name(first_instancing_location + s)));
    for (size_t i = 0; i < data->get_num_instance_user_streams(); ++i)
        data->get_instance_user_stream(i)->set_attrib_location(
            gpu_program_get_vertex_attrib_location(program, AttribName("omrin_Instance_Attrib%d", i).text));
    return true;
}

} // namespace omrin
