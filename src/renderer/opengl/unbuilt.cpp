// Operations that are still to be built. Each refuses.
#include "renderer/opengl/renderer_opengl.h"

// clang-format off
namespace omrin {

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
