// Operations that are still to be built. Each refuses.
#include "renderer/opengl/renderer_opengl.h"

// clang-format off
namespace omrin {

// ---- Fonts

bool RendererOpenGL::bitmap_font_win32_create(FontData*) { return {}; }
// `return {}` value-initialises the bool, so this and the methods below all answer false. They
// touch neither their arguments nor OpenGL, and a null font or text gets the same answer as a real
// one.
bool RendererOpenGL::bitmap_font_win32_kill(FontData*) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render(FontData*, int, int, float, float, float, float, const char*, int) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_3d(FontData*, float, float, float, float, float, float, float, const char*, int) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_begin(FontData*) { return {}; }
bool RendererOpenGL::bitmap_font_win32_render_text(FontData*, int, int, float, float, float, float, const char*, int) { return {}; }
// The answer is false even though nothing was begun, so a caller cannot pair begin and end by
// their results.
bool RendererOpenGL::bitmap_font_win32_render_end() { return {}; }
bool RendererOpenGL::bitmap_font_reserved_a() { return {}; }
bool RendererOpenGL::bitmap_font_reserved_b() { return {}; }

// ----

} // namespace omrin
