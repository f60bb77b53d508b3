/// \file
/// How a drawable looks: a program, textures and colours.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>
#include <omrin/gpu/resource.h>
#include <omrin/renderer/pixel_format.h>

#include <memory>

namespace omrin {

class GpuProgram;
class Renderer;
class Texture;
struct MaterialData;

/// An optional GPU program, an ordered list of textures and the colours of the fixed pipeline.
///
/// The material holds a reference to its program and to each texture, and gives them back without a renderer:
/// for their GL objects to be freed, release them through their managers after the material.
class OMRIN_API Material : public Resource {
public:
    Material();
    ~Material() override;

    /// Binds the program and the textures, then sends the colours if they are switched on.
    void bind(Renderer* renderer);
    void unbind(Renderer* renderer);

    /// \name The steps of bind() and unbind()
    /// Like those, they do nothing without a renderer. The colours are sent whatever their switch says.
    ///@{
    void bind_gpu_program(Renderer* renderer);
    void unbind_gpu_program(Renderer* renderer);
    void bind_textures(Renderer* renderer);
    void unbind_textures(Renderer* renderer);
    void fixed_pipeline_bind_colors(Renderer* renderer);
    ///@}

    /// Null leaves the material without a program.
    void set_gpu_program(GpuProgram* program);
    GpuProgram* get_gpu_program() const;

    /// \name Colours
    /// To begin with: ambient (0.5, 0.5, 0.6, 1), diffuse (0.8, 0.8, 0.9, 1), specular (0.9, 0.9, 0.9, 1),
    /// shininess 16 and opacity 1. The opacity is only kept for the host; binding does not use it.
    ///@{
    void set_ambient(const vec4& color);
    void set_ambient(float r, float g, float b, float a);
    const vec4& get_ambient() const;
    void set_diffuse(const vec4& color);
    void set_diffuse(float r, float g, float b, float a);
    const vec4& get_diffuse() const;
    void set_specular(const vec4& color);
    void set_specular(float r, float g, float b, float a);
    const vec4& get_specular() const;
    void set_shininess(float shininess);
    float get_shininess() const;
    void set_opacity(float opacity);
    float get_opacity() const;
    ///@}

    /// Whether bind() sends the colours to the fixed pipeline. Off by default.
    void set_use_fixed_material_colors_state(bool state);
    bool get_use_fixed_material_colors_state() const;

    /// Texture i is bound on unit i + `offset`.
    void set_texture_unit_offset(size_t offset);

    /// \name Textures
    /// A texture may be listed more than once; lookup and removal by node id take the first. Absent: null,
    /// false.
    ///@{
    void add_texture(Texture* texture);
    size_t get_num_textures() const;
    Texture* get_texture_by_index(size_t index) const;
    Texture* get_texture(int id) const;
    bool remove_texture(int id);
    bool remove_all_textures();
    ///@}

    /// Has the texture manager load a file, adds the texture and, given a renderer, uploads it. Null when the
    /// file cannot be decoded. The last argument is not used.
    Texture* load_texture(Renderer* renderer, const char* filename, PIXEL_FORMAT format,
                          bool reserved = false);

    /// \name Deferred loading
    /// A list of file names, as the model loaders leave it, that waits until the host has a renderer.
    ///@{
    bool async_loading_add_texture_filename(const char* filename);
    size_t async_loading_get_num_texture_filenames() const;
    const char* async_loading_get_texture_filename(size_t index) const;
    bool async_loading_clear_texture_filenames_list();

    /// Calls load_texture() for each name, logs the outcome, empties the list and returns how many loaded.
    /// `directory` is null or ends with a separator. A name that fails is tried again without its folders.
    size_t async_loading_process_all_texture_filenames(Renderer* renderer, const char* directory,
                                                       PIXEL_FORMAT format, bool reserved = false);
    ///@}

protected:
    bool _cleanup(Renderer* renderer) override;

private:
    std::unique_ptr<MaterialData> data_;
};

} // namespace omrin
