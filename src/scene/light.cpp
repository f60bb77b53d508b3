/*
 * Holds a light's colours, radius, index and uniform names, and sends them to the renderer. bind()
 * gives the colours to the fixed pipeline if that state is on, and then sends each value to the
 * current program under its stored name with the light's index added. Several lights can so share
 * the base names as long as their indices differ, and the index has to be set before bind().
 */
#include <omrin/scene/light.h>

#include <omrin/renderer/renderer.h>

#include <cstdio>

namespace omrin {
namespace {

constexpr size_t uniform_name_size = 128;

// Null leaves the field empty, which is how one value is kept from being sent, as suffixed_name()
// then gives false.
void store_name(std::optional<std::string>& field, const char* name) {
    if (name) {
        field = name;
    } else {
        field.reset();
    }
}

// The pointer belongs to the stored string and lasts until that name is set again.
const char* name_of(const std::optional<std::string>& field) {
    return field ? field->c_str() : nullptr;
}

// Formats on the stack: lights are bound every frame. A name that would not fit is not sent.
bool suffixed_name(const std::optional<std::string>& field, u32 index, char (&out)[uniform_name_size]) {
    if (!field) return false;
    // "omrin_light_radius" with index 2 becomes "omrin_light_radius_2".
    const int length = std::snprintf(out, sizeof out, "%s_%u", field->c_str(), index);
    // snprintf returns the length the whole name needs, so 128 or more means it was cut. 127
    // characters still fit beside the closing zero.
    return length > 0 && static_cast<size_t>(length) < sizeof out;
}

} // namespace

Light::Light() : data_(std::make_unique<LightData>()) {
    set_type(NODE_TYPE_LIGHT);
    // The names a shader sees carry the index, so light 0 has its position in
    // omrin_light_position_0.
    set_position_uniform_name("omrin_light_position");
    set_radius_uniform_name("omrin_light_radius");
    set_ambient_uniform_name("omrin_light_ambient");
    set_diffuse_uniform_name("omrin_light_diffuse");
    set_specular_uniform_name("omrin_light_specular");
}

Light::~Light() = default;

void Light::bind(Renderer* renderer) {
    if (!renderer) return;
    const LightData& data = *data_;
    // The fixed pipeline gets colours alone here. The position and the radius go out as uniforms.
    if (get_use_fixed_mvp_matrices_state()) {
        renderer->fixed_pipeline_set_light_colors(static_cast<int>(data.index), data.ambient, data.diffuse,
                                                  data.specular);
    }
    // Uniforms go to the program current at this moment, so the program has to be bound before the
    // light.
    GpuProgramData* program = renderer->gpu_program_get_current();
    if (!program) return;

    // One buffer serves each name in turn, so a name must be sent before the next is formatted.
    char name[uniform_name_size];
    const auto send = [&](const std::optional<std::string>& field, const vec4& value) {
        if (suffixed_name(field, data.index, name))
            renderer->gpu_program_set_uniform_4f(program, name, value.x, value.y, value.z, value.w);
    };
    send(data.position_uniform_name, get_position());
    // The radius is a single float and cannot go through send(), which passes four.
    if (suffixed_name(data.radius_uniform_name, data.index, name))
        renderer->gpu_program_set_uniform_1f(program, name, data.radius);
    send(data.ambient_uniform_name, data.ambient);
    send(data.diffuse_uniform_name, data.diffuse);
    send(data.specular_uniform_name, data.specular);
}

// The index is both the suffix of the uniform names and the number given to the fixed pipeline.
void Light::set_index(u32 index) {
    data_->index = index;
}

u32 Light::get_index() const {
    return data_->index;
}

void Light::set_radius(float radius) {
    data_->radius = radius;
}

float Light::get_radius() const {
    return data_->radius;
}

void Light::set_ambient(const vec4& color) {
    data_->ambient = color;
}

void Light::set_ambient(float r, float g, float b, float a) {
    data_->ambient = vec4(r, g, b, a);
}

const vec4& Light::get_ambient() const {
    return data_->ambient;
}

void Light::set_diffuse(const vec4& color) {
    data_->diffuse = color;
}

void Light::set_diffuse(float r, float g, float b, float a) {
    data_->diffuse = vec4(r, g, b, a);
}

const vec4& Light::get_diffuse() const {
    return data_->diffuse;
}

void Light::set_specular(const vec4& color) {
    data_->specular = color;
}

void Light::set_specular(float r, float g, float b, float a) {
    data_->specular = vec4(r, g, b, a);
}

const vec4& Light::get_specular() const {
    return data_->specular;
}

void Light::set_position_uniform_name(const char* name) {
    store_name(data_->position_uniform_name, name);
}

void Light::set_radius_uniform_name(const char* name) {
    store_name(data_->radius_uniform_name, name);
}

void Light::set_ambient_uniform_name(const char* name) {
    store_name(data_->ambient_uniform_name, name);
}

void Light::set_diffuse_uniform_name(const char* name) {
    store_name(data_->diffuse_uniform_name, name);
}

void Light::set_specular_uniform_name(const char* name) {
    store_name(data_->specular_uniform_name, name);
}

const char* Light::get_position_uniform_name() const {
    return name_of(data_->position_uniform_name);
}

const char* Light::get_radius_uniform_name() const {
    return name_of(data_->radius_uniform_name);
}

const char* Light::get_ambient_uniform_name() const {
    return name_of(data_->ambient_uniform_name);
}

const char* Light::get_diffuse_uniform_name() const {
    return name_of(data_->diffuse_uniform_name);
}

const char* Light::get_specular_uniform_name() const {
    return name_of(data_->specular_uniform_name);
}

// The light keeps ownership, so the pointer must not outlive it.
LightData* Light::get_light_data() const {
    return data_.get();
}

} // namespace omrin
