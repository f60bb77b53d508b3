// The lines through which the texture operations report.
#include "renderer/opengl/renderer_opengl.h"

#include "core/text.h"

#include <omrin/core/log.h>

namespace omrin {

// One buffer serves both, so neither may be called while the other formats.
void RendererOpenGL::trace_error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    format_text(message_buffer_.data(), message_buffer_.size(), format, arguments);
    va_end(arguments);
    LogMgr::get().tracef_error("%s renderer - %s", get_api_name(), message_buffer_.data());
}

void RendererOpenGL::trace_debug(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    format_text(message_buffer_.data(), message_buffer_.size(), format, arguments);
    va_end(arguments);
    LogMgr::get().tracef_debug("%s renderer - %s", get_api_name(), message_buffer_.data());
}

} // namespace omrin
