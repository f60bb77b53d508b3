/*
 * Resets a rasterizer state to its defaults and compares two states field by field. The comparison
 * lists its fields by hand, `reserved` included, so a new field counts only once it is added
 * there.
 */
#include <omrin/renderer/types.h>

namespace omrin {

void Renderer_Rasterizer_State::init() {
    *this = {};
}

bool Renderer_Rasterizer_State::operator==(const Renderer_Rasterizer_State& other) const {
    return fill_mode == other.fill_mode && polygon_mode_face == other.polygon_mode_face &&
           cull_face == other.cull_face && cull_face_state == other.cull_face_state &&
           front_face_ccw == other.front_face_ccw && polygon_offset_units == other.polygon_offset_units &&
           polygon_offset_factor == other.polygon_offset_factor &&
           multisample_state == other.multisample_state && reserved == other.reserved;
}

} // namespace omrin
