// The driver's limits and its memory counters.
#include "core/checked.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <algorithm>
#include <string_view>

namespace omrin {
namespace {

// Answers what the driver can do and how much video memory it reports. Most answers go through
// query_integers, which gives zeros when the function table is not ready; the vendor memory
// counters first pass an extension test, and limits with one value per axis take the indexed query
// instead. get_limit_by_name serves callers that hold a limit's name as text, finding the constant
// in the table below. Nothing is cached, so each call asks the driver again and needs a current
// context on the calling thread.
struct NamedLimit {
    std::string_view name;
    // What the driver is asked for, which need not match the text: "GL_MAX_WIDTH" asks for
    // GL_MAX_TEXTURE_SIZE.
    GLenum constant;
};

// Searched from the front for an exact, case-sensitive match. A new entry whose value is held per
// axis must also be added to the test in get_limit_by_name, since the plain query does not answer
// it.
constexpr NamedLimit named_limits[] = {
    {"GL_MAX_SUBROUTINES", GL_MAX_SUBROUTINES},
    {"GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS", GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS},
    {"GL_MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS},
    {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE},
    {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS", GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS},
    {"GL_MAX_ARRAY_TEXTURE_LAYERS", GL_MAX_ARRAY_TEXTURE_LAYERS},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS},
    {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS},
    {"GL_MAX_VIEWPORT_DIMS", GL_MAX_VIEWPORT_DIMS},
    {"GL_MAX_SAMPLES", GL_MAX_SAMPLES},
    {"GL_MAX_VERTEX_STREAMS", GL_MAX_VERTEX_STREAMS},
    {"GL_MAX_GEOMETRY_SHADER_INVOCATIONS", GL_MAX_GEOMETRY_SHADER_INVOCATIONS},
    {"GL_MAX_PATCH_VERTICES", GL_MAX_PATCH_VERTICES},
    {"GL_MAX_TESS_GEN_LEVEL", GL_MAX_TESS_GEN_LEVEL},
    {"GL_MAX_TRANSFORM_FEEDBACK_BUFFERS", GL_MAX_TRANSFORM_FEEDBACK_BUFFERS},
    {"GL_MAX_COMPUTE_WORK_GROUP_COUNT", GL_MAX_COMPUTE_WORK_GROUP_COUNT},
    {"GL_MAX_COMPUTE_WORK_GROUP_SIZE", GL_MAX_COMPUTE_WORK_GROUP_SIZE},
    {"GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS", GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS},
    {"GL_MAX_COMPUTE_SHARED_MEMORY_SIZE", GL_MAX_COMPUTE_SHARED_MEMORY_SIZE},
    {"GL_MAX_FRAMEBUFFER_WIDTH", GL_MAX_FRAMEBUFFER_WIDTH},
    {"GL_MAX_FRAMEBUFFER_HEIGHT", GL_MAX_FRAMEBUFFER_HEIGHT},
    {"GL_MAX_FRAMEBUFFER_LAYERS", GL_MAX_FRAMEBUFFER_LAYERS},
    {"GL_MAX_FRAMEBUFFER_SAMPLES", GL_MAX_FRAMEBUFFER_SAMPLES},
    {"GL_MAX_VERTEX_ATTRIB_STRIDE", GL_MAX_VERTEX_ATTRIB_STRIDE},
    {"GL_MIN_MAP_BUFFER_ALIGNMENT", GL_MIN_MAP_BUFFER_ALIGNMENT},
    {"GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT", GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT},
    {"GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT", GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT},
    {"GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT", GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT},
    {"GL_MAX_UNIFORM_BUFFER_BINDINGS", GL_MAX_UNIFORM_BUFFER_BINDINGS},
    {"GL_MAX_UNIFORM_BLOCK_SIZE", GL_MAX_UNIFORM_BLOCK_SIZE},
    {"GL_MAX_VERTEX_UNIFORM_BLOCKS", GL_MAX_VERTEX_UNIFORM_BLOCKS},
    {"GL_MAX_FRAGMENT_UNIFORM_BLOCKS", GL_MAX_FRAGMENT_UNIFORM_BLOCKS},
    {"GL_MAX_GEOMETRY_UNIFORM_BLOCKS", GL_MAX_GEOMETRY_UNIFORM_BLOCKS},
    {"GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS", GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS},
    {"GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS", GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS},
    {"GL_MAX_COMPUTE_UNIFORM_BLOCKS", GL_MAX_COMPUTE_UNIFORM_BLOCKS},
    {"GL_MAX_COMBINED_UNIFORM_BLOCKS", GL_MAX_COMBINED_UNIFORM_BLOCKS},
    {"GL_MAX_SHADER_STORAGE_BLOCK_SIZE", GL_MAX_SHADER_STORAGE_BLOCK_SIZE},
    {"GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS", GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS},
    {"GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS", GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS", GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS", GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS", GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS", GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS", GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS", GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS},
    {"GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE", GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE},
    {"GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS", GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS},
    {"GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS", GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS},
    {"GL_MAX_VERTEX_ATOMIC_COUNTERS", GL_MAX_VERTEX_ATOMIC_COUNTERS},
    {"GL_MAX_FRAGMENT_ATOMIC_COUNTERS", GL_MAX_FRAGMENT_ATOMIC_COUNTERS},
    {"GL_MAX_GEOMETRY_ATOMIC_COUNTERS", GL_MAX_GEOMETRY_ATOMIC_COUNTERS},
    {"GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS", GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS},
    {"GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS", GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS},
    {"GL_MAX_COMPUTE_ATOMIC_COUNTERS", GL_MAX_COMPUTE_ATOMIC_COUNTERS},
    {"GL_MAX_CULL_DISTANCES", GL_MAX_CULL_DISTANCES},
    {"GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES", GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES},
    // OpenGL answers these five only for a given texture format; the general limits stand in.
    {"GL_MAX_WIDTH", GL_MAX_TEXTURE_SIZE},
    {"GL_MAX_HEIGHT", GL_MAX_TEXTURE_SIZE},
    {"GL_MAX_DEPTH", GL_MAX_3D_TEXTURE_SIZE},
    {"GL_MAX_LAYERS", GL_MAX_ARRAY_TEXTURE_LAYERS},
    {"GL_MAX_COMBINED_DIMENSIONS", GL_MAX_TEXTURE_SIZE},
};

constexpr const char* nv_memory_extension = "GL_NVX_gpu_memory_info";
constexpr const char* ati_memory_extension = "GL_ATI_meminfo";
constexpr GLenum total_physical_memory_ati = 0x87FE; // Answered by the driver, though no header names it.
// The property asked of wglGetGPUInfoAMD; the answer is taken as megabytes.
constexpr GLint wgl_gpu_ram_amd = 0x21A3;

} // namespace

// Makes no OpenGL call unless the table is ready, so the getters built on it can be called before
// the renderer starts and then give 0.
std::array<int, 4> RendererOpenGL::query_integers(GLenum name) const {
    return gl_.ready() ? get_gl_integers(name) : std::array<int, 4>{};
}

int RendererOpenGL::query_vendor_integer(const char* extension, GLenum name) const {
    // Another vendor's driver would answer with an error for the host to find.
    RenderWindow* window = get_current_render_window();
    // With no current render window the extension cannot be looked up, and the driver is asked
    // directly.
    if (window && !window->is_extension_supported(extension)) return 0;
    // The ATI free-memory names answer with four values, of which the first is the total free in
    // that pool.
    return query_integers(name)[0];
}

// Leaves the outputs untouched when it returns false. Each output may be null.
bool RendererOpenGL::query_per_axis(GLenum name, int* x, int* y, int* z) const {
    // The entry point is part of the test because calling a missing one does nothing, and the
    // zeros would then pass for an answer.
    if (!gl_.ready(gl_.glGetIntegeri_v)) return false;
    std::array<int, 4> values{};
    // Index 0 is x, 1 is y and 2 is z; the driver refuses a higher index for these limits.
    for (GLuint axis = 0; axis < 3; ++axis) gl_.glGetIntegeri_v(name, axis, &values[axis]);
    store_if_wanted(values, x, y, z, nullptr);
    return true;
}

// Limits with fewer than four values leave zeros in the rest: GL_MAX_VIEWPORT_DIMS fills x and y
// and sets z and w to 0. A null name returns false and writes nothing.
bool RendererOpenGL::get_limit_by_name(const char* name, int* x, int* y, int* z, int* w) const {
    if (!name) return false;
    const auto* limit = std::find_if(std::begin(named_limits), std::end(named_limits),
                                     [=](const NamedLimit& known) { return known.name == name; });
    if (limit == std::end(named_limits)) {
        // An unknown name still writes zeros, so a caller that ignores the result does not read
        // unset integers.
        store_if_wanted({}, x, y, z, w);
        return false;
    }

    // These two are indexed state, which glGetIntegerv does not answer.
    if (limit->constant == GL_MAX_COMPUTE_WORK_GROUP_COUNT ||
        limit->constant == GL_MAX_COMPUTE_WORK_GROUP_SIZE) {
        if (!query_per_axis(limit->constant, x, y, z)) return false;
        // There is no fourth axis; w is set so that a success writes every output asked for.
        store_if_wanted(w, 0);
        return true;
    }
    store_if_wanted(query_integers(limit->constant), x, y, z, w);
    // Tells a zero from the driver apart from the zeros stored when no question could be asked.
    return gl_.ready();
}

// Counts the units of the fragment stage alone; the combined limit covers all stages together.
int RendererOpenGL::get_max_texture_image_units() const {
    return query_integers(GL_MAX_TEXTURE_IMAGE_UNITS)[0];
}

int RendererOpenGL::get_max_texture_size() const {
    return query_integers(GL_MAX_TEXTURE_SIZE)[0];
}

// The same limit as get_max_texture_size. It holds for 1D and 2D textures; 3D textures have a
// limit of their own.
int RendererOpenGL::get_max_texture_dimension() const {
    return query_integers(GL_MAX_TEXTURE_SIZE)[0];
}

int RendererOpenGL::get_max_vertex_attribs() const {
    return query_integers(GL_MAX_VERTEX_ATTRIBS)[0];
}

int RendererOpenGL::get_max_subroutines() const {
    return query_integers(GL_MAX_SUBROUTINES)[0];
}

int RendererOpenGL::get_max_combined_texture_image_units() const {
    return query_integers(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS)[0];
}

// The driver answers with a width and a height, and only the width is returned. get_limit_by_name
// gives both.
int RendererOpenGL::get_max_viewport_dims() const {
    return query_integers(GL_MAX_VIEWPORT_DIMS)[0];
}

int RendererOpenGL::get_max_vertex_texture_image_units() const {
    return query_integers(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS)[0];
}

int RendererOpenGL::get_max_color_attachments() const {
    return query_integers(GL_MAX_COLOR_ATTACHMENTS)[0];
}

int RendererOpenGL::get_max_samples() const {
    return query_integers(GL_MAX_SAMPLES)[0];
}

float RendererOpenGL::get_max_texture_anisotropy() const {
    // Without the extension the driver does not know the name, and asking would leave an error.
    RenderWindow* window = get_current_render_window();
    // Either extension will do, since both use the same value for this constant.
    if (window && !window->is_extension_supported("GL_EXT_texture_filter_anisotropic") &&
        !window->is_extension_supported("GL_ARB_texture_filter_anisotropic"))
        return 0;
    // Stays 0 when the table is not ready, the same answer as for a missing extension.
    float anisotropy = 0;
    if (gl_.ready()) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    return anisotropy;
}

// The most work groups one dispatch may have along each axis.
bool RendererOpenGL::get_max_compute_work_group_count(int* x, int* y, int* z) const {
    return query_per_axis(GL_MAX_COMPUTE_WORK_GROUP_COUNT, x, y, z);
}

// The most invocations one group may have along each axis. Their product has a separate, often
// lower limit, GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS.
bool RendererOpenGL::get_max_compute_work_group_size(int* x, int* y, int* z) const {
    return query_per_axis(GL_MAX_COMPUTE_WORK_GROUP_SIZE, x, y, z);
}

// Both functions are needed: one repeats the draw, the other makes an attribute advance per
// instance instead of per vertex. Also false without a current context, so an answer taken before
// the start must not be kept.
bool RendererOpenGL::is_instancing_supported() const {
    return gl_.ready(gl_.glDrawElementsInstancedARB, gl_.glVertexAttribDivisorARB);
}

int RendererOpenGL::get_gpu_memory_total_kb_nv() const {
    return query_vendor_integer(nv_memory_extension, GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX);
}

int RendererOpenGL::get_gpu_memory_available_kb_nv() const {
    return query_vendor_integer(nv_memory_extension, GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX);
}

// A total of 8388608 and 6291456 available give 2097152 KB in use. Without the extension both
// queries give 0, and so does this.
int RendererOpenGL::get_gpu_memory_usage_kb_nv() const {
    return get_gpu_memory_total_kb_nv() - get_gpu_memory_available_kb_nv();
}

int RendererOpenGL::get_gpu_memory_total_kb_ati() const {
    return query_vendor_integer(ati_memory_extension, total_physical_memory_ati);
}

int RendererOpenGL::get_gpu_memory_texture_free_kb_ati() const {
    return query_vendor_integer(ati_memory_extension, GL_TEXTURE_FREE_MEMORY_ATI);
}

int RendererOpenGL::get_gpu_memory_vbo_free_kb_ati() const {
    return query_vendor_integer(ati_memory_extension, GL_VBO_FREE_MEMORY_ATI);
}

int RendererOpenGL::get_gpu_memory_renderbuffer_free_kb_ati() const {
    return query_vendor_integer(ati_memory_extension, GL_RENDERBUFFER_FREE_MEMORY_ATI);
}

// A null array with a count of 0 asks just for the number of GPUs. If the driver lacks the
// function, the entry point itself returns 0, so it needs no test here.
int RendererOpenGL::get_num_gpus_amd() const {
    return gl_.ready() ? static_cast<int>(gl_.wglGetGPUIDsAMD(0, nullptr)) : 0;
}

int RendererOpenGL::get_gpu_memory_total_kb_amd(int gpu_index) const {
    const int count = get_num_gpus_amd();
    // Stops before ids.front() below, which needs at least one element.
    if (count <= 0) return 0;
    std::vector<GLuint> ids(static_cast<size_t>(count));
    gl_.wglGetGPUIDsAMD(static_cast<GLuint>(count), ids.data());

    // An index out of range falls back to the first GPU: with two GPUs, both -1 and 5 give ids[0].
    const GLuint id = gpu_index >= 0 && gpu_index < count ? ids[static_cast<size_t>(gpu_index)] : ids.front();
    // Zeroed beforehand, so a query that writes nothing reads as 0 MB.
    std::array<GLuint, 8> megabytes{};
    gl_.wglGetGPUInfoAMD(id, wgl_gpu_ram_amd, GL_UNSIGNED_INT, megabytes.size(), megabytes.data());
    // Multiplying by a double keeps a large value from wrapping in 32 bits: 8192 MB becomes
    // 8388608 KB, while 4194304 MB would wrap to 0 as a GLuint.
    return saturate_cast<int>(megabytes[0] * 1024.0);
}

// Combines the AMD total of the first GPU with the ATI free counter. With no total and 4000000 KB
// free the difference is -4000000, which is raised to 0.
int RendererOpenGL::get_gpu_memory_usage_kb_amd() const {
    // Some drivers report the free memory and no total.
    return std::max(get_gpu_memory_total_kb_amd(0) - get_gpu_memory_texture_free_kb_ati(), 0);
}

} // namespace omrin
