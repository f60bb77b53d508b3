/*
 * Checks Material and its manager in two fixtures: one for defaults, ownership and deferred
 * loading, the other for what binding and uploading leave in OpenGL's state. Image files are
 * encoded into a temporary folder and loaded through a registered codec, so the loading tests
 * depend on that registration being in place first. Results are read from return values, reference
 * counts, the log, or OpenGL itself.
 */
#include "gpu/codec_fixture.h"
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/material_mgr.h>

namespace omrin::test {
namespace {

class Materials : public LibraryTest {
protected:
    // This is the manager that get() hands out, not one made for the fixture, so tests that create
    // materials through it end with release_all_resources().
    MaterialMgr& materials = MaterialMgr::get();
    RegisteredCodec registered;
    TempDir dir;
};

// The colours are compared exactly, so a default changed even slightly has to be changed here too.
// The fixed colours start switched off, which FixedColoursAreSentOnlyWhenSwitchedOn relies on for
// its first bind().
TEST_F(Materials, NewMaterialHasTheDefaults) {
    Material material;
    EXPECT_EQ(material.get_type(), NODE_TYPE_MATERIAL);
    EXPECT_EQ(material.get_ambient(), vec4(0.5f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(material.get_diffuse(), vec4(0.8f, 0.8f, 0.9f, 1.0f));
    EXPECT_EQ(material.get_specular(), vec4(0.9f, 0.9f, 0.9f, 1.0f));
    EXPECT_EQ(material.get_shininess(), 16.0f);
    EXPECT_EQ(material.get_opacity(), 1.0f);
    EXPECT_FALSE(material.get_use_fixed_material_colors_state());
    EXPECT_EQ(material.get_gpu_program(), nullptr);
    EXPECT_EQ(material.get_num_textures(), 0u);
}

// A repeated name neither fails nor returns the earlier material. Lookup by name gives the first
// one made, so the second is found here by its pointer.
TEST_F(Materials, ManagerMakesANewMaterialForEveryName) {
    Material* first = materials.create_material("stone");
    Material* second = materials.create_material("stone");
    EXPECT_NE(first, second);
    EXPECT_EQ(materials.get_resource("stone"), first);
    EXPECT_TRUE(materials.has_resource(second));
    EXPECT_FALSE(materials.add_material(nullptr));
    materials.release_all_resources();
}

TEST_F(Materials, HeldProgramAndTextureSurviveBeingSetAgain) {
    Material& material = *materials.create_material("held");
    auto* program = new GpuProgram();
    material.set_gpu_program(program);
    // Setting the program already held must leave the count at 1: an extra reference would keep it
    // alive too long, and releasing it before taking it again could destroy it in between.
    material.set_gpu_program(program);
    EXPECT_EQ(program->get_ref(), 1);
    EXPECT_EQ(material.get_gpu_program(), program);

    Texture* texture = TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true);
    TextureData* data = texture->get_data_ptr();
    // The texture is both source and target here, so it must keep its own data with one reference.
    // The noise fill below then shows that the data can still be written.
    ASSERT_TRUE(texture->share_texture_data(nullptr, texture));
    EXPECT_EQ(texture->get_data_ptr(), data);
    EXPECT_EQ(data->get_ref(), 1);
    EXPECT_TRUE(texture->fill_with_noise(1, vec4(), vec4(1, 1, 1, 1), 1));

    material.add_texture(texture);
    // The same texture may be listed twice. Removing by id takes out one entry, so one of the two
    // remains.
    material.add_texture(texture);
    EXPECT_EQ(material.get_texture(texture->get_id()), texture);
    EXPECT_FALSE(material.remove_texture(-5));
    EXPECT_TRUE(material.remove_texture(texture->get_id()));
    EXPECT_EQ(material.get_num_textures(), 1u);
    materials.release_all_resources();
}

TEST_F(Materials, DeferredLoadingTriesTheBareFileNameOnce) {
    // The file lies directly in the folder, so "tex/stone.png" fails as given and loads once its
    // directory part is dropped.
    dir.write("stone.png", encode_png(eight_colors()));
    Material* material = materials.create_material("wall");
    for (const char* name : {"tex/stone.png", "missing.png", "tex/stone.png"})
        ASSERT_TRUE(material->async_loading_add_texture_filename(name));
    EXPECT_FALSE(material->async_loading_add_texture_filename(nullptr));
    EXPECT_STREQ(material->async_loading_get_texture_filename(1), "missing.png");

    const std::string folder = dir.path();
    // Of three queued names the two "tex/stone.png" load, each adding its own entry, so the result
    // is 2. The queue ends empty, with the failed name dropped as well.
    EXPECT_EQ(material->async_loading_process_all_texture_filenames(nullptr, folder.c_str(), PF_RGBA_U8), 2u);
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
    EXPECT_EQ(material->get_num_textures(), 2u);
    EXPECT_EQ(material->get_texture_by_index(0)->get_pixel_format(), PF_RGBA_U8);

    // Folder and name are joined with nothing between them, so the folder string has to bring its
    // own separator. The number in the message is the place in the queue, not in the material's
    // texture list.
    EXPECT_TRUE(log.has("Material wall: texture 0 (" + folder + "tex/stone.png) loading FAILED."));
    EXPECT_TRUE(log.has("Material wall: let's do a second attempt..."));
    EXPECT_TRUE(log.has("Material wall: texture 0 (" + folder + "stone.png) loaded ok."));
    EXPECT_TRUE(log.has("Material wall: texture 1 (" + folder + "missing.png) loading FAILED, no hope!"));
    materials.release_all_resources();
}

class MaterialDrawing : public GlTest {
protected:
    // The base class is constructed before the members, so the renderer exists when the codec is
    // registered with it.
    MaterialDrawing() : registered(renderer) {}

    // Returns the 2D texture bound on `unit`, or 0 for none. OpenGL reports the binding of the
    // active unit, so the unit has to be selected first, and it stays selected afterwards.
    static GLuint texture_on(int unit) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
        return GLuint(gl_integer(GL_TEXTURE_BINDING_2D));
    }

    RegisteredCodec registered;
};

TEST_F(MaterialDrawing, TexturesBindOnConsecutiveUnitsFromTheOffset) {
    Material material;
    material.set_texture_unit_offset(2);
    std::vector<GLuint> ids;
    for (int i = 0; i < 3; ++i) {
        Texture* texture = TextureMgr::get().create_texture_2d(2, 2, PF_RGBA_U8, true);
        ASSERT_TRUE(texture->upload(renderer));
        // The OpenGL name is read after upload(), and kept to compare with what bind() puts on
        // each unit.
        ids.push_back(texture->get_data_ptr()->gl_texture_id);
        material.add_texture(texture);
    }
    material.bind(renderer);
    // With an offset of 2 the three textures take units 2, 3 and 4, so unit 1 must stay empty.
    EXPECT_EQ(texture_on(1), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texture_on(2 + i), ids[size_t(i)]) << "unit " << 2 + i;
    material.unbind(renderer);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texture_on(2 + i), 0u);
    material.remove_all_textures();
}

TEST_F(MaterialDrawing, LoadedTextureIsUploadedWithTheRenderer) {
    TempDir dir;
    const std::string file = dir.write("a.gif", encode_gif(eight_colors()));
    Material material;
    Texture* texture = material.load_texture(renderer, file.c_str(), PF_RGBA_U8);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->is_loaded_in_gpu_memory());
    EXPECT_EQ(texture->get_pixel_format(), PF_RGBA_U8);
    EXPECT_EQ(material.get_texture_by_index(0), texture);
    // A file that cannot be loaded gives null and adds no entry, so the count below stays at 1.
    EXPECT_EQ(material.load_texture(renderer, dir.path("none.gif").c_str(), PF_RGBA_U8), nullptr);
    EXPECT_EQ(material.get_num_textures(), 1u);
    material.remove_all_textures();
}

TEST_F(MaterialDrawing, FixedColoursAreSentOnlyWhenSwitchedOn) {
    ONLY_ON(fixed_pipeline);
    const auto diffuse = [] {
        vec4 color;
        // OpenGL writes four floats from this address, so the vec4 must keep its components side
        // by side, starting with x.
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, &color.x);
        return color;
    };
    // Read from OpenGL rather than assumed, so the first check holds whatever colour was current.
    const vec4 before = diffuse();
    Material material;
    material.set_diffuse(0.25f, 0.5f, 0.75f, 1.0f);
    material.bind(renderer);
    EXPECT_EQ(diffuse(), before);
    material.set_use_fixed_material_colors_state(true);
    material.bind(renderer);
    EXPECT_EQ(diffuse(), vec4(0.25f, 0.5f, 0.75f, 1.0f));
    material.set_shininess(40);
    material.fixed_pipeline_bind_colors(renderer);
    GLfloat shininess = 0;
    // Shininess is read from the back face and diffuse from the front, so the two checks together
    // touch both faces.
    glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 40.0f);
}

} // namespace
} // namespace omrin::test
