/// \file
/// Shortcuts into the kernel for loading models and lighting vertices.
#pragma once

#include <omrin/kernel/kernel.h>

/// Small conveniences that call the one kernel.
namespace omrin::aux {

/// \name Loading models
/// The `Kernel` operations of the same names, on `Kernel::get()`.
///@{
OMRIN_API Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                      const char* model_dir, const char* resource_dir);
OMRIN_API Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                             const char* model_dir, const char* resource_dir);
OMRIN_API Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                          const char* model_dir, const char* resource_dir);
OMRIN_API Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                          const char* model_dir, const char* resource_dir);
///@}

/// \name Lighting a vertex on the CPU
/// See Kernel::compute_object_vertex_color().
///@{
OMRIN_API bool compute_object_vertex_color(Object* object, size_t vertex_index, vec4& color,
                                           Material* material, Light* light, bool clamp);
OMRIN_API bool compute_object_vertex_color_v2(Object* object, const mat4& model_matrix, size_t vertex_index,
                                              vec4& color, Material* material, Light* light,
                                              const vec4& light_position, bool clamp);
///@}

} // namespace omrin::aux
