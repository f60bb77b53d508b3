/*
 * Tests GPU programs from GLSL text to pixels or buffer contents, in both the GLSL 1.20 and the
 * modern flavour. Programs come from GpuProgramMgr, are drawn over the whole window and are judged
 * by the colour in the middle, so the shaders themselves report what reached them. Uniforms take
 * two paths: with a renderer they go straight to the bound program, with a null one they wait in
 * records until bind_uniforms. Several tests then relink, reload, kill or replace parts of a
 * program and check that values, stages and attribute locations come through.
 */
#include "support/gl_test.h"
#include "support/temp_dir.h"

#include <omrin/gpu/gpu_buffer.h>
#include <omrin/gpu/gpu_program_mgr.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

using testing::HasSubstr;

// Modern programs draw one triangle that covers the window, from gl_VertexID alone; GLSL 1.20 programs take
// the corners of glRectf.
constexpr const char* modern_vertex = R"(#version 410
out vec3 v_color;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
    v_color = vec3(1.0, 0.0, 0.0);
}
)";

// The position comes from gl_Vertex because glRectf feeds the fixed-function vertex. The declared
// attribute is not read, so it does not count as active after linking.
constexpr const char* glsl_120_vertex = R"(#version 120
attribute vec4 omrin_Position;
void main() { gl_Position = gl_Vertex; }
)";

// Each stage leaves its mark on the colour, so that the pixel shows that all five ran.
constexpr const char* tess_control = R"(#version 410
layout(vertices = 3) out;
in vec3 v_color[];
out vec3 c_color[];
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    c_color[gl_InvocationID] = v_color[gl_InvocationID] + vec3(0.0, 1.0, 0.0);
    gl_TessLevelOuter[0] = 1.0;
    gl_TessLevelOuter[1] = 1.0;
    gl_TessLevelOuter[2] = 1.0;
    gl_TessLevelInner[0] = 1.0;
}
)";

// With all tessellation levels at 1 the patch stays a single triangle, so weighting the corners by
// gl_TessCoord gives back the original ones.
constexpr const char* tess_eval = R"(#version 410
layout(triangles) in;
in vec3 c_color[];
out vec3 e_color;
void main() {
    gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +
                  gl_TessCoord.z * gl_in[2].gl_Position;
    e_color = c_color[0] + vec3(0.0, 0.0, 1.0);
}
)";

// Halving keeps the result below saturation. At full white, a contribution that was added twice
// would be clipped and go unnoticed.
constexpr const char* geometry = R"(#version 410
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 e_color[];
out vec3 g_color;
void main() {
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        g_color = e_color[i] * 0.5;
        EmitVertex();
    }
    EndPrimitive();
}
)";

constexpr const char* pixel_after_geometry = R"(#version 410
in vec3 g_color;
out vec4 color;
void main() { color = vec4(g_color, 1.0); }
)";

// The colour after all five stages: red from the vertex stage, plus green, plus blue makes (1, 1,
// 1), and the geometry stage halves it to 0.5, about 128 of 255.
constexpr Rgb grey{128, 128, 128};

/// A function beyond OpenGL 1.1. The system's headers need not declare it.
template <class Function>
Function gl(const char* name) {
    return reinterpret_cast<Function>(gl_function(name));
}

/// A pixel shader that paints `expression`, a vec4, in the flavour of GLSL that this context draws with.
std::string pixel_painting(const std::string& declarations, const std::string& expression) {
    // GLSL wants #version ahead of any declaration, so the declarations go in after it. Version
    // 1.20 writes gl_FragColor, while 4.10 declares its own output.
    if (context_is(gl_2_1))
        return "#version 120\n" + declarations + "\nvoid main() { gl_FragColor = " + expression + "; }\n";
    return "#version 410\n" + declarations + "\nout vec4 color;\nvoid main() { color = " + expression +
           "; }\n";
}

std::string one_text(const std::string& pixel) {
    // The markers split the text into stages. Each section starts with its own #version line, as
    // each stage is compiled separately.
    return std::string("[Vertex_Shader]\n") + (context_is(gl_2_1) ? glsl_120_vertex : modern_vertex) +
           "[Pixel_Shader]\n" + pixel;
}

// Gives the tests a way to create programs and draw with them. The manager is reached through
// GpuProgramMgr::get and not owned by the fixture, so the destructor releases the programs, after
// unbinding the current one and while the renderer is still there. The vertex array is created on
// modern contexts alone; its name stays 0 on OpenGL 2.1, which tells the destructor that there is
// nothing to delete.
class GpuPrograms : public GlTest {
protected:
    GpuPrograms() {
        if (!context_is(gl_2_1)) gl<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &vertex_array);
    }

    ~GpuPrograms() override {
        renderer->gpu_program_unbind();
        programs.release_all_resources(renderer);
        if (vertex_array) gl<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays")(1, &vertex_array);
    }

    GpuProgram* make(const std::string& text, const char* name = "test") {
        return programs.create_gpu_program_from_memory(renderer, text.c_str(), text.size(), name);
    }

    /// Binds the program, uploads what was deferred, and covers the window.
    Frame draw(GpuProgram& program, GLenum mode = GL_TRIANGLES) {
        clear();
        // The order matters: bind makes the program current and links it again if needed, and
        // bind_uniforms then sends the waiting values to it. Sent before a link, they would be
        // lost.
        EXPECT_TRUE(program.bind(renderer));
        EXPECT_TRUE(program.bind_uniforms(renderer));
        if (context_is(gl_2_1)) {
            glRectf(-1, -1, 1, 1);
        } else {
            // The triangle reads no attributes, but an OpenGL core profile still refuses to draw
            // without a vertex array bound.
            gl<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray")(vertex_array);
            glDrawArrays(mode, 0, 3);
            gl<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray")(0);
        }
        return read();
    }

    GpuProgramMgr& programs = GpuProgramMgr::get();
    GLuint vertex_array = 0;
};

TEST_F(GpuPrograms, FiveDrawingStagesFromOneTextOrFromSeparateTextsAllRun) {
    ONLY_ON(modern);
    // The sections are out of pipeline order on purpose: the markers decide the stage, not the
    // position in the text.
    const std::string text = std::string("[Pixel_Shader]") + pixel_after_geometry + "[Vertex_Shader]" +
                             modern_vertex + "[Geometry_Shader]" + geometry + "[TessControl_Shader]" +
                             tess_control + "[TessEval_Shader]" + tess_eval;
    GpuProgram* from_one_text = make(text);
    // The empty compute text counts as no compute stage, which matters because OpenGL does not
    // link compute together with drawing stages.
    GpuProgram* from_separate_texts = programs.create_gpu_program_from_shaders(
        renderer, modern_vertex, pixel_after_geometry, geometry, tess_control, tess_eval, "", "separate");

    for (GpuProgram* program : {from_one_text, from_separate_texts}) {
        ASSERT_TRUE(program->is_valid()) << program->get_shader_error_messages();
        // OpenGL's patches have 3 vertices unless told otherwise, so the 3 vertices that draw
        // sends make exactly one patch.
        EXPECT_THAT(draw(*program, GL_PATCHES).center(), IsAbout(grey)) << program->get_name();
        EXPECT_STREQ(program->get_shader_source_code(GPU_SHADER_GEOMETRY), geometry);
    }
    EXPECT_STREQ(from_one_text->get_shader_source_code(GPU_SHADER_PIXEL), pixel_after_geometry)
        << "a section ends where the next marker starts";
}

// Values that each uniform is checked against: component k of element e holds 10 e + k + 1.
constexpr const char* uniform_declarations = R"(
uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;
uniform int ia1[2]; uniform ivec2 ia2[2]; uniform ivec3 ia3[2]; uniform ivec4 ia4[2];
uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;
uniform float fa1[2]; uniform vec2 fa2[2]; uniform vec3 fa3[2]; uniform vec4 fa4[2];
uniform mat3 m3; uniform mat4 m4;
)";

// The arrays are checked at element 1, which goes wrong if the count or the stride is wrong, while
// element 0 could still be right. GLSL fills matrices column by column, the order in which the
// floats are sent.
constexpr const char* uniform_checks = R"(
    CHECK(i1 == 1) CHECK(i2 == ivec2(1, 2)) CHECK(i3 == ivec3(1, 2, 3)) CHECK(i4 == ivec4(1, 2, 3, 4))
    CHECK(ia1[1] == 11) CHECK(ia2[1] == ivec2(11, 12)) CHECK(ia3[1] == ivec3(11, 12, 13))
    CHECK(ia4[1] == ivec4(11, 12, 13, 14))
    CHECK(f1 == 1.0) CHECK(f2 == vec2(1, 2)) CHECK(f3 == vec3(1, 2, 3)) CHECK(f4 == vec4(1, 2, 3, 4))
    CHECK(fa1[1] == 11.0) CHECK(fa2[1] == vec2(11, 12)) CHECK(fa3[1] == vec3(11, 12, 13))
    CHECK(fa4[1] == vec4(11, 12, 13, 14))
    CHECK(m3 == mat3(1, 2, 3, 4, 5, 6, 7, 8, 9))
    CHECK(m4 == mat4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16))
)";

// Kept apart because GLSL 1.20 has neither unsigned nor double uniforms, and declaring them there
// would break the whole program.
constexpr const char* modern_uniform_declarations = R"(
uniform uint u1; uniform uvec2 u2; uniform uvec3 u3; uniform uvec4 u4;
uniform double d1; uniform dvec2 d2; uniform dvec3 d3; uniform dvec4 d4;
uniform double da1[2]; uniform dvec2 da2[2]; uniform dvec3 da3[2]; uniform dvec4 da4[2];
)";

constexpr const char* modern_uniform_checks = R"(
    CHECK(u1 == 1u) CHECK(u2 == uvec2(1, 2)) CHECK(u3 == uvec3(1, 2, 3)) CHECK(u4 == uvec4(1, 2, 3, 4))
    CHECK(d1 == 1.0lf) CHECK(d2 == dvec2(1, 2)) CHECK(d3 == dvec3(1, 2, 3)) CHECK(d4 == dvec4(1, 2, 3, 4))
    CHECK(da1[1] == 11.0lf) CHECK(da2[1] == dvec2(11, 12)) CHECK(da3[1] == dvec3(11, 12, 13))
    CHECK(da4[1] == dvec4(11, 12, 13, 14))
)";

/// Green when every uniform holds its value; else red, as much as the number of the first check that fails.
std::string uniform_checking_program() {
    const bool modern = !context_is(gl_2_1);
    // The checks become the body of verdict() and are numbered as they run. If the third is the
    // first to fail, failed stays 3 and red is 3 / 255, which reads back as 3 and names the check
    // in the test's message.
    std::string body = std::string("int failed = 0;\nint check = 0;\n") + uniform_checks +
                       (modern ? modern_uniform_checks : "");
    std::string declarations =
        std::string(uniform_declarations) + (modern ? modern_uniform_declarations : "") +
        "#define CHECK(c) ++check; if (failed == 0 && !(c)) failed = check;\n"
        "vec4 verdict() {\n" +
        body + "return failed == 0 ? vec4(0, 1, 0, 1) : vec4(float(failed) / 255.0, 0, 0, 1);\n}\n";
    return one_text(pixel_painting(declarations, "verdict()"));
}

/// Sets every uniform of the checking program, through the renderer or, given none, deferred.
void set_every_uniform(GpuProgram& program, Renderer* renderer) {
    // Both vec4 elements lie one after the other: the first holds 1 to 4, the second starts at 10
    // + 1 = 11. The shorter arrays below follow the same pattern with fewer components.
    const int ints[8] = {1, 2, 3, 4, 11, 12, 13, 14};
    const int int_pairs[4] = {1, 2, 11, 12}, int_triples[6] = {1, 2, 3, 11, 12, 13};
    const int int_singles[2] = {1, 11};
    const float float_singles[2] = {1, 11};
    const vec2 pairs[2] = {{1, 2}, {11, 12}};
    const vec3 triples[2] = {{1, 2, 3}, {11, 12, 13}};
    const vec4 quads[2] = {{1, 2, 3, 4}, {11, 12, 13, 14}};
    const double doubles[8] = {1, 2, 3, 4, 11, 12, 13, 14};
    const double double_singles[2] = {1, 11}, double_pairs[4] = {1, 2, 11, 12};
    const double double_triples[6] = {1, 2, 3, 11, 12, 13};
    float matrix_3[9], matrix_4[16];
    for (int i = 0; i < 16; ++i) matrix_4[i] = float(i + 1);
    for (int i = 0; i < 9; ++i) matrix_3[i] = float(i + 1);

    program.set_uniform_1i(renderer, "i1", 1);
    program.set_uniform_2i(renderer, "i2", 1, 2);
    program.set_uniform_3i(renderer, "i3", 1, 2, 3);
    program.set_uniform_4i(renderer, "i4", 1, 2, 3, 4);
    program.set_uniform_1iv(renderer, "ia1", int_singles, 2);
    program.set_uniform_2iv(renderer, "ia2", int_pairs, 2);
    program.set_uniform_3iv(renderer, "ia3", int_triples, 2);
    program.set_uniform_4iv(renderer, "ia4", ints, 2);
    program.set_uniform_1f(renderer, "f1", 1);
    program.set_uniform_2f(renderer, "f2", 1, 2);
    program.set_uniform_3f(renderer, "f3", 1, 2, 3);
    program.set_uniform_4f(renderer, "f4", 1, 2, 3, 4);
    program.set_uniform_1fv(renderer, "fa1", float_singles, 2);
    program.set_uniform_2fv(renderer, "fa2", pairs, 2);
    program.set_uniform_3fv(renderer, "fa3", triples, 2);
    program.set_uniform_4fv(renderer, "fa4", quads, 2);
    program.set_uniform_3x3fv(renderer, "m3", matrix_3, 1);
    program.set_uniform_4x4fv(renderer, "m4", matrix_4, 1);
    // From here to da4 the uniforms exist in the modern program alone. On OpenGL 2.1 these calls
    // name uniforms that the program does not have, and they must do no harm to the others.
    program.set_uniform_1ui(renderer, "u1", 1);
    program.set_uniform_2ui(renderer, "u2", 1, 2);
    program.set_uniform_3ui(renderer, "u3", 1, 2, 3);
    program.set_uniform_4ui(renderer, "u4", 1, 2, 3, 4);
    program.set_uniform_1d(renderer, "d1", 1);
    program.set_uniform_2d(renderer, "d2", 1, 2);
    program.set_uniform_3d(renderer, "d3", 1, 2, 3);
    program.set_uniform_4d(renderer, "d4", 1, 2, 3, 4);
    program.set_uniform_1dv(renderer, "da1", double_singles, 2);
    program.set_uniform_2dv(renderer, "da2", double_pairs, 2);
    program.set_uniform_3dv(renderer, "da3", double_triples, 2);
    program.set_uniform_4dv(renderer, "da4", doubles, 2);
    // This driver has no bindless textures: the handle goes nowhere, and raises no error.
    program.set_uniform_1ui64(renderer, "handle", 7);
}

TEST_F(GpuPrograms, EveryUniformTypeArrivesAtOnceAndDeferred) {
    // Each round makes a new program, so values left from the direct round cannot make the
    // deferred one pass.
    for (const bool deferred : {false, true}) {
        GpuProgram* program = make(uniform_checking_program());
        ASSERT_TRUE(program->is_valid()) << program->get_shader_error_messages();
        // OpenGL starts uniforms at zero, so already the first check, i1 == 1, fails and the
        // window is nearly black red.
        EXPECT_NE(draw(*program).center(), green) << "nothing set yet";

        // Direct uniform calls act on the current program, so it has to be bound before they are
        // made.
        ASSERT_TRUE(program->bind(renderer));
        set_every_uniform(*program, deferred ? nullptr : renderer);
        const Rgb verdict = draw(*program).center();
        EXPECT_EQ(verdict, green) << (deferred ? "deferred" : "at once") << ", first failing check "
                                  << int(verdict.r);
    }
}

TEST_F(GpuPrograms, ADeferredUniformFirstSetAfterTheLocationPassIsUploaded) {
    GpuProgram* program =
        make(one_text(pixel_painting("uniform vec4 tint; uniform float gain;", "tint * gain")));
    // The draw that follows looks up the locations while tint is the only record. gain is still
    // zero in OpenGL, so the product is black.
    program->set_uniform_4f(nullptr, "tint", 0, 1, 0, 1);
    EXPECT_EQ(draw(*program).center(), black) << "no gain yet";

    // This record is created after that pass and has no location yet. Its creation must call for
    // another pass, or the value would stay unsent and the window black.
    program->set_uniform_1f(nullptr, "gain", 1);
    EXPECT_EQ(draw(*program).center(), green);
}

TEST_F(GpuPrograms, DeferredUniformsSurviveARelink) {
    GpuProgram* program = make(one_text(pixel_painting("uniform vec4 tint;", "tint")));
    // The draw below uploads the value and leaves the record clean. After the relink it is not set
    // again, so the record itself must be sent a second time.
    program->set_uniform_4f(nullptr, "tint", 0, 1, 0, 1);
    EXPECT_EQ(draw(*program).center(), green);

    // A new attribute name calls for a new link, which resets every uniform in OpenGL.
    program->set_vertex_attrib_name(5, "omrin_Bitangent");
    EXPECT_EQ(draw(*program).center(), green);
}

TEST_F(GpuPrograms, OnlyChangedDeferredUniformsThatTheProgramHasAreSent) {
    GpuProgram* program = make(one_text(pixel_painting("uniform vec4 tint;", "tint")));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The shader declares no such uniform. Its record must end up clean, so that it is not tried
    // at each draw, yet without counting as an upload.
    program->set_uniform_4x4fv(nullptr, "absent", identity, 1);
    program->set_uniform_4f(nullptr, "tint", 0, 1, 0, 1);
    EXPECT_EQ(draw(*program).center(), green);
    const GpuProgramUniform& absent = *program->get_data_ptr()->find_uniform("absent");
    EXPECT_FALSE(absent.dirty);
    EXPECT_EQ(absent.upload_count, 0);

    // The program is still current after the draw, so this reaches OpenGL at once but leaves the
    // deferred record at green. Setting green again then equals the last upload and is skipped,
    // which leaves blue on the screen. Mixing both paths for one uniform has this effect.
    program->set_uniform_4f(renderer, "tint", 0, 0, 1, 1);
    program->set_uniform_4f(nullptr, "tint", 0, 1, 0, 1);
    EXPECT_EQ(draw(*program).center(), blue) << "the deferred value was uploaded already";
    program->set_uniform_4f(nullptr, "tint", 1, 0, 0, 1);
    EXPECT_EQ(draw(*program).center(), red);
}

TEST_F(GpuPrograms, SubroutineSelectionsSurviveRebinding) {
    ONLY_ON(modern);
    GpuProgram* program = make(one_text(R"(#version 410
subroutine vec4 Paint();
subroutine(Paint) vec4 paint_green() { return vec4(0, 1, 0, 1); }
subroutine(Paint) vec4 paint_blue() { return vec4(0, 0, 1, 1); }
subroutine uniform Paint paint;
out vec4 color;
void main() { color = paint(); }
)"));
    // Choosing the second function first makes sure that the selection is applied, since a default
    // might well be the first.
    program->set_uniform_subroutine(nullptr, GPU_SHADER_PIXEL, "paint", "paint_blue");
    EXPECT_EQ(draw(*program).center(), blue);
    program->set_uniform_subroutine(nullptr, GPU_SHADER_PIXEL, "paint", "paint_green");
    EXPECT_EQ(draw(*program).center(), green);
    // Nothing is selected between these two draws, so the selection has to be applied again from
    // its record when the program is bound.
    EXPECT_EQ(draw(*program).center(), green) << "OpenGL forgets selections at each glUseProgram";
}

TEST_F(GpuPrograms, AReloadedStageReplacesTheOldOneAndABrokenReloadKeepsIt) {
    GpuProgram* program = make(one_text(pixel_painting("uniform float level;", "vec4(level, 0, 0, 1)")));
    GpuProgramData& data = *program->get_data_ptr();
    // Set once and not again in this test, so the green after the reload also proves that the
    // value moved to the new program object.
    program->set_uniform_1f(nullptr, "level", 1);
    EXPECT_EQ(draw(*program).center(), red);

    const u32 first_id = data.program_id;
    const std::string green_source = pixel_painting("uniform float level;", "vec4(0, level, 0, 1)");
    // The reload builds a new program object instead of changing the old one, which is why both
    // the id and the location cache are checked.
    ASSERT_TRUE(renderer->gpu_program_shader_reload_from_memory(&data, GPU_SHADER_PIXEL, green_source.c_str(),
                                                                int(green_source.size())));
    EXPECT_NE(data.program_id, first_id);
    EXPECT_EQ(data._get_uniform_location_from_cache("level"), -1) << "the new program starts with no cache";
    EXPECT_EQ(draw(*program).center(), green) << "the deferred value reaches the new program object";

    const u32 second_id = data.program_id;
    // The failed compile must leave the id as it was, so that drawing goes on with the last
    // working stage, while the stage's log keeps the reason.
    EXPECT_FALSE(renderer->gpu_program_shader_reload_from_memory(&data, GPU_SHADER_PIXEL, "no shader", 10));
    EXPECT_EQ(data.program_id, second_id);
    EXPECT_NE(data.get_shader_info_log(GPU_SHADER_PIXEL), nullptr);
    EXPECT_EQ(draw(*program).center(), green);
}

TEST_F(GpuPrograms, ASecondLoadOfAStageReplacesTheFirst) {
    GpuProgram* program = make(one_text(pixel_painting("", "vec4(1, 0, 0, 1)")));
    GpuProgramData& data = *program->get_data_ptr();
    // Collects the names of all shaders seen attached at any of the checks, including those
    // replaced later, so that the end of the test can ask whether they are gone.
    std::set<GLuint> every_shader;
    const auto attached = [&] {
        GLuint shaders[8] = {};
        GLsizei count = 0;
        GL_CALL(glGetAttachedShaders)(data.program_id, 8, &count, shaders);
        every_shader.insert(shaders, shaders + count);
        return count;
    };
    EXPECT_EQ(draw(*program).center(), red);
    // One vertex and one pixel shader. A count of 3 later would mean that a replaced stage was
    // left attached.
    EXPECT_EQ(attached(), 2);

    const std::string green_pixel = pixel_painting("", "vec4(0, 1, 0, 1)");
    // Loading a stage into a linked program does not show at once; the new shader takes effect
    // when the next draw binds the program and links it again.
    ASSERT_TRUE(program->shader_load_from_memory(renderer, GPU_SHADER_PIXEL, green_pixel.c_str(),
                                                 green_pixel.size()));
    EXPECT_EQ(attached(), 2);
    EXPECT_EQ(draw(*program).center(), green) << "a linked program takes the new stage at its next bind";

    const std::string blue_text = one_text(pixel_painting("", "vec4(0, 0, 1, 1)"));
    // A whole text replaces both stages, so two new shaders come in and two old ones must go.
    ASSERT_TRUE(program->load_from_memory(renderer, blue_text.c_str(), blue_text.size()));
    EXPECT_EQ(attached(), 2);
    EXPECT_EQ(draw(*program).center(), blue);

    EXPECT_FALSE(program->shader_load_from_memory(renderer, GPU_SHADER_PIXEL, "not a shader", 13));
    EXPECT_EQ(attached(), 2);
    EXPECT_EQ(draw(*program).center(), blue)
        << "a stage that does not compile keeps the one it would replace";

    // OpenGL keeps a deleted shader alive while it is attached to a program. The names are
    // therefore checked after the program is killed, when nothing should hold them any longer.
    ASSERT_TRUE(renderer->gpu_program_kill(&data));
    for (GLuint shader : every_shader) EXPECT_FALSE(GL_CALL(glIsShader)(shader)) << "shader " << shader;
}

TEST_F(GpuPrograms, BrokenGlslIsLoggedWithTheStageAndTheCompilerLog) {
    const bool modern = !context_is(gl_2_1);
    // Null on OpenGL 2.1, which has no compute shaders. The check on compiled below therefore
    // expects true on modern contexts and false otherwise.
    const char* compute = modern ? "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n" : nullptr;
    log.clear();
    GpuProgram* program =
        programs.create_gpu_program_from_shaders(renderer, modern ? modern_vertex : glsl_120_vertex,
                                                 "not a shader", "", nullptr, nullptr, compute, "broken");
    EXPECT_FALSE(program->is_valid());
    // The compute stage compiles although the pixel stage before it failed, so one run reports the
    // errors of all stages.
    EXPECT_EQ(program->get_data_ptr()->compiled[GPU_SHADER_COMPUTE], modern) << "a failure stops nothing";
    const char* compiler_log = program->get_data_ptr()->get_shader_info_log(GPU_SHADER_PIXEL);
    ASSERT_NE(compiler_log, nullptr);
    EXPECT_EQ(program->get_data_ptr()->get_shader_info_log(GPU_SHADER_VERTEX), nullptr);

    // One failure gives exactly one warning and one error, which differ in wording. Comparing
    // whole lists also catches extra lines, which is why the log was cleared first.
    EXPECT_EQ(log.lines(LOG_LEVEL_WARNING),
              std::vector<std::string>{std::string("GPU program broken - Pixel shader: ") + compiler_log});
    EXPECT_EQ(
        log.lines(LOG_LEVEL_ERROR),
        std::vector<std::string>{std::string("GPU program broken - Pixel shader error: ") + compiler_log});
    EXPECT_EQ(program->get_shader_error_messages(), std::string("\nPixel shader error: ") + compiler_log);

    // Room for 7 characters and the terminator. The x's have that length too, so the comparison
    // with the compiler log is what proves that the buffer was written.
    char short_log[8] = "xxxxxxx";
    EXPECT_FALSE(renderer->gpu_shader_check_compile(GPU_SHADER_PIXEL, "not a shader", short_log, 8));
    EXPECT_EQ(std::strlen(short_log), 7u);
    EXPECT_EQ(std::string(short_log), std::string(compiler_log).substr(0, 7));
}

TEST_F(GpuPrograms, ATextWithoutTheMarkersItNeedsLoadsNothingAndLogsNothing) {
    log.clear();
    // The first text has a vertex section but no pixel section, the second has no section at all.
    // Both still give a GpuProgram object, but without any OpenGL program behind it.
    for (const char* text :
         {"[Vertex_Shader] void main() {} [Geometry_Shader] void main() {}", "no markers"}) {
        GpuProgram* program = make(text);
        EXPECT_FALSE(program->is_valid()) << text;
        EXPECT_EQ(program->get_data_ptr()->program_id, 0u) << text;
    }
    EXPECT_THAT(log.lines(LOG_LEVEL_WARNING), testing::IsEmpty());
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR), testing::IsEmpty());
}

TEST_F(GpuPrograms, AProgramKilledOrDestroyedWhileCurrentIsNoLongerCurrent) {
    const std::string text = one_text(pixel_painting("", "vec4(1)"));
    // The second round releases the program without a renderer. The renderer must still forget it,
    // or it would keep a pointer to a destroyed record.
    for (Renderer* releasing : {renderer, static_cast<Renderer*>(nullptr)}) {
        GpuProgram* program = make(text);
        ASSERT_TRUE(program->bind(renderer));
        ASSERT_EQ(renderer->gpu_program_get_current(), program->get_data_ptr());

        programs.release_resource(releasing, program);
        EXPECT_EQ(renderer->gpu_program_get_current(), nullptr)
            << (releasing ? "killed and destroyed" : "destroyed without a renderer");
        // Without a renderer OpenGL's own binding is not checked; the unbind below clears it
        // before the next round.
        if (releasing) {
            EXPECT_EQ(gl_integer(GL_CURRENT_PROGRAM), 0);
        }
        renderer->gpu_program_unbind();
    }
}

TEST_F(GpuPrograms, TheFirstBindGivesTheStandardAttributesTheirFixedLocations) {
    // Both attributes go into gl_Position, since the linker drops unread ones. Left to itself it
    // could number them 0 and 1, so the 2 for the normal shows that the fixed locations were
    // applied.
    const std::string uses_attributes =
        context_is(gl_2_1) ? "#version 120\nattribute vec4 omrin_Position;\nattribute vec4 omrin_Normal;\n"
                             "void main() { gl_Position = omrin_Position + omrin_Normal; }\n"
                           : "#version 410\nin vec4 omrin_Position;\nin vec4 omrin_Normal;\n"
                             "void main() { gl_Position = omrin_Position + omrin_Normal; }\n";
    const std::string pixel = pixel_painting("", "vec4(1)");
    GpuProgram* with = programs.create_gpu_program_from_shaders(
        renderer, uses_attributes.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "with");
    GpuProgram* without = make(one_text(pixel));

    ASSERT_TRUE(with->bind(renderer));
    EXPECT_EQ(with->get_vertex_attrib_location(renderer, "omrin_Position"), 0);
    EXPECT_EQ(with->get_vertex_attrib_location(renderer, "omrin_Normal"), 2);
    EXPECT_TRUE(with->get_use_generic_vertex_attribs_state());
    ASSERT_TRUE(without->bind(renderer));
    // No standard attribute is active in this program, so the flag must be off. It belongs to the
    // program and is not carried over from the one bound before.
    EXPECT_FALSE(without->get_use_generic_vertex_attribs_state());
}

TEST_F(GpuPrograms, AProgramKilledAndLoadedAgainGetsTheFixedLocationsAgain) {
    // With the normal as its sole attribute, the linker would be free to give it location 0.
    // Getting 2 therefore needs the binding.
    const std::string vertex =
        context_is(gl_2_1)
            ? "#version 120\nattribute vec4 omrin_Normal;\nvoid main() { gl_Position = omrin_Normal; }\n"
            : "#version 410\nin vec4 omrin_Normal;\nvoid main() { gl_Position = omrin_Normal; }\n";
    const std::string pixel = pixel_painting("", "vec4(1)");
    GpuProgram* program = programs.create_gpu_program_from_shaders(
        renderer, vertex.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "again");
    ASSERT_TRUE(program->bind(renderer));
    ASSERT_EQ(program->get_vertex_attrib_location(renderer, "omrin_Normal"), 2);

    // The kill takes away the OpenGL program but leaves the GpuProgram, which the next two calls
    // fill again stage by stage. The new object knows nothing of the old bindings, so the next
    // bind has to set them afresh.
    ASSERT_TRUE(renderer->gpu_program_kill(program->get_data_ptr()));
    ASSERT_TRUE(program->shader_load_from_memory(renderer, GPU_SHADER_VERTEX, vertex.c_str(), vertex.size()));
    ASSERT_TRUE(program->shader_load_from_memory(renderer, GPU_SHADER_PIXEL, pixel.c_str(), pixel.size()));
    ASSERT_TRUE(program->bind(renderer));
    EXPECT_EQ(program->get_vertex_attrib_location(renderer, "omrin_Normal"), 2)
        << "meshes feed the normal at its fixed location";
}

// Blocks by interface name, a uniform buffer sized from its block, a storage buffer and an atomic counter,
// all fed to a compute program loaded from a file with a compute section alone.
TEST_F(GpuPrograms, AComputeProgramReadsItsBlocksAndWritesStorageAndCounters) {
    ONLY_ON(modern);
    TempDir folder;
    // The line ahead of the first marker belongs to no stage. Were it passed on, it would do no
    // harm as a comment, but other text there would.
    const std::string file = folder.write("count.glsl", R"(// squares, shifted
[Compute_Shader]
#version 430
layout(local_size_x = 4) in;
layout(std140) uniform Params { uint scale; uint offset; };
layout(std430) buffer Output { uint values[]; };
layout(binding = 2, offset = 0) uniform atomic_uint calls;
uniform uint extra;
void main() {
    uint i = gl_GlobalInvocationID.x;
    values[i] = i * scale + offset + extra;
    atomicCounterIncrement(calls);
}
)");
    GpuProgram* program = programs.create_gpu_program_from_file(renderer, file.c_str(), "count");
    ASSERT_TRUE(program->is_valid()) << program->get_shader_error_messages();
    ASSERT_TRUE(program->bind(renderer));

    const u32 params_block = program->get_interface_block_index(renderer, "GL_UNIFORM_BLOCK", "Params");
    const u32 output_block =
        program->get_interface_block_index(renderer, "GL_SHADER_STORAGE_BLOCK", "Output");
    ASSERT_NE(params_block, 0xFFFFFFFFu);
    ASSERT_NE(output_block, 0xFFFFFFFFu);
    // Params is a uniform block, so asking for it among the storage blocks must give the value
    // OpenGL uses for an invalid index, not the index of some other block.
    EXPECT_EQ(program->get_interface_block_index(renderer, "GL_SHADER_STORAGE_BLOCK", "Params"), 0xFFFFFFFFu);
    // The blocks are tied to binding points 0 and 1 here, and the buffers are bound to the same
    // numbers below. The counter needs no such call, as its shader layout already names point 2.
    EXPECT_TRUE(program->set_uniform_block_binding(renderer, params_block, 0));
    EXPECT_TRUE(program->set_shader_storage_block_binding(renderer, output_block, 1));
    int offset = -1;
    // The size is not wanted, so null is passed for it. In std140 the uint scale fills bytes 0 to
    // 3, which puts offset at 4.
    EXPECT_TRUE(program->get_uniform_size_and_offset(renderer, "offset", nullptr, &offset));
    EXPECT_EQ(offset, 4);

    GpuBuffer params, output, counter;
    const u32 param_values[4] = {3, 5}; // Room for the block as a driver may pad it.
    ASSERT_EQ(params.alloc_uniform_buffer(renderer, BUFFER_USAGE_STATIC_DRAW, program->get_data_ptr(),
                                          "Params", param_values),
              1);
    EXPECT_EQ(params.get_data()->uniform_block_index, params_block);
    // Eight uints make the 32 bytes allocated below. Starting from zero, an invocation that did
    // not run leaves a 0 that the check on values will catch.
    const std::vector<u32> zeros(8, 0);
    ASSERT_EQ(output.alloc(renderer, GPU_BUFFER_SHADER_STORAGE, BUFFER_USAGE_DYNAMIC_COPY, 32, zeros.data()),
              1);
    ASSERT_EQ(counter.alloc(renderer, GPU_BUFFER_ATOMIC_COUNTER, BUFFER_USAGE_DYNAMIC_COPY, 4, nullptr), 1);
    counter.bind(renderer);
    // Starting at 5 instead of 0 shows that the shader adds to the stored count. The call acts on
    // the bound counter buffer, hence the bind before it.
    EXPECT_TRUE(counter.atomic_counter_set_value(renderer, 0, 5));
    params.bind_base(renderer, 0);
    output.bind_base(renderer, 1);
    counter.bind_base(renderer, 2);

    // Deferred, and the test does not call bind_uniforms itself, so run_compute has to send it.
    // Otherwise the values would all be 100 too low.
    program->set_uniform_1ui(nullptr, "extra", 100);
    // Two groups of local size 4 give 8 invocations, one for each element of the output buffer.
    ASSERT_TRUE(program->run_compute(renderer, 2, 1, 1));
    // Shader writes to storage and counters are not ordered with later reads by themselves.
    // Without the barrier the reads below could return the old contents.
    renderer->memory_barrier(MEMORY_BARRIER_BUFFER_UPDATE | MEMORY_BARRIER_ATOMIC_COUNTER);

    u32 values[8] = {};
    output.bind(renderer);
    ASSERT_TRUE(output.sub_data_read(renderer, 0, sizeof values, values));
    // For i = 7 this is 7 * 3 + 5 + 100 = 126.
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(values[i], i * 3 + 5 + 100) << i;
    u32 calls = 0;
    counter.bind(renderer);
    ASSERT_TRUE(counter.atomic_counter_get_value(renderer, 0, &calls));
    EXPECT_EQ(calls, 5u + 8u);

    // These buffers are local to the test and not known to the fixture, so they are freed here
    // while the renderer is at hand.
    for (GpuBuffer* buffer : {&params, &output, &counter}) EXPECT_TRUE(buffer->free(renderer));
}

} // namespace
} // namespace omrin::test
