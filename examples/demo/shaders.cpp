/*
 * Holds the demo's shader texts and turns them into programs with their first uniform values. Each
 * text is written once, in a common dialect; a prelude chosen by the context's OpenGL version
 * adapts it to GLSL 1.50 or 1.20. The lit program also has variants, selected by defines placed
 * between the prelude and the text. All three make functions go through build, which reports a
 * failure and returns null, and they set uniforms only on a program that was built.
 */
#include "shaders.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// What makes one text serve both versions of GLSL.
std::string vertex_prelude(bool modern) {
    // The #version line has to come before any other code, so the prelude always heads the source
    // and further defines follow it.
    return modern ? "#version 150\n" : "#version 120\n#define in attribute\n#define out varying\n";
}

std::string pixel_prelude(bool modern) {
    // The pixel texts write to color and sample with texture2D and shadow_test, whatever the
    // version. In 1.20 shadow2D returns a vec4, hence the .r; in 1.50 texture on a shadow sampler
    // gives a float directly.
    return modern ? "#version 150\nout vec4 color;\n#define texture2D texture\n#define shadow_test texture\n"
                  : "#version 120\n#define in varying\n#define color gl_FragColor\n"
                    "#define shadow_test(map, place) shadow2D(map, place).r\n";
}

// Instances are turned by their quaternion, scaled and moved before the mesh's own transform. The shadowed
// program also finds where each vertex falls in the sun's depth map, from view space as the renderer's
// texture matrix expects.
const char* const lit_vertex = R"(
in vec4 omrin_Position;
in vec4 omrin_Normal;
in vec4 omrin_TexCoord0;
#ifdef INSTANCED
in vec4 omrin_Instance_Position;
in vec4 omrin_Instance_Rotation;
in vec4 omrin_Instance_Scale;
in vec4 omrin_Instance_Color;
#endif
uniform mat4 omrin_ModelMatrix;
uniform mat4 omrin_ViewProjectionMatrix;
#ifdef SHADOWED
uniform mat4 omrin_ViewMatrix;
uniform mat4 omrin_TextureMatrix;
out vec4 v_map;
#endif
out vec3 v_normal;
out vec3 v_place;
out vec2 v_uv;
out vec4 v_color;

vec3 turn(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

void main() {
    vec3 position = omrin_Position.xyz;
    vec3 normal = omrin_Normal.xyz;
    v_color = vec4(1.0);
#ifdef INSTANCED
    position = turn(omrin_Instance_Rotation, position * omrin_Instance_Scale.xyz) + omrin_Instance_Position.xyz;
    normal = turn(omrin_Instance_Rotation, normal / omrin_Instance_Scale.xyz);
    v_color = omrin_Instance_Color;
#endif
    vec4 place = omrin_ModelMatrix * vec4(position, 1.0);
    gl_Position = omrin_ViewProjectionMatrix * place;
    v_place = place.xyz;
    v_normal = mat3(omrin_ModelMatrix) * normal;
#ifdef MODEL_FILE_TEXCOORDS
    // The texture holds the image file's top row first, where the file's v = 1 is.
    v_uv = vec2(omrin_TexCoord0.x, 1.0 - omrin_TexCoord0.y);
#else
    v_uv = omrin_TexCoord0.xy;
#endif
#ifdef SHADOWED
    v_map = omrin_TextureMatrix * (omrin_ViewMatrix * place);
#endif
}
)";

// Sunlight and a highlight, a sky-blue light from above and a warm one bounced from the ground, and haze
// that takes the far ground into the horizon's colour.
const char* const lit_pixel = R"(
in vec3 v_normal;
in vec3 v_place;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 sun;
uniform vec3 eye;
uniform vec4 tint;
uniform float textured;
uniform float uv_scale;
uniform sampler2D tex0;
#ifdef SHADOWED
in vec4 v_map;
uniform sampler2DShadow shadow_map;

// Four looks around the spot, each filtered by the driver, soften the edge.
float sunlit() {
    vec3 spot = v_map.xyz / v_map.w;
    if (any(lessThan(spot.xy, vec2(0.0))) || any(greaterThan(spot.xy, vec2(1.0)))) return 1.0;
    float texel = 1.0 / MAP_SIZE;
    float depth = spot.z - 0.0015;
    return 0.25 * (shadow_test(shadow_map, vec3(spot.xy + vec2(-texel, -texel), depth)) +
                   shadow_test(shadow_map, vec3(spot.xy + vec2(texel, -texel), depth)) +
                   shadow_test(shadow_map, vec3(spot.xy + vec2(-texel, texel), depth)) +
                   shadow_test(shadow_map, vec3(spot.xy + vec2(texel, texel), depth)));
}
#else
float sunlit() { return 1.0; }
#endif

void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = normalize(eye - v_place);
    // Seen from behind, a face is lit as its front would be.
    if (dot(n, to_eye) < 0.0) n = -n;
    vec4 base = tint * v_color;
    if (textured > 0.5) base *= texture2D(tex0, v_uv * uv_scale);
    float light = sunlit();
    float diffuse = max(dot(n, sun), 0.0) * light;
    float highlight = pow(max(dot(n, normalize(sun + to_eye)), 0.0), 40.0) * light;
    vec3 ambient = mix(vec3(0.30, 0.27, 0.22), vec3(0.38, 0.45, 0.58), 0.5 + 0.5 * n.y);
    vec3 lit = base.rgb * (ambient + vec3(1.0, 0.95, 0.85) * diffuse) + vec3(0.35) * highlight;
    float haze = smoothstep(18.0, 45.0, length(v_place - eye));
    color = vec4(mix(lit, vec3(0.80, 0.84, 0.88), haze), 1.0);
}
)";

// The w of a position is not a coordinate here but half the point size: a w of 3 draws a point 6
// pixels wide. The transform therefore puts 1 in its place.
const char* const color_vertex = R"(
in vec4 omrin_Position;
in vec4 omrin_Color;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec4 v_color;
void main() {
    gl_PointSize = 2.0 * omrin_Position.w;
    gl_Position = omrin_ModelViewProjectionMatrix * vec4(omrin_Position.xyz, 1.0);
    v_color = omrin_Color;
}
)";

// The tint multiplies the vertex colour, alpha included, so white changes nothing.
const char* const color_pixel = R"(
in vec4 v_color;
uniform vec4 tint;
void main() { color = v_color * tint; }
)";

// Unlike the colour program, this one passes the position on whole, w included.
const char* const text_vertex = R"(
in vec4 omrin_Position;
in vec4 omrin_Color;
in vec4 omrin_TexCoord0;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;
    v_color = omrin_Color;
    v_uv = omrin_TexCoord0.xy;
}
)";

// The glyph page is white on black, so its red channel tells how much of a pixel the glyph covers.
// It scales only the alpha: coverage 0.5 with a colour alpha of 0.6 gives 0.3. Blending must be on
// for this to show.
const char* const text_pixel = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D tex0;
void main() { color = vec4(v_color.rgb, v_color.a * texture2D(tex0, v_uv).r); }
)";

// The name appears in the error message as well as being handed to the program manager. Callers
// have to test for null before setting a uniform.
omrin::GpuProgram* build(omrin::Renderer* renderer, const std::string& vertex, const std::string& pixel,
                         const char* name) {
    omrin::GpuProgram* program = omrin::GpuProgramMgr::get().create_gpu_program_from_shaders(
        renderer, vertex.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, name);
    if (!program) std::fprintf(stderr, "demo: the %s program did not build\n", name);
    return program;
}

} // namespace

omrin::vec3 sun_direction() {
    // The vector points from the scene towards the sun. Its length is about 1.007 and is divided
    // out, giving roughly (-0.447, 0.744, 0.496), because the pixel shader uses it in dot products
    // without normalising it.
    const float x = -0.45f, y = 0.75f, z = 0.5f;
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// Tint, instance colour and texture are multiplied together, so a textured material keeps its
// tint. The caller must still set eye, the viewer's position in world space: the highlight, the
// choice of the lit side and the haze all depend on it. The haze starts 18 units from the eye, is
// half strength at 31.5 and complete at 45.
omrin::GpuProgram* make_lit_program(omrin::Renderer* renderer, Lighting lighting, const omrin::vec4& tint,
                                    bool textured, TexCoords texcoords) {
    const bool modern = renderer->get_gl_version_major() >= 3;
    std::string defines;
    // The instanced text multiplies positions by the instance's scale and divides normals by it,
    // which keeps normals right under uneven scales but needs every component to be other than
    // zero.
    if (lighting == Lighting::instanced) defines = "#define INSTANCED\n";
    // The ".0" makes the size a float literal: 1024 would become 1024.0, and the shader's four
    // looks would then lie 1/1024 to either side of the spot.
    if (lighting == Lighting::shadowed)
        defines = "#define SHADOWED\n#define MAP_SIZE " + std::to_string(shadow_map_size) + ".0\n";
    // Added to the lighting's define, since the two choices are independent. It makes a v of 0.25
    // sample at 0.75.
    if (texcoords == TexCoords::model_file) defines += "#define MODEL_FILE_TEXCOORDS\n";
    // Both stages get the same defines, because v_map must be written by the one exactly when the
    // other reads it.
    omrin::GpuProgram* program = build(renderer, vertex_prelude(modern) + defines + lit_vertex,
                                       pixel_prelude(modern) + defines + lit_pixel, "demo_lit");
    if (!program) return nullptr;
    const omrin::vec3 sun = sun_direction();
    program->set_uniform_3f(nullptr, "sun", sun.x, sun.y, sun.z);
    program->set_uniform_4f(nullptr, "tint", tint.x, tint.y, tint.z, tint.w);
    program->set_uniform_1f(nullptr, "textured", textured ? 1.0f : 0.0f);
    // Leaves texture coordinates as they are; a larger value set later repeats the texture, if its
    // wrap mode allows.
    program->set_uniform_1f(nullptr, "uv_scale", 1);
    program->set_uniform_1i(nullptr, "tex0", 0);
    // Only the shadowed variant declares this sampler. Its unit must differ from the 0 given to
    // tex0, since OpenGL does not let samplers of different types share a unit in one draw.
    if (lighting == Lighting::shadowed) program->set_uniform_1i(nullptr, "shadow_map", shadow_unit);
    return program;
}

omrin::GpuProgram* make_color_program(omrin::Renderer* renderer, const omrin::vec4& tint) {
    const bool modern = renderer->get_gl_version_major() >= 3;
    omrin::GpuProgram* program = build(renderer, vertex_prelude(modern) + color_vertex,
                                       pixel_prelude(modern) + color_pixel, "demo_color");
    // Vertex colours come out unchanged with a white tint; any other colour shades everything
    // drawn with the program.
    if (program) program->set_uniform_4f(nullptr, "tint", tint.x, tint.y, tint.z, tint.w);
    return program;
}

omrin::GpuProgram* make_text_program(omrin::Renderer* renderer) {
    const bool modern = renderer->get_gl_version_major() >= 3;
    omrin::GpuProgram* program = build(renderer, vertex_prelude(modern) + text_vertex,
                                       pixel_prelude(modern) + text_pixel, "demo_text");
    // The glyph page has to be bound to unit 0 when text is drawn.
    if (program) program->set_uniform_1i(nullptr, "tex0", 0);
    return program;
}
