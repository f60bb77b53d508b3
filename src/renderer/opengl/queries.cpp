// Pipeline-statistics queries, named by the text of their OpenGL constants.
#include "renderer/opengl/renderer_opengl.h"

#include <cstring>

namespace omrin {
namespace {

struct QueryTarget {
    const char* name;
    GLenum target;
};

// The geometry-shader invocations carry no suffix: the name is that of the core constant.
constexpr QueryTarget query_targets[] = {
    {"GL_VERTICES_SUBMITTED_ARB", 0x82EE},
    {"GL_PRIMITIVES_SUBMITTED_ARB", 0x82EF},
    {"GL_VERTEX_SHADER_INVOCATIONS_ARB", 0x82F0},
    {"GL_TESS_CONTROL_SHADER_PATCHES_ARB", 0x82F1},
    {"GL_TESS_EVALUATION_SHADER_INVOCATIONS_ARB", 0x82F2},
    {"GL_GEOMETRY_SHADER_INVOCATIONS", 0x887F},
    {"GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB", 0x82F3},
    {"GL_FRAGMENT_SHADER_INVOCATIONS_ARB", 0x82F4},
    {"GL_COMPUTE_SHADER_INVOCATIONS_ARB", 0x82F5},
    {"GL_CLIPPING_INPUT_PRIMITIVES_ARB", 0x82F6},
    {"GL_CLIPPING_OUTPUT_PRIMITIVES_ARB", 0x82F7},
};

// Longer than every name in the table, so the bounded compare reaches the terminating null and a
// mere prefix does not match.
constexpr size_t query_name_length = 64;

/// The target of a name; any name not in the table counts vertices.
GLenum query_target(const char* name) {
    for (const QueryTarget& entry : query_targets) {
        if (std::strncmp(name, entry.name, query_name_length) == 0) return entry.target;
    }
    return query_targets[0].target;
}

} // namespace

u32 RendererOpenGL::query_create() {
    // Without the entry point the result stays 0, which names no query object.
    GLuint query = 0;
    if (gl_.ready(gl_.glGenQueries)) gl_.glGenQueries(1, &query);
    return query;
}

void RendererOpenGL::query_kill(u32 query) {
    if (gl_.ready(gl_.glDeleteQueries)) gl_.glDeleteQueries(1, &query);
}

// OpenGL keeps one active query per target, so a query must be ended before another begins on the
// same target. Two unknown names collide as well, since both turn into the vertex count.
bool RendererOpenGL::query_begin(u32 query, const char* target_name) {
    if (!target_name || !gl_.ready(gl_.glBeginQuery)) return false;
    gl_.glBeginQuery(query_target(target_name), query);
    return true;
}

bool RendererOpenGL::query_end(u32 /*query*/, const char* target_name) {
    if (!target_name || !gl_.ready(gl_.glEndQuery)) return false;
    // The target alone picks the query to end, so the name must resolve to the same target as the
    // one given to query_begin.
    gl_.glEndQuery(query_target(target_name));
    return true;
}

bool RendererOpenGL::query_is_result_available(u32 query) {
    // Stays 0 when the entry point is absent, so a loop that waits for true would not end then.
    GLuint available = 0;
    if (gl_.ready(gl_.glGetQueryObjectuiv))
        gl_.glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

u32 RendererOpenGL::query_get_result(u32 query) {
    GLuint result = 0;
    // Asking for the result makes the CPU wait until the GPU has it; polling
    // query_is_result_available first avoids the stall.
    if (gl_.ready(gl_.glGetQueryObjectuiv)) gl_.glGetQueryObjectuiv(query, GL_QUERY_RESULT, &result);
    return result;
}

} // namespace omrin
