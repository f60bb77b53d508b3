/*
 * Tests the CPU-side records of a GPU program, without a renderer or an OpenGL context. Setting a
 * uniform finds or creates its record by name, stores the value and decides whether it is dirty,
 * that is, waiting to be sent. The upload helper stands in for the renderer, so that a later set
 * has an uploaded value to compare with. A second flag tells whether the locations are up to date:
 * new records and changed subroutine selections clear it, and the test raises it by hand through
 * _uniforms_optimization_ok.
 */
#include <omrin/gpu/gpu_program_data.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

/// What the renderer does to a record when it uploads it.
void upload(GpuProgramUniform& uniform) {
    // All three fields count: a location that exists, nothing pending, and at least one upload.
    // Without an upload, setting an equal value leaves the record dirty.
    uniform.location = 0;
    uniform.dirty = false;
    ++uniform.upload_count;
}

TEST(GpuProgramRecords, TheListGrowsByFourAndKeepsEachRecordInItsSlot) {
    GpuProgramData program;
    EXPECT_EQ(program.get_num_uniforms(), 4u);
    // The fifth name no longer fits the four slots, so the list grows to eight. Slots not yet
    // taken hold null, which code that walks the list must expect.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(program.set_uniform_1i(("u" + std::to_string(i)).c_str(), i));
    EXPECT_EQ(program.get_num_uniforms(), 8u);
    EXPECT_STREQ(program.get_uniforms_list()[0]->name, "u0");
    EXPECT_STREQ(program.get_uniforms_list()[4]->name, "u4");
    EXPECT_EQ(program.get_uniforms_list()[5], nullptr);
    EXPECT_FALSE(program.set_uniform_1i(nullptr, 1));
}

TEST(GpuProgramRecords, ANewRecordCallsForAnotherLocationPass) {
    GpuProgramData program;
    program.set_uniform_1f("first", 1);
    // Marks the location pass as done, so the checks below show which call makes it necessary
    // again.
    program._uniforms_optimization_ok();
    program.set_uniform_1f("first", 2);
    EXPECT_TRUE(program._are_uniforms_optimized()) << "an existing record keeps its location";
    program.set_uniform_4f("second", 1, 2, 3, 4);
    EXPECT_FALSE(program._are_uniforms_optimized());
}

TEST(GpuProgramRecords, OnlyFloatsEqualToTheUploadedOnesStayClean) {
    GpuProgramData program;
    program.set_uniform_2f("f", 1, 2);
    program.set_uniform_2f("f", 1, 2);
    GpuProgramUniform& f = *program.find_uniform("f");
    EXPECT_TRUE(f.dirty) << "never uploaded";

    upload(f);
    program.set_uniform_2f("f", 1, 2);
    EXPECT_FALSE(f.dirty);
    program.set_uniform_2f("f", 1, 3);
    EXPECT_TRUE(f.dirty);

    program.set_uniform_4d("d", 1, 2, 3, 4);
    GpuProgramUniform& d = *program.find_uniform("d");
    upload(d);
    program.set_uniform_4d("d", 1, 2, 3, 4);
    EXPECT_TRUE(d.dirty) << "doubles are always sent again";
}

TEST(GpuProgramRecords, AnAutomaticUniformStaysCleanOnlyWhenEveryFloatMatches) {
    GpuProgramData program;
    float matrix[16];
    // The values run from -7.5 to 7.5 in steps of one and skip zero, so adding 1 to any of them
    // gives a float that compares unequal.
    for (int i = 0; i < 16; ++i) matrix[i] = float(i) - 7.5f;
    ASSERT_TRUE(program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix));
    GpuProgramUniform& stored = *program.find_uniform("omrin_ModelViewMatrix");
    EXPECT_EQ(stored.type, GPU_UNIFORM_4X4F);
    EXPECT_TRUE(stored.dirty);
    upload(stored);

    // Changes one float at a time, so a comparison that left out any of the sixteen would fail at
    // that index. Restoring the matrix and uploading it gives the next round a clean start.
    for (int i = 0; i < 16; ++i) {
        float changed[16];
        std::copy(matrix, matrix + 16, changed);
        changed[i] += 1;
        program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, changed);
        EXPECT_TRUE(stored.dirty) << "float " << i;
        EXPECT_EQ(stored.matrix_4x4f[i], changed[i]) << "float " << i;
        program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix);
        upload(stored);
    }
    // The two zeros differ in their bits but compare equal, which a bytewise comparison would get
    // wrong. NaN below is the reverse case: the same bits, yet unequal.
    matrix[7] = -0.0f;
    program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix);
    upload(stored);
    matrix[7] = 0.0f;
    program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix);
    EXPECT_FALSE(stored.dirty) << "0 equals -0, for the GPU as for ==";
    matrix[15] = std::numeric_limits<float>::quiet_NaN();
    program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix);
    upload(stored);
    program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL_VIEW, matrix);
    EXPECT_TRUE(stored.dirty) << "NaN equals nothing";

    // The viewport is read as four floats, not sixteen, so this short array is enough.
    const float viewport[4] = {1, 2, 30, 40};
    ASSERT_TRUE(program.set_automatic_uniform(AUTOMATIC_UNIFORM_VIEWPORT, viewport));
    GpuProgramUniform& area = *program.find_uniform("omrin_Viewport");
    EXPECT_EQ(area.type, GPU_UNIFORM_4F);
    EXPECT_EQ(std::vector<float>(area.floats, area.floats + 4), std::vector<float>(viewport, viewport + 4));
    upload(area);
    program.set_automatic_uniform(AUTOMATIC_UNIFORM_VIEWPORT, viewport);
    EXPECT_FALSE(area.dirty);

    // A null name turns the automatic uniform off. None of the three refused calls may leave a
    // record behind, which the lookups below confirm.
    program.set_projection_matrix_uniform_name(nullptr);
    EXPECT_FALSE(program.set_automatic_uniform(AUTOMATIC_UNIFORM_PROJECTION, matrix)) << "switched off";
    EXPECT_FALSE(program.set_automatic_uniform(AUTOMATIC_UNIFORM(7), matrix));
    EXPECT_FALSE(program.set_automatic_uniform(AUTOMATIC_UNIFORM_MODEL, nullptr));
    EXPECT_EQ(program.find_uniform("omrin_ProjectionMatrix"), nullptr);
    EXPECT_EQ(program.find_uniform("omrin_ModelMatrix"), nullptr);
}

TEST(GpuProgramRecords, NamesCountForTheirFirst63Characters) {
    GpuProgramData program;
    // Storing and looking up both cut the name after 63 characters. Two names that differ only
    // after that point therefore share one record, as the lookup with a final b shows.
    const std::string long_name(70, 'a');
    program.set_uniform_1i(long_name.c_str(), 1);
    const GpuProgramUniform* stored = program.find_uniform(long_name.c_str());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored->name), long_name.substr(0, 63));
    EXPECT_EQ(program.find_uniform((long_name.substr(0, 63) + "b").c_str()), stored);
}

TEST(GpuProgramRecords, ArraysTakeTheNewCountAndKeepTheirType) {
    GpuProgramData program;
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The same name goes from one vec2 to four, so the stored array must grow from 2 floats to 8.
    program.set_uniform_2fv("v", values, 1);
    program.set_uniform_2fv("v", values, 4);
    const GpuProgramUniform& v = *program.find_uniform("v");
    EXPECT_EQ(v.array_count, 4);
    EXPECT_EQ(v.float_array, std::vector<float>(values, values + 8));
    // Two vec4 also make 8 floats, so the size alone would not reveal the mismatch; the type fixed
    // by the first call does.
    EXPECT_FALSE(program.set_uniform_4fv("v", values, 2))
        << "four components would be read with a stride of two";
    EXPECT_EQ(v.type, GPU_UNIFORM_2FV);
}

TEST(GpuProgramRecords, AnUnchangedSubroutineSelectionLeavesTheRecordAlone) {
    GpuProgramData program;
    EXPECT_FALSE(program.set_uniform_subroutine(GPU_SHADER_PIXEL, "paint", nullptr));
    EXPECT_TRUE(program.set_uniform_subroutine(GPU_SHADER_PIXEL, "paint", "green"));
    // Counts the subroutine uniforms of the stage, not the calls: selecting blue later replaces
    // green in the same record and the count stays 1.
    EXPECT_EQ(program.subroutine_counts[GPU_SHADER_PIXEL], 1u);
    program._uniforms_optimization_ok();
    EXPECT_TRUE(program.set_uniform_subroutine(GPU_SHADER_PIXEL, "paint", "green"));
    EXPECT_TRUE(program._are_uniforms_optimized());
    EXPECT_TRUE(program.set_uniform_subroutine(GPU_SHADER_PIXEL, "paint", "blue"));
    EXPECT_FALSE(program._are_uniforms_optimized());
    EXPECT_EQ(program.subroutine_counts[GPU_SHADER_PIXEL], 1u);
}

TEST(GpuProgramRecords, NeedBindUniformsDirtiesEveryRecord) {
    GpuProgramData program;
    program.set_uniform_1i("a", 1);
    program.set_uniform_1f("b", 1);
    for (GpuProgramUniform* uniform : {program.find_uniform("a"), program.find_uniform("b")})
        upload(*uniform);
    // Everything is clean and located at this point, so the dirty flags and the lost location
    // state below come from need_bind_uniforms.
    program._uniforms_optimization_ok();
    EXPECT_TRUE(program.need_bind_uniforms());
    EXPECT_TRUE(program.find_uniform("a")->dirty);
    EXPECT_TRUE(program.find_uniform("b")->dirty);
    EXPECT_FALSE(program._are_uniforms_optimized());
}

TEST(GpuProgramRecords, LogsAndAttributeNamesFollowTheirRules) {
    GpuProgramData program;
    // The shorter log goes over a longer one on purpose. Copied without a new terminator it would
    // read back as "shortg log".
    EXPECT_TRUE(program.set_shader_info_log(GPU_SHADER_VERTEX, "a long log", 10));
    EXPECT_TRUE(program.set_shader_info_log(GPU_SHADER_VERTEX, "short", 5));
    EXPECT_STREQ(program.get_shader_info_log(GPU_SHADER_VERTEX), "short");
    EXPECT_FALSE(program.set_info_log("text", 0));

    EXPECT_FALSE(program.set_vertex_attrib_name(16, "name"));
    // On a linked program, even clearing an attribute name must call for a new link, since OpenGL
    // applies attribute bindings only when it links.
    program.linked = true;
    EXPECT_TRUE(program.set_vertex_attrib_name(3, nullptr));
    EXPECT_EQ(program.get_vertex_attrib_name(3), nullptr);
    EXPECT_TRUE(program.is_linking_needed());
    EXPECT_STREQ(program.d3d11_get_entry_point_name(GPU_SHADER_COMPUTE), "main");
}

} // namespace
} // namespace omrin::test
