// GpuProgramData: the deferred uniform records and their setters.
#include <omrin/gpu/gpu_program_data.h>

#include "core/checked.h"
#include "core/hot_path.h"
#include "core/same_floats.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

namespace omrin {
namespace {

using Uniform = GpuProgramUniform;

constexpr size_t slots_per_growth = 4;
constexpr int max_components = 4;

bool same_name(const char (&stored)[Uniform::name_size], const char* name) {
    return std::strncmp(stored, name, Uniform::name_size - 1) == 0;
}

/// The types of a family stand in the order of their component counts.
GPU_SHADER_UNIFORM with_components(GPU_SHADER_UNIFORM family, int components) {
    return static_cast<GPU_SHADER_UNIFORM>(family + components - 1);
}

void mark_dirty(GpuProgramData& program, Uniform& uniform) {
    uniform.dirty = true;
    program.has_dirty_uniforms = true;
}

/// Null when memory runs out.
Uniform* add_uniform(GpuProgramData& program, const char* name, GPU_SHADER_UNIFORM type) {
    Uniform* uniform = program.get_new_uniform();
    if (!uniform) return nullptr;
    uniform->type = type;
    copy_text(uniform->name, name);
    return uniform;
}

Uniform* find_or_add_uniform(GpuProgramData& program, const char* name, GPU_SHADER_UNIFORM type) {
    Uniform* uniform = program.find_uniform(name);
    return uniform ? uniform : add_uniform(program, name, type);
}

template <size_t Count, typename Value>
[[gnu::always_inline]] inline bool same_values(const Value* a, const Value* b) {
    if constexpr (std::is_same_v<Value, float> && Count % 4 == 0) {
        return same_floats<Count>(a, b);
    } else {
        return std::equal(a, a + Count, b);
    }
}

/// Stores the first `Count` values of a field. Leaves the record clean when the GPU already has these floats.
/// Inlined, so that the automatic uniforms of every draw need no call of their own for it.
template <size_t Count, typename Value>
[[gnu::always_inline]] inline void store_values(GpuProgramData& program, Uniform& uniform, Value* field,
                                                const Value* values, bool skip_unchanged) {
    if (skip_unchanged && uniform.upload_count > 0 && same_values<Count>(values, field)) return;
    // Through a copy of fixed size, which the compiler keeps in registers: the values may be the field's own.
    Value copied[Count];
    std::memcpy(copied, values, sizeof(copied));
    std::memcpy(field, copied, sizeof(copied));
    mark_dirty(program, uniform);
}

template <size_t Count, typename Value, size_t Size>
bool set_values(GpuProgramData& program, const char* name, GPU_SHADER_UNIFORM type,
                Value (Uniform::*field)[Size], const Value* values, bool skip_unchanged = false) {
    static_assert(Count <= Size);
    if (!name || !values) return false;
    Uniform* uniform = find_or_add_uniform(program, name, type);
    if (!uniform) return false;
    store_values<Count>(program, *uniform, uniform->*field, values, skip_unchanged);
    return true;
}

/// An int, float or double uniform of one to four components.
template <typename Value, typename... Components>
bool set_vector(GpuProgramData& program, const char* name, GPU_SHADER_UNIFORM type,
                Value (Uniform::*field)[max_components], Components... components) {
    const Value values[] = {components...};
    return set_values<sizeof...(components)>(program, name, type, field, values,
                                             std::is_same_v<Value, float>);
}

template <typename Value>
bool set_array(GpuProgramData& program, const char* name, GPU_SHADER_UNIFORM family,
               std::vector<Value> Uniform::*field, const Value* values, int count, int components) {
    if (!name || !values || count < 1 || components < 1 || components > max_components) return false;
    const GPU_SHADER_UNIFORM type = with_components(family, components);
    Uniform* uniform = find_or_add_uniform(program, name, type);
    // The array is uploaded by the record's type, which would read these values with another stride.
    if (!uniform || uniform->type != type) return false;

    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(components);
    if (!try_allocate([&] { (uniform->*field).assign(values, values + size); })) return false;
    uniform->array_count = count;
    mark_dirty(program, *uniform);
    return true;
}

} // namespace

void GpuProgramData::init_uniforms() {
    kill_uniforms();
    slots_.resize(slots_per_growth);
}

void GpuProgramData::kill_uniforms() {
    automatic_uniforms_ = {};
    slots_.clear();
    located_.clear();
    records_.clear();
    subroutine_counts = {};
    has_subroutines = false;
    has_dirty_uniforms = false;
    _clear_all_uniform_caches();
}

GpuProgramUniform* GpuProgramData::find_uniform(const char* name) const {
    if (!name) return nullptr;
    for (const auto& uniform : records_) {
        if (same_name(uniform->name, name)) return uniform.get();
    }
    return nullptr;
}

GpuProgramUniform* GpuProgramData::get_new_uniform() {
    const size_t slot = records_.size();
    Uniform* made = nullptr;
    // Slots grown without a record stay empty, which the list allows.
    const bool allocated = try_allocate([&] {
        if (slot == slots_.size()) slots_.resize(slot + slots_per_growth);
        made = records_.emplace_back(std::make_unique<Uniform>()).get();
    });
    if (!allocated) return nullptr;
    slots_[slot] = made;
    uniforms_optimized_ = false; // The new record has no location yet.
    return made;
}

void GpuProgramData::_uniforms_optimization_ok() {
    // Most programs lack some of the automatic uniforms, whose records would otherwise be passed over at
    // every upload. Short of memory, the uniforms stay unoptimized and every upload walks all the slots.
    uniforms_optimized_ = try_allocate([&] {
        located_.clear();
        for (const auto& uniform : records_) {
            if (uniform->location >= 0) located_.push_back(uniform.get());
        }
    });
}

bool GpuProgramData::need_bind_uniforms() {
    if (slots_.empty()) return false;
    for (const auto& uniform : records_) mark_dirty(*this, *uniform);
    uniforms_optimized_ = false;
    return true;
}

OMRIN_HOT bool GpuProgramData::set_automatic_uniform(AUTOMATIC_UNIFORM which, const float* values) {
    const auto index = static_cast<size_t>(which);
    if (index >= num_automatic_uniforms || !values) return false;
    const bool is_viewport = which == AUTOMATIC_UNIFORM_VIEWPORT;

    // The first value finds or makes the record under the present name. That search stays out of line and
    // ends the call, so that the store that every later draw makes saves no registers for it.
    struct First {
        [[gnu::cold, gnu::noinline]] static bool set(GpuProgramData& program, AUTOMATIC_UNIFORM which,
                                                     const float* values) {
            const char* name = program.get_automatic_uniform_name(which);
            const GPU_SHADER_UNIFORM type =
                which == AUTOMATIC_UNIFORM_VIEWPORT ? GPU_UNIFORM_4F : GPU_UNIFORM_4X4F;
            Uniform* made = name ? find_or_add_uniform(program, name, type) : nullptr;
            if (!made) return false;
            program.automatic_uniforms_[static_cast<size_t>(which)] = made;
            return program.set_automatic_uniform(which, values);
        }
    };
    Uniform* uniform = automatic_uniforms_[index];
    if (!uniform) return First::set(*this, which, values);
    if (is_viewport) {
        store_values<4>(*this, *uniform, uniform->floats, values, true);
    } else {
        store_values<16>(*this, *uniform, uniform->matrix_4x4f, values, true);
    }
    return true;
}

bool GpuProgramData::set_uniform_subroutine(GPU_SHADER_TYPE stage, const char* uniform_name,
                                            const char* subroutine_name) {
    const auto slot = static_cast<size_t>(stage);
    if (!uniform_name || !subroutine_name || slot >= num_glsl_stages) return false;

    Uniform* uniform = find_uniform(uniform_name);
    if (uniform && same_name(uniform->subroutine_name, subroutine_name)) return true;
    if (!uniform) {
        uniform = add_uniform(*this, uniform_name, GPU_UNIFORM_SUBROUTINE);
        if (!uniform) return false;
        uniform->stage = stage;
        ++subroutine_counts[slot];
        has_subroutines = true;
    }
    copy_text(uniform->subroutine_name, subroutine_name);
    mark_dirty(*this, *uniform);
    uniforms_optimized_ = false;
    return true;
}

// ---- Single values

bool GpuProgramData::set_uniform_1i(const char* name, int x) {
    return set_vector(*this, name, GPU_UNIFORM_1I, &Uniform::ints, x);
}

bool GpuProgramData::set_uniform_2i(const char* name, int x, int y) {
    return set_vector(*this, name, GPU_UNIFORM_2I, &Uniform::ints, x, y);
}

bool GpuProgramData::set_uniform_3i(const char* name, int x, int y, int z) {
    return set_vector(*this, name, GPU_UNIFORM_3I, &Uniform::ints, x, y, z);
}

bool GpuProgramData::set_uniform_4i(const char* name, int x, int y, int z, int w) {
    return set_vector(*this, name, GPU_UNIFORM_4I, &Uniform::ints, x, y, z, w);
}

bool GpuProgramData::set_uniform_1f(const char* name, float x) {
    return set_vector(*this, name, GPU_UNIFORM_1F, &Uniform::floats, x);
}

bool GpuProgramData::set_uniform_2f(const char* name, float x, float y) {
    return set_vector(*this, name, GPU_UNIFORM_2F, &Uniform::floats, x, y);
}

bool GpuProgramData::set_uniform_3f(const char* name, float x, float y, float z) {
    return set_vector(*this, name, GPU_UNIFORM_3F, &Uniform::floats, x, y, z);
}

bool GpuProgramData::set_uniform_4f(const char* name, float x, float y, float z, float w) {
    return set_vector(*this, name, GPU_UNIFORM_4F, &Uniform::floats, x, y, z, w);
}

bool GpuProgramData::set_uniform_1d(const char* name, double x) {
    return set_vector(*this, name, GPU_UNIFORM_1D, &Uniform::doubles, x);
}

bool GpuProgramData::set_uniform_2d(const char* name, double x, double y) {
    return set_vector(*this, name, GPU_UNIFORM_2D, &Uniform::doubles, x, y);
}

bool GpuProgramData::set_uniform_3d(const char* name, double x, double y, double z) {
    return set_vector(*this, name, GPU_UNIFORM_3D, &Uniform::doubles, x, y, z);
}

bool GpuProgramData::set_uniform_4d(const char* name, double x, double y, double z, double w) {
    return set_vector(*this, name, GPU_UNIFORM_4D, &Uniform::doubles, x, y, z, w);
}

bool GpuProgramData::_set_uniform_ui(GPU_SHADER_UNIFORM type, const char* name, u32 x, u32 y, u32 z, u32 w) {
    if (type < GPU_UNIFORM_1UI || type > GPU_UNIFORM_4UI) return false;
    if (!set_vector(*this, name, type, &Uniform::uints, x, y, z, w)) return false;
    uniforms_optimized_ = false;
    return true;
}

bool GpuProgramData::set_uniform_1ui(const char* name, u32 x) {
    return _set_uniform_ui(GPU_UNIFORM_1UI, name, x, 0, 0, 0);
}

bool GpuProgramData::set_uniform_2ui(const char* name, u32 x, u32 y) {
    return _set_uniform_ui(GPU_UNIFORM_2UI, name, x, y, 0, 0);
}

bool GpuProgramData::set_uniform_3ui(const char* name, u32 x, u32 y, u32 z) {
    return _set_uniform_ui(GPU_UNIFORM_3UI, name, x, y, z, 0);
}

bool GpuProgramData::set_uniform_4ui(const char* name, u32 x, u32 y, u32 z, u32 w) {
    return _set_uniform_ui(GPU_UNIFORM_4UI, name, x, y, z, w);
}

bool GpuProgramData::set_uniform_1ui64(const char* name, u64 handle) {
    if (!name) return false;
    Uniform* uniform = find_or_add_uniform(*this, name, GPU_UNIFORM_1UI64);
    if (!uniform) return false;
    uniform->handle = handle;
    mark_dirty(*this, *uniform);
    return true;
}

bool GpuProgramData::set_uniform_3x3f(const char* name, const float* matrix) {
    return set_values<9>(*this, name, GPU_UNIFORM_3X3F, &Uniform::matrix_3x3f, matrix);
}

bool GpuProgramData::set_uniform_4x4f(const char* name, const float* matrix) {
    return set_values<16>(*this, name, GPU_UNIFORM_4X4F, &Uniform::matrix_4x4f, matrix, true);
}

bool GpuProgramData::set_uniform_3x3d(const char* name, const double* matrix) {
    return set_values<9>(*this, name, GPU_UNIFORM_3X3D, &Uniform::matrix_3x3d, matrix);
}

bool GpuProgramData::set_uniform_4x4d(const char* name, const double* matrix) {
    return set_values<16>(*this, name, GPU_UNIFORM_4X4D, &Uniform::matrix_4x4d, matrix);
}

// ---- Arrays

bool GpuProgramData::_set_uniform_iv(const char* name, const int* values, int count, int components) {
    if (!set_array(*this, name, GPU_UNIFORM_1IV, &Uniform::int_array, values, count, components))
        return false;
    uniforms_optimized_ = false;
    return true;
}

bool GpuProgramData::_set_uniform_fv(const char* name, const float* values, int count, int components) {
    return set_array(*this, name, GPU_UNIFORM_1FV, &Uniform::float_array, values, count, components);
}

bool GpuProgramData::_set_uniform_dv(const char* name, const double* values, int count, int components) {
    return set_array(*this, name, GPU_UNIFORM_1DV, &Uniform::double_array, values, count, components);
}

bool GpuProgramData::_set_uniform_ui64v(const char* name, const u64* handles, int count, int components) {
    return set_array(*this, name, GPU_UNIFORM_1UI64V, &Uniform::handle_array, handles, count, components);
}

bool GpuProgramData::set_uniform_1iv(const char* name, const int* values, int count) {
    return _set_uniform_iv(name, values, count, 1);
}

bool GpuProgramData::set_uniform_2iv(const char* name, const int* values, int count) {
    return _set_uniform_iv(name, values, count, 2);
}

bool GpuProgramData::set_uniform_3iv(const char* name, const int* values, int count) {
    return _set_uniform_iv(name, values, count, 3);
}

bool GpuProgramData::set_uniform_4iv(const char* name, const int* values, int count) {
    return _set_uniform_iv(name, values, count, 4);
}

bool GpuProgramData::set_uniform_1fv(const char* name, const float* values, int count) {
    return _set_uniform_fv(name, values, count, 1);
}

bool GpuProgramData::set_uniform_2fv(const char* name, const float* values, int count) {
    return _set_uniform_fv(name, values, count, 2);
}

bool GpuProgramData::set_uniform_3fv(const char* name, const float* values, int count) {
    return _set_uniform_fv(name, values, count, 3);
}

bool GpuProgramData::set_uniform_4fv(const char* name, const float* values, int count) {
    return _set_uniform_fv(name, values, count, 4);
}

bool GpuProgramData::set_uniform_1dv(const char* name, const double* values, int count) {
    return _set_uniform_dv(name, values, count, 1);
}

bool GpuProgramData::set_uniform_2dv(const char* name, const double* values, int count) {
    return _set_uniform_dv(name, values, count, 2);
}

bool GpuProgramData::set_uniform_3dv(const char* name, const double* values, int count) {
    return _set_uniform_dv(name, values, count, 3);
}

bool GpuProgramData::set_uniform_4dv(const char* name, const double* values, int count) {
    return _set_uniform_dv(name, values, count, 4);
}

bool GpuProgramData::set_uniform_1ui64v(const char* name, const u64* handles, int count) {
    return _set_uniform_ui64v(name, handles, count, 1);
}

} // namespace omrin
