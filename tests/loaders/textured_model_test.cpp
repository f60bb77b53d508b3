#include "loaders/loader_fixture.h"
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture_mgr.h>

#include <cstring>

namespace omrin::test {
namespace {

// Through the automatic attributes from OpenGL 3 on; through the fixed-function arrays on 2.1.
constexpr const char* modern_program = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_TexCoord0;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec2 uv;
void main() { uv = omrin_TexCoord0.xy; gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }
[Pixel_Shader]
#version 150
uniform sampler2D tex0;
in vec2 uv; out vec4 frag;
void main() { frag = texture(tex0, uv); }
)";

constexpr const char* fixed_function_program = R"(
[Vertex_Shader]
#version 120
void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }
[Pixel_Shader]
#version 120
uniform sampler2D tex0;
void main() { gl_FragColor = texture2D(tex0, gl_TexCoord[0].xy); }
)";

// A square over the whole view, its texture red on the left and blue on the right.
constexpr const char* square_obj =
    "mtllib square.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl painted\nf 1/1 2/2 3/3 4/4\n";

class TexturedModel : public GlTest {
protected:
    TempDir files;
};

TEST_F(TexturedModel, LoadsItsQueuedTextureAndDrawsWithIt) {
    Picture halves{2, 2, {red, blue, red, blue}, {}};
    files.write("painted.bmp", encode_bmp(halves));
    files.write("square.mtl", "newmtl painted\nKd 1 1 1\nmap_Kd painted.bmp\n");
    files.write("square.obj", square_obj);
    for (const char* loader : {"ObjLoaderV1", "ObjLoaderV2"}) {
        SCOPED_TRACE(loader);
        Kernel::get()->set_current_3d_obj_loader_name(loader);
        HeldModel model = hold(aux::load_model_from_file_obj(MeshDataVertexAttribsAllocParams(), "square.obj",
                                                             files.path().c_str(), nullptr));
        ASSERT_TRUE(model);
        Material* painted = model->get_material_by_name("painted");
        ASSERT_NE(painted, nullptr);
        EXPECT_EQ(painted->get_num_textures(), 0U) << "only queued by the load";
        EXPECT_EQ(model->async_texture_loading_process_all_materials(renderer, files.path().c_str(),
                                                                     PF_RGB_U8, false, model.get()),
                  1U);
        ASSERT_EQ(painted->get_num_textures(), 1U);

        const char* text = context_is(modern) ? modern_program : fixed_function_program;
        GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_memory(
            renderer, text, std::strlen(text), "textured");
        ASSERT_NE(program, nullptr);
        painted->set_gpu_program(program);
        // The second loader leaves the material to the model, which the host gives its mesh.
        Mesh& square = *dynamic_cast<Mesh*>(model->get_child(0));
        if (square.get_num_materials() == 0) square.add_material(painted);

        clear();
        model->render(renderer);
        const Frame frame = read();
        EXPECT_THAT(frame.pixel(width / 4, height / 2), IsAbout(red, 8));
        EXPECT_THAT(frame.pixel(3 * width / 4, height / 2), IsAbout(blue, 8));
        painted->set_gpu_program(nullptr);
        model->release(renderer);
        model.release();
        MaterialMgr::get().release_all_resources(renderer);
        TextureMgr::get().release_all_resources(renderer);
        GpuProgramMgr::get().release_all_resources(renderer);
    }
}

} // namespace
} // namespace omrin::test
