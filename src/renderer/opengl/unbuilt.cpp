// Operations that are still to be built. Each refuses.
#include "renderer/opengl/renderer_opengl.h"

// clang-format off
namespace omrin {

// ---- Mesh data

bool RendererOpenGL::mesh_data_render_prepare(MeshData*) { return {}; }
bool RendererOpenGL::mesh_data_render_prepare_separate_arrays(MeshData*) { return {}; }
void RendererOpenGL::mesh_data_render_draw(MeshData*) {}
bool RendererOpenGL::mesh_data_reserved() { return {}; }
bool RendererOpenGL::mesh_data_render_finish(MeshData*) { return {}; }
bool RendererOpenGL::vertex_buffer_kill(u32) { return {}; }
bool RendererOpenGL::mesh_data_gpu_free(MeshData*) { return {}; }
bool RendererOpenGL::mesh_data_vertex_buffer_alloc(MeshData*) { return {}; }
void RendererOpenGL::set_vertex_index_buffer_usage_override(BUFFER_OBJECT_USAGE, BUFFER_OBJECT_USAGE) {}
u32 RendererOpenGL::vertex_buffer_create(i64, BUFFER_OBJECT_USAGE) { return {}; }
void RendererOpenGL::vertex_buffer_realloc(u32, i64, BUFFER_OBJECT_USAGE) {}
void* RendererOpenGL::vertex_buffer_map(u32) { return {}; }
void RendererOpenGL::vertex_buffer_unmap() {}

// ---- Programs: the user and instancing attribute locations of geometry stores

bool RendererOpenGL::mesh_data_update_user_vertex_attrib_locations(GpuProgramData*, MeshData*) { return {}; }
bool RendererOpenGL::polyline_update_user_vertex_attrib_locations(GpuProgramData*, PolylineData*) { return {}; }
bool RendererOpenGL::mesh_data_update_instancing_attrib_locations(GpuProgramData*, MeshData*) { return {}; }

// ---- Textures

bool RendererOpenGL::texture_unbind_all() { return {}; }
bool RendererOpenGL::texture_unbind_unit(int) { return {}; }
bool RendererOpenGL::texture_bind(TextureData*, int) { return {}; }
bool RendererOpenGL::texture_activate(TextureData*, int) { return {}; }
bool RendererOpenGL::gl_texture_cube_bind(u32, int) { return {}; }
bool RendererOpenGL::gl_texture_2d_bind(u32, int) { return {}; }
bool RendererOpenGL::gl_texture_2d_multisample_bind(u32, int) { return {}; }
bool RendererOpenGL::gl_texture_rect_bind(u32, int) { return {}; }
bool RendererOpenGL::texture_unload(TextureData*) { return {}; }
bool RendererOpenGL::texture_1d_create(TextureData*, int) { return {}; }
bool RendererOpenGL::texture_1d_update(TextureData*, int, int) { return {}; }
bool RendererOpenGL::texture_2d_create(TextureData*, int) { return {}; }
bool RendererOpenGL::texture_2d_update(TextureData*, int, int, int, int, bool) { return {}; }
bool RendererOpenGL::texture_2d_update_from_pixels(TextureData*, int, int, int, int, bool, const void*) { return {}; }
bool RendererOpenGL::texture_cube_create(TextureData*, int) { return {}; }
bool RendererOpenGL::texture_cube_update(TextureData*) { return {}; }
void RendererOpenGL::texture_set_anisotropy(TextureData*, float) {}
void RendererOpenGL::texture_set_addressing_mode(TextureData*, SAMPLER_ADDRESSING_MODE) {}
void RendererOpenGL::texture_set_filtering_mode(TextureData*, SAMPLER_FILTERING_MODE) {}
bool RendererOpenGL::texture_2d_read_pixels_rgb_u8(TextureData*) { return {}; }
bool RendererOpenGL::texture_2d_read_pixels_rgba_u8(TextureData*) { return {}; }
int RendererOpenGL::texture_get_gpu_memory_size(TextureData*) { return {}; }
void RendererOpenGL::set_texture_1d_state(bool) {}
void RendererOpenGL::set_texture_2d_state(bool) {}
void RendererOpenGL::set_texture_3d_state(bool) {}
void RendererOpenGL::set_texture_cube_state(bool) {}
void RendererOpenGL::set_texture_state(TextureData*, bool) {}
void RendererOpenGL::gl_texture_kill(u32) {}
u32 RendererOpenGL::gl_texture_rect_create(int, int, PIXEL_FORMAT, bool, bool, const void*) { return {}; }
u32 RendererOpenGL::gl_texture_2d_create(int, int, PIXEL_FORMAT, bool, bool, const void*) { return {}; }
void RendererOpenGL::gl_texture_2d_bind_uncached(u32, int) {}
void RendererOpenGL::gl_texture_rect_bind_uncached(u32, int) {}
bool RendererOpenGL::texture_image_bind(TextureData*, int, DATA_ACCESS_TYPE) { return {}; }
bool RendererOpenGL::texture_bindless_make_resident(TextureData*) { return {}; }
bool RendererOpenGL::texture_bindless_make_non_resident(TextureData*) { return {}; }

// ---- Fonts

bool RendererOpenGL::bitmap_font_win32_create(FontData*) { return {}; }
bool RendererOpenGL::bitmap_font_win32_kill(FontData*) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render(FontData*, int, int, float, float, float, float, const char*, int) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_3d(FontData*, float, float, float, float, float, float, float, const char*, int) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_begin(FontData*) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_text(FontData*, int, int, float, float, float, float, const char*, int) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_end() { return {}; }
bool RendererOpenGL::bitmap_font_reserved_a() { return {}; }
bool RendererOpenGL::bitmap_font_reserved_b() { return {}; }

// ---- Fixed-function state, shadow maps and queries

void RendererOpenGL::finish() {}
void RendererOpenGL::flush() {}
void RendererOpenGL::push_all_attribs() {}
void RendererOpenGL::pop_attribs() {}
void RendererOpenGL::enable_clip_distance(const char*) {}
void RendererOpenGL::disable_clip_distance(const char*) {}
void RendererOpenGL::fixed_pipeline_set_matrices(const float*, const float*, const float*, const float*) {}
void RendererOpenGL::fixed_pipeline_load_identity(bool, bool, bool) {}
void RendererOpenGL::set_line_width(float) {}
void RendererOpenGL::set_line_stipple(int, u16) {}
void RendererOpenGL::draw_line(const vec4&, const vec4&, const vec4&, const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_light_colors(int, const vec4&, const vec4&, const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_light_ambient(int, const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_light_diffuse(int, const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_light_specular(int, const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_material(const vec4&, const vec4&, const vec4&, float) {}
void RendererOpenGL::fixed_pipeline_set_material_ambient(const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_material_diffuse(const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_material_specular(const vec4&) {}
void RendererOpenGL::fixed_pipeline_set_material_shininess(float) {}
void RendererOpenGL::set_polygon_offset(float, float) {}
void RendererOpenGL::set_polygon_offset_fill_state(bool) {}
void RendererOpenGL::shadow_map_bind(RenderTarget*, int, const mat4*, const mat4*, GpuProgramData*) {}
void RendererOpenGL::shadow_map_unbind(RenderTarget*, int) {}
void RendererOpenGL::shadow_map_depth_pass_begin() {}
void RendererOpenGL::shadow_map_depth_pass_end() {}
void RendererOpenGL::render_target_depth_compare_enable(RenderTarget*, int) {}
void RendererOpenGL::render_target_depth_compare_disable(RenderTarget*, int) {}
u32 RendererOpenGL::query_create() { return {}; }
void RendererOpenGL::query_kill(u32) {}
bool RendererOpenGL::query_begin(u32, const char*) { return {}; }
bool RendererOpenGL::query_end(u32, const char*) { return {}; }
bool RendererOpenGL::query_is_result_available(u32) { return {}; }
u32 RendererOpenGL::query_get_result(u32) { return {}; }

// ---- Vertex pools and polylines

bool RendererOpenGL::vertex_pool_render(VertexPoolData*) { return {}; }
bool RendererOpenGL::vertex_pool_render_prepare(VertexPoolData*) { return {}; }
bool RendererOpenGL::vertex_pool_render_draw(VertexPoolData*) { return {}; }
bool RendererOpenGL::vertex_pool_render_finish(VertexPoolData*) { return {}; }
bool RendererOpenGL::vertex_pool_gpu_free(VertexPoolData*) { return {}; }
void RendererOpenGL::vertex_pool_memory_barrier() {}
bool RendererOpenGL::polyline_render_prepare(PolylineData*) { return {}; }
bool RendererOpenGL::polyline_render_prepare_legacy(PolylineData*) { return {}; }
void RendererOpenGL::polyline_render_draw(PolylineData*, int, int) {}
bool RendererOpenGL::polyline_render_finish(PolylineData*) { return {}; }
void RendererOpenGL::polyline_gpu_free(PolylineData*) {}

// ----

} // namespace omrin
