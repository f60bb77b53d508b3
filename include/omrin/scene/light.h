/// \file
/// A point light for GPU programs and the fixed-function pipeline.
#pragma once

#include <omrin/core/base.h>
#include <omrin/scene/object.h>

#include <memory>
#include <optional>
#include <string>

namespace omrin {

class Light;

/// The state of a Light, with its defaults. A uniform without a name is not sent.
struct OMRIN_API LightData {
    u32 index = 0;                      ///< Suffix of the uniform names, and the fixed-function slot.
    float radius = 10000;               ///< Distance at which the light has faded out.
    vec4 ambient{0.2f, 0.2f, 0.2f, 1};  ///< Red, green, blue, alpha.
    vec4 diffuse{1, 1, 0.8f, 1};        ///< Red, green, blue, alpha.
    vec4 specular{0.6f, 0.6f, 0.6f, 1}; ///< Red, green, blue, alpha.

private:
    friend class Light;

    // Uniform names, without their suffix: the Light's getters and setters reach them.
    std::optional<std::string> position_uniform_name;
    std::optional<std::string> radius_uniform_name;
    std::optional<std::string> ambient_uniform_name;
    std::optional<std::string> diffuse_uniform_name;
    std::optional<std::string> specular_uniform_name;
};

/// A light that feeds the current GPU program, or a fixed-function light, when bound.
///
/// Being in a scene does not make it shine: the host calls bind(). See LightData for the defaults.
class OMRIN_API Light : public Object {
public:
    Light();
    ~Light() override;

    /// Sends the position, radius and colours to the current program, if there is one. The position is the
    /// local one, not the absolute one. With get_use_fixed_mvp_matrices_state() on, the colours also go to
    /// the fixed-function light. Does nothing without a renderer.
    void bind(Renderer* renderer);

    /// \name Index
    /// Suffix of this light's uniform names, and its fixed-function slot (0 to 7).
    ///@{
    void set_index(u32 index);
    u32 get_index() const;
    ///@}

    /// \name Radius and colours
    ///@{
    void set_radius(float radius);
    float get_radius() const;
    void set_ambient(const vec4& color);
    void set_ambient(float r, float g, float b, float a);
    const vec4& get_ambient() const;
    void set_diffuse(const vec4& color);
    void set_diffuse(float r, float g, float b, float a);
    const vec4& get_diffuse() const;
    void set_specular(const vec4& color);
    void set_specular(float r, float g, float b, float a);
    const vec4& get_specular() const;
    ///@}

    /// \name Uniform names
    /// bind() appends an underscore and the index: by default light 0 feeds `omrin_light_position_0`,
    /// `omrin_light_radius_0` (a float; the others are vec4), `omrin_light_ambient_0`,
    /// `omrin_light_diffuse_0` and `omrin_light_specular_0`. Null switches a uniform off, as does a full name
    /// of over 127 characters.
    ///@{
    void set_position_uniform_name(const char* name);
    void set_radius_uniform_name(const char* name);
    void set_ambient_uniform_name(const char* name);
    void set_diffuse_uniform_name(const char* name);
    void set_specular_uniform_name(const char* name);
    const char* get_position_uniform_name() const;
    const char* get_radius_uniform_name() const;
    const char* get_ambient_uniform_name() const;
    const char* get_diffuse_uniform_name() const;
    const char* get_specular_uniform_name() const;
    ///@}

    /// Owned by the light; never null.
    LightData* get_light_data() const;

private:
    std::unique_ptr<LightData> data_;
};

} // namespace omrin
