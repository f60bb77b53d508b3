#include "loaders/loader_fixture.h"
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"
#include "support/writer_3ds.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture_mgr.h>

#include <string>

namespace omrin::test {
namespace {

// Through the automatic attributes from OpenGL 3 on; through the fixed-function arrays on 2.1.
// Through the automatic attributes from OpenGL 3 on; through the fixed-function arrays on 2.1. `FLIP` is
// the one line that turns a model file's texture coordinates, v = 0 at the bottom of the image, to the image
// as it is uploaded, top row first.
std::string program_text(bool flip) {
    const std::string uv = flip ? "vec2(uv.x, 1.0 - uv.y)" : "uv";
    if (context_is(modern))
        return "[Vertex_Shader]\n#version 150\nin vec4 omrin_Position; in vec4 omrin_TexCoord0;\n"
               "uniform mat4 omrin_ModelViewProjectionMatrix;\nout vec2 uv;\n"
               "void main() { uv = omrin_TexCoord0.xy; gl_Position = omrin_ModelViewProjectionMatrix * "
               "omrin_Position; }\n"
               "[Pixel_Shader]\n#version 150\nuniform sampler2D tex0;\nin vec2 uv; out vec4 frag;\n"
               "void main() { frag = texture(tex0, " +
               uv + "); }\n";
    return "[Vertex_Shader]\n#version 120\nvarying vec2 uv;\n"
           "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = ftransform(); }\n"
           "[Pixel_Shader]\n#version 120\nuniform sampler2D tex0;\nvarying vec2 uv;\n"
           "void main() { gl_FragColor = texture2D(tex0, " +
           uv + "); }\n";
}

// A square over the whole view, its texture coordinates (0, 0) at the bottom left as model files have them.
constexpr const char* square_obj =
    "mtllib square.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl painted\nf 1/1 2/2 3/3 4/4\n";

// The same square in a 3DS file, whose Z-up (x, y, z) the loader stands up as (x, z, -y).
std::string square_3ds() {
    return file_3ds(
        {material_chunk("painted", {1, 1, 1}, 0, 0, "painted.bmp"),
         mesh_chunk("square", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {{0, 1, 2}, {0, 2, 3}},
                    {{"painted", {0, 1}}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})});
}

class TexturedModel : public GlTest {
protected:
    TexturedModel() {
        // The image file: red and blue on its top row, green and white on its bottom row.
        files.write("painted.bmp", encode_bmp(Picture{2, 2, {red, blue, green, white}, {}}));
        files.write("square.mtl", "newmtl painted\nKd 1 1 1\nmap_Kd painted.bmp\n");
        files.write("square.obj", square_obj);
        files.write("square.3ds", square_3ds());
    }

    /// Draws the model with `painted` sampling its texture at (u, v), or at (u, 1 - v) when `turn`, and says
    /// whether the image shows upright: its top row at the top of the square, where the file's v is 1.
    void expect_drawn(Model& model, Material& painted, bool turn, bool upright) {
        const std::string text = program_text(turn);
        GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_memory(renderer, text.c_str(),
                                                                                  text.size(), "textured");
        ASSERT_NE(program, nullptr);
        painted.set_gpu_program(program);
        clear();
        model.render(renderer);
        const Frame frame = read();
        // The frame's (0, 0) is its bottom left, where the square's v is 0.
        EXPECT_THAT(frame.pixel(width / 4, height / 4), IsAbout(upright ? green : red, 8));
        EXPECT_THAT(frame.pixel(3 * width / 4, height / 4), IsAbout(upright ? white : blue, 8));
        EXPECT_THAT(frame.pixel(width / 4, 3 * height / 4), IsAbout(upright ? red : green, 8));
        painted.set_gpu_program(nullptr);
        renderer->gpu_program_unbind();
        GpuProgramMgr::get().release_resource(renderer, program);
    }

    void release(HeldModel& model) {
        model->release(renderer);
        model.release();
        MaterialMgr::get().release_all_resources(renderer);
        TextureMgr::get().release_all_resources(renderer);
    }

    TempDir files;
};

TEST_F(TexturedModel, SamplesItsQueuedTextureTopRowAtVZeroUnlessTheShaderTurnsIt) {
    struct Loading {
        const char* loader;
        const char* file;
        Model* (*load)(const MeshDataVertexAttribsAllocParams&, const char*, const char*, const char*);
    };
    const Loading loadings[] = {{"ObjLoaderV1", "square.obj", aux::load_model_from_file_obj},
                                {"ObjLoaderV2", "square.obj", aux::load_model_from_file_obj},
                                {"3DS", "square.3ds", aux::load_model_from_file_lib3ds}};
    for (const Loading& loading : loadings) {
        SCOPED_TRACE(loading.loader);
        if (loading.load == aux::load_model_from_file_obj)
            Kernel::get()->set_current_3d_obj_loader_name(loading.loader);
        HeldModel model = hold(
            loading.load(MeshDataVertexAttribsAllocParams(), loading.file, files.path().c_str(), nullptr));
        ASSERT_TRUE(model);
        Material* painted = model->get_material_by_name("painted");
        ASSERT_NE(painted, nullptr);
        EXPECT_EQ(painted->get_num_textures(), 0U) << "only queued by the load";
        EXPECT_EQ(model->async_texture_loading_process_all_materials(renderer, files.path().c_str(),
                                                                     PF_RGB_U8, false, model.get()),
                  1U);
        ASSERT_EQ(painted->get_num_textures(), 1U);
        // The second OBJ loader leaves the material to the model, which the host gives its mesh.
        Mesh& square = *dynamic_cast<Mesh*>(model->get_child(0));
        if (square.get_num_materials() == 0) square.add_material(painted);

        for (const bool turn : {false, true}) {
            SCOPED_TRACE(turn ? "sampling (u, 1 - v)" : "sampling (u, v)");
            expect_drawn(*model, *painted, turn, turn);
        }
        release(model);
    }
}

TEST_F(TexturedModel, ShowsUprightWhenTheHostFlipsTheImageBeforeItsUpload) {
    Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
    HeldModel model = hold(aux::load_model_from_file_obj(MeshDataVertexAttribsAllocParams(), "square.obj",
                                                         files.path().c_str(), nullptr));
    ASSERT_TRUE(model);
    Material* painted = model->get_material_by_name("painted");
    ASSERT_NE(painted, nullptr);
    painted->async_loading_clear_texture_filenames_list();
    Texture* texture =
        TextureMgr::get().create_texture_2d_from_file(files.path("painted.bmp").c_str(), true, PF_RGB_U8);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->flip_vertical(false));
    ASSERT_TRUE(texture->upload(renderer));
    painted->add_texture(texture);
    expect_drawn(*model, *painted, false, true);
    release(model);
}

} // namespace
} // namespace omrin::test
