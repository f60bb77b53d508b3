/*
 * Drives the renderer's fixed-pipeline calls and reads OpenGL's own state back after them, so a
 * wrong order of multiplication, a lost restore or a mixed-up light shows up in the numbers.
 */
#include "support/gl_test.h"

namespace omrin::test {
namespace {

using FixedFunction = GlTest;

TEST_F(FixedFunction, ModelMatrixAloneMultipliesOntoTheModelView) {
    ONLY_ON(fixed_pipeline);
    mat4 view;
    view.init_translate(1, 0, 0);
    mat4 model;
    model.init_translate(0, 2, 0);
    // The first call leaves view times model, so y is 2. The second passes the model alone, which
    // multiplies onto that: y becomes 2 + 2 = 4 while x stays 1.
    renderer->fixed_pipeline_set_matrices(nullptr, view.m, model.m, nullptr);
    renderer->fixed_pipeline_set_matrices(nullptr, nullptr, model.m, nullptr);
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(modelview[12], 1.0f);
    EXPECT_EQ(modelview[13], 4.0f);

    renderer->fixed_pipeline_load_identity(false, true, false);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(modelview[13], 0.0f);
    EXPECT_EQ(gl_integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(FixedFunction, AttributeStackRestoresTheState) {
    ONLY_ON(fixed_pipeline);
    // Blending off and width 1 are set before the push, so the values after the pop must come from
    // the attribute stack.
    glDisable(GL_BLEND);
    glLineWidth(1);
    renderer->push_all_attribs();
    glEnable(GL_BLEND);
    renderer->set_line_width(3);
    renderer->pop_attribs();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl_float(GL_LINE_WIDTH), 1.0f);
}

TEST_F(FixedFunction, LightColoursReachTheirLight) {
    ONLY_ON(fixed_pipeline);
    renderer->fixed_pipeline_set_light_colors(2, vec4(0.1f, 0.2f, 0.3f, 1), vec4(0.4f, 0.5f, 0.6f, 1),
                                              vec4(0.7f, 0.8f, 0.9f, 1));
    vec4 specular;
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, &specular.x);
    EXPECT_EQ(specular, vec4(0.7f, 0.8f, 0.9f, 1));
    renderer->set_line_stipple(3, 0xAAAA);
    EXPECT_EQ(gl_integer(GL_LINE_STIPPLE_REPEAT), 3);
    EXPECT_EQ(gl_integer(GL_LINE_STIPPLE_PATTERN), 0xAAAA);
}

} // namespace
} // namespace omrin::test
