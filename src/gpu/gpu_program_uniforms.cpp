// GpuProgram: the uniform setters, which send a value at once or defer it.
#include <omrin/gpu/gpu_program.h>

#include <omrin/renderer/renderer.h>

namespace omrin {
namespace {

/// One value goes to the renderer when there is one, and else into the program's record.
template <auto Send, auto Defer, typename... Values>
void set_uniform(Renderer* renderer, GpuProgramData& program, const char* name, Values... values) {
    // A null renderer is a valid argument and selects the deferred path. Send and Defer are
    // pointers to members fixed at compile time, so each setter below compiles to one branch and
    // two direct alternatives. The renderer also receives the program's address because it has to
    // know which program the value is for, while the record is that program's own data and needs
    // just the name and the values.
    if (renderer) {
        (renderer->*Send)(&program, name, values...);
    } else {
        (program.*Defer)(name, values...);
    }
}

/// The record takes an array of vectors as plain floats.
template <auto Send, typename Vector>
void set_vectors(Renderer* renderer, GpuProgramData& program, const char* name, const Vector* values,
                 int count) {
    // The component count comes from the vector type itself: a vector of two floats gives 8 / 4 =
    // 2, one of four gives 16 / 4 = 4. This holds as long as the type contains nothing but its
    // components, since padding or an extra member would be counted as a further component. The
    // sizeof operand is not evaluated, so values is not read here, even when it is null.
    constexpr int components = sizeof(Vector) / sizeof(values->x);
    if (renderer) {
        (renderer->*Send)(&program, name, values, count);
    } else {
        // Here count is still the number of vectors, and components tells the record how many
        // floats belong to one. Three vectors of two floats arrive as count 3 and components 2,
        // which describes six floats. The cast depends on the components lying next to each other
        // as floats, in the order in which they are to be sent.
        program._set_uniform_fv(name, reinterpret_cast<const float*>(values), count, components);
    }
}

/// The record has room for one matrix.
template <auto Send, auto Defer>
void set_matrices(Renderer* renderer, GpuProgramData& program, const char* name, const float* matrices,
                  int count) {
    // The count reaches the renderer but is not part of the deferred call, which gets the name and
    // the pointer alone. A caller with an array of several matrices therefore needs a renderer at
    // hand, because with a null one the array's length is lost.
    if (renderer) {
        (renderer->*Send)(&program, name, matrices, count);
    } else {
        (program.*Defer)(name, matrices);
    }
}

using Data = GpuProgramData;

} // namespace

// The setters dereference data_ before the renderer is tested, so it must be set on both paths.
// The two template arguments have to name members for the same type and number of values. The
// compiler rejects a wrong number of values, but an int converts to float implicitly, so a pair
// with mixed suffixes could compile and alter the values on one path.
void GpuProgram::set_uniform_1i(Renderer* renderer, const char* name, int x) {
    set_uniform<&Renderer::gpu_program_set_uniform_1i, &Data::set_uniform_1i>(renderer, *data_, name, x);
}

void GpuProgram::set_uniform_2i(Renderer* renderer, const char* name, int x, int y) {
    set_uniform<&Renderer::gpu_program_set_uniform_2i, &Data::set_uniform_2i>(renderer, *data_, name, x, y);
}

void GpuProgram::set_uniform_3i(Renderer* renderer, const char* name, int x, int y, int z) {
    set_uniform<&Renderer::gpu_program_set_uniform_3i, &Data::set_uniform_3i>(renderer, *data_, name, x, y,
                                                                              z);
}

void GpuProgram::set_uniform_4i(Renderer* renderer, const char* name, int x, int y, int z, int w) {
    set_uniform<&Renderer::gpu_program_set_uniform_4i, &Data::set_uniform_4i>(renderer, *data_, name, x, y, z,
                                                                              w);
}

// The unsigned setters have members of their own on both sides, so a value above the range of int,
// such as 3000000000, is not passed through a signed parameter here.
void GpuProgram::set_uniform_1ui(Renderer* renderer, const char* name, u32 x) {
    set_uniform<&Renderer::gpu_program_set_uniform_1ui, &Data::set_uniform_1ui>(renderer, *data_, name, x);
}

void GpuProgram::set_uniform_2ui(Renderer* renderer, const char* name, u32 x, u32 y) {
    set_uniform<&Renderer::gpu_program_set_uniform_2ui, &Data::set_uniform_2ui>(renderer, *data_, name, x, y);
}

void GpuProgram::set_uniform_3ui(Renderer* renderer, const char* name, u32 x, u32 y, u32 z) {
    set_uniform<&Renderer::gpu_program_set_uniform_3ui, &Data::set_uniform_3ui>(renderer, *data_, name, x, y,
                                                                                z);
}

void GpuProgram::set_uniform_4ui(Renderer* renderer, const char* name, u32 x, u32 y, u32 z, u32 w) {
    set_uniform<&Renderer::gpu_program_set_uniform_4ui, &Data::set_uniform_4ui>(renderer, *data_, name, x, y,
                                                                                z, w);
}

// Single floats and float components are passed by value, so the caller's variables may change or
// go away as soon as the call returns.
void GpuProgram::set_uniform_1f(Renderer* renderer, const char* name, float x) {
    set_uniform<&Renderer::gpu_program_set_uniform_1f, &Data::set_uniform_1f>(renderer, *data_, name, x);
}

void GpuProgram::set_uniform_2f(Renderer* renderer, const char* name, float x, float y) {
    set_uniform<&Renderer::gpu_program_set_uniform_2f, &Data::set_uniform_2f>(renderer, *data_, name, x, y);
}

void GpuProgram::set_uniform_3f(Renderer* renderer, const char* name, float x, float y, float z) {
    set_uniform<&Renderer::gpu_program_set_uniform_3f, &Data::set_uniform_3f>(renderer, *data_, name, x, y,
                                                                              z);
}

void GpuProgram::set_uniform_4f(Renderer* renderer, const char* name, float x, float y, float z, float w) {
    set_uniform<&Renderer::gpu_program_set_uniform_4f, &Data::set_uniform_4f>(renderer, *data_, name, x, y, z,
                                                                              w);
}

// Doubles are forwarded as doubles. Pairing one of these setters with a float member would still
// compile, but it would silently round the value on that path.
void GpuProgram::set_uniform_1d(Renderer* renderer, const char* name, double x) {
    set_uniform<&Renderer::gpu_program_set_uniform_1d, &Data::set_uniform_1d>(renderer, *data_, name, x);
}

void GpuProgram::set_uniform_2d(Renderer* renderer, const char* name, double x, double y) {
    set_uniform<&Renderer::gpu_program_set_uniform_2d, &Data::set_uniform_2d>(renderer, *data_, name, x, y);
}

void GpuProgram::set_uniform_3d(Renderer* renderer, const char* name, double x, double y, double z) {
    set_uniform<&Renderer::gpu_program_set_uniform_3d, &Data::set_uniform_3d>(renderer, *data_, name, x, y,
                                                                              z);
}

void GpuProgram::set_uniform_4d(Renderer* renderer, const char* name, double x, double y, double z,
                                double w) {
    set_uniform<&Renderer::gpu_program_set_uniform_4d, &Data::set_uniform_4d>(renderer, *data_, name, x, y, z,
                                                                              w);
}

// The value is forwarded as a u64 on both paths. Sending it through the u32 setter instead would
// cut off its upper 32 bits.
void GpuProgram::set_uniform_1ui64(Renderer* renderer, const char* name, u64 handle) {
    set_uniform<&Renderer::gpu_program_set_uniform_1ui64, &Data::set_uniform_1ui64>(renderer, *data_, name,
                                                                                    handle);
}

// For arrays, the deduced values are a pointer and a count, so what set_uniform copies is the
// pointer and not the elements. Neither the pointer nor the count is checked here, and both reach
// the chosen target as the caller gave them.
void GpuProgram::set_uniform_1iv(Renderer* renderer, const char* name, const int* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_1iv, &Data::set_uniform_1iv>(renderer, *data_, name,
                                                                                values, count);
}

// The pointer is to plain ints, and count is forwarded without being multiplied or divided by the
// two components. Its meaning must therefore be the same for the renderer's member and for the
// record's.
void GpuProgram::set_uniform_2iv(Renderer* renderer, const char* name, const int* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_2iv, &Data::set_uniform_2iv>(renderer, *data_, name,
                                                                                values, count);
}

void GpuProgram::set_uniform_3iv(Renderer* renderer, const char* name, const int* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_3iv, &Data::set_uniform_3iv>(renderer, *data_, name,
                                                                                values, count);
}

void GpuProgram::set_uniform_4iv(Renderer* renderer, const char* name, const int* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_4iv, &Data::set_uniform_4iv>(renderer, *data_, name,
                                                                                values, count);
}

// Single floats need no component count, so this setter can use the record's own member, unlike
// the vector setters that follow.
void GpuProgram::set_uniform_1fv(Renderer* renderer, const char* name, const float* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_1fv, &Data::set_uniform_1fv>(renderer, *data_, name,
                                                                                values, count);
}

// The vector type decides the component count inside set_vectors, which is why just the renderer's
// member is named here. The deferred path is the same for the three float vector setters and
// differs only in that count.
void GpuProgram::set_uniform_2fv(Renderer* renderer, const char* name, const vec2* values, int count) {
    set_vectors<&Renderer::gpu_program_set_uniform_2fv>(renderer, *data_, name, values, count);
}

void GpuProgram::set_uniform_3fv(Renderer* renderer, const char* name, const vec3* values, int count) {
    set_vectors<&Renderer::gpu_program_set_uniform_3fv>(renderer, *data_, name, values, count);
}

void GpuProgram::set_uniform_4fv(Renderer* renderer, const char* name, const vec4* values, int count) {
    set_vectors<&Renderer::gpu_program_set_uniform_4fv>(renderer, *data_, name, values, count);
}

void GpuProgram::set_uniform_1dv(Renderer* renderer, const char* name, const double* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_1dv, &Data::set_uniform_1dv>(renderer, *data_, name,
                                                                                values, count);
}

// Double arrays arrive as plain pointers and not as vector types, so there is no type from which
// to derive a component count. The width is carried by the chosen member instead, and a wrong
// suffix here would compile unnoticed, as the double array setters take the same arguments.
void GpuProgram::set_uniform_2dv(Renderer* renderer, const char* name, const double* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_2dv, &Data::set_uniform_2dv>(renderer, *data_, name,
                                                                                values, count);
}

void GpuProgram::set_uniform_3dv(Renderer* renderer, const char* name, const double* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_3dv, &Data::set_uniform_3dv>(renderer, *data_, name,
                                                                                values, count);
}

void GpuProgram::set_uniform_4dv(Renderer* renderer, const char* name, const double* values, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_4dv, &Data::set_uniform_4dv>(renderer, *data_, name,
                                                                                values, count);
}

void GpuProgram::set_uniform_1ui64v(Renderer* renderer, const char* name, const u64* handles, int count) {
    set_uniform<&Renderer::gpu_program_set_uniform_1ui64v, &Data::set_uniform_1ui64v>(renderer, *data_, name,
                                                                                      handles, count);
}

// The two members differ in name because they differ in what they take: the renderer's gets
// matrices and count, the record's one matrix. The matrix size is not visible in the float
// pointer, so the 3x3 and 4x4 pairs must not be mixed.
void GpuProgram::set_uniform_3x3fv(Renderer* renderer, const char* name, const float* matrices, int count) {
    set_matrices<&Renderer::gpu_program_set_uniform_3x3fv, &Data::set_uniform_3x3f>(renderer, *data_, name,
                                                                                    matrices, count);
}

void GpuProgram::set_uniform_4x4fv(Renderer* renderer, const char* name, const float* matrices, int count) {
    set_matrices<&Renderer::gpu_program_set_uniform_4x4fv, &Data::set_uniform_4x4f>(renderer, *data_, name,
                                                                                    matrices, count);
}

// Subroutine choices go to the record whether or not a renderer is passed, so this call does not
// send anything by itself. The renderer parameter is unnamed for that reason and keeps the
// signature in line with the other setters. The stage is needed along with the two names, as the
// choice is recorded for a shader stage.
void GpuProgram::set_uniform_subroutine(Renderer* /*renderer*/, GPU_SHADER_TYPE stage,
                                        const char* uniform_name, const char* subroutine_name) {
    data_->set_uniform_subroutine(stage, uniform_name, subroutine_name);
}

} // namespace omrin
