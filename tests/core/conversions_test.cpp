/*
 * Checks that integers convert to pixel formats within the known range and that shader stages get
 * their capitalised and lower-case names.
 */
#include <omrin/gpu/gpu_program.h>
#include <omrin/renderer/pixel_format.h>

#include <gtest/gtest.h>

namespace omrin::test {
namespace {

TEST(Conversions, KeepKnownValuesAndNameTheStages) {
    // Values 1 to 12 come back unchanged, while -1, 0, 13 and 14 give format 0.
    for (int value = -1; value <= 14; ++value)
        EXPECT_EQ(ConvertInt2Pf(value), value >= 1 && value <= 12 ? PIXEL_FORMAT(value) : PIXEL_FORMAT(0))
            << value;
    const char* const names[][2] = {{"Vertex", "vertex"},
                                    {"Pixel", "pixel"},
                                    {"Geometry", "geometry"},
                                    {"Tess control", "tess control"},
                                    {"Tess eval", "tess eval"},
                                    {"Compute", "compute"},
                                    {"", ""}};
    // Stage 6 lies past the last named stage and gives an empty string, not null.
    for (int stage = 0; stage < 7; ++stage) {
        EXPECT_STREQ(Shader_Type_To_String(GPU_SHADER_TYPE(stage), true), names[stage][0]);
        EXPECT_STREQ(Shader_Type_To_String(GPU_SHADER_TYPE(stage), false), names[stage][1]);
    }
}

} // namespace
} // namespace omrin::test
