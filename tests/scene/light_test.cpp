/*
 * Sends a light's values to a GPU program and reads them back from OpenGL. The fixture builds the
 * program and a light with index 3; a test binds the program first and the light second, because
 * the light writes to whichever program is current. The last test reads the fixed-function light
 * state instead.
 */
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/light.h>

#include <string>

namespace omrin::test {
namespace {

// A program that reads all five uniforms of light 3.
class LightBinding : public GlTest {
protected:
    LightBinding() {
        const std::string vertex = vertex_glsl_opening() +
                                   "in vec4 omrin_Position;\nvoid main() { gl_Position = omrin_Position; }\n";
        // All five uniforms feed the output colour, since a GLSL compiler may drop an unused one,
        // which would then have no location.
        const std::string pixel =
            pixel_glsl_opening() +
            "uniform vec4 omrin_light_position_3, omrin_light_ambient_3, omrin_light_diffuse_3, "
            "omrin_light_specular_3;\nuniform float omrin_light_radius_3;\n"
            "void main() { color = omrin_light_position_3 + omrin_light_ambient_3 + "
            "omrin_light_diffuse_3 + omrin_light_specular_3 + vec4(omrin_light_radius_3); }\n";
        program = GpuProgramMgr::get().create_gpu_program_from_shaders(
            renderer, vertex.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "lit");
        light.set_index(3);
        light.set_position(1, 2, 3);
    }

    ~LightBinding() override {
        // Unbinds first, so that the program is not in use when it is released.
        renderer->gpu_program_unbind();
        GpuProgramMgr::get().release_resource(renderer, program);
    }

    // What the program holds under a uniform's name: four floats, the rest 0 for a float uniform.
    vec4 uniform(const char* name) const {
        const GLuint id = program->get_data_ptr()->program_id;
        const GLint location = GL_CALL(glGetUniformLocation)(id, name);
        GLfloat values[4] = {};
        // A name that the program lacks has location -1 and reads as zeros here.
        if (location >= 0) GL_CALL(glGetUniformfv)(id, location, values);
        return vec4(values[0], values[1], values[2], values[3]);
    }

    GpuProgram* program = nullptr;
    Light light;
};

TEST_F(LightBinding, FeedsTheCurrentProgramUnderSuffixedNames) {
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed build of the program
    // is caught here.
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->bind(renderer));
    light.set_specular(0.1f, 0.2f, 0.3f, 0.4f);
    light.bind(renderer);
    EXPECT_THAT(uniform("omrin_light_position_3"), IsNear(vec4(1, 2, 3, 1)));
    // Only the specular colour and position were set, so radius, ambient and diffuse show the
    // light's defaults.
    EXPECT_NEAR(uniform("omrin_light_radius_3").x, 10000, 1e-2);
    EXPECT_THAT(uniform("omrin_light_ambient_3"), IsNear(vec4(0.2f, 0.2f, 0.2f, 1)));
    EXPECT_THAT(uniform("omrin_light_diffuse_3"), IsNear(vec4(1, 1, 0.8f, 1)));
    EXPECT_THAT(uniform("omrin_light_specular_3"), IsNear(vec4(0.1f, 0.2f, 0.3f, 0.4f)));
}

TEST_F(LightBinding, SkipsUniformsWithoutAName) {
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->bind(renderer));
    light.set_radius_uniform_name(nullptr);
    EXPECT_EQ(light.get_radius_uniform_name(), nullptr);
    light.bind(renderer);
    // Linking sets uniforms to 0, so 0 means that the radius was never sent; the diffuse check
    // shows that the others still were.
    EXPECT_EQ(uniform("omrin_light_radius_3").x, 0);
    EXPECT_THAT(uniform("omrin_light_diffuse_3"), IsNear(vec4(1, 1, 0.8f, 1)));

    // The name is given without its suffix; the light's index adds the "_3".
    light.set_radius_uniform_name("omrin_light_radius");
    renderer->gpu_program_unbind();
    // The radius differs from 0, so a value sent by mistake would show.
    light.set_radius(5);
    light.bind(renderer);
    EXPECT_TRUE(program->bind(renderer));
    EXPECT_EQ(uniform("omrin_light_radius_3").x, 0) << "without a current program nothing is sent";
    light.bind(nullptr);
}

TEST_F(LightBinding, SetsTheFixedFunctionLightWhenItUsesFixedMatrices) {
    ONLY_ON(fixed_pipeline);
    light.set_opengl_2_3_rendering_states(true);
    light.set_ambient(0.1f, 0.2f, 0.3f, 1);
    light.bind(renderer);
    GLfloat ambient[4] = {};
    GLfloat specular[4] = {};
    // Index 3 selects GL_LIGHT3. Its specular colour was not set here, so the light's default of
    // 0.6 is expected.
    glGetLightfv(GL_LIGHT3, GL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT3, GL_SPECULAR, specular);
    EXPECT_THAT(vec4(ambient[0], ambient[1], ambient[2], ambient[3]), IsNear(vec4(0.1f, 0.2f, 0.3f, 1)));
    EXPECT_THAT(vec4(specular[0], specular[1], specular[2], specular[3]), IsNear(vec4(0.6f, 0.6f, 0.6f, 1)));

    Light generic;
    generic.set_index(4);
    generic.set_ambient(0.5f, 0.5f, 0.5f, 1);
    generic.bind(renderer);
    glGetLightfv(GL_LIGHT4, GL_AMBIENT, ambient);
    // OpenGL starts this light's ambient at 0, so 0.5 could only have come from the bind.
    EXPECT_NE(ambient[0], 0.5f) << "a light on generic attributes leaves the fixed one alone";
}

} // namespace
} // namespace omrin::test
