/*
 * Draws the tripods, the HUD texture and the sky box into a GL window and judges them by pixels
 * read back. A test renders, takes a Frame and compares chosen pixels with the colour that the
 * geometry puts there. The fixtures hold the drawn objects and give them back through the
 * inherited renderer, so their destructors need it to be alive. Several tests stop the program or
 * texture manager before the aid is cleaned up, which checks that an aid can let go of its
 * resources in that order too.
 */
#include "aids/aids_drawing.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/aids/hud.h>
#include <omrin/aids/skybox.h>
#include <omrin/aids/tripod_visualizer.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_data.h>
#include <omrin/gpu/texture_mgr.h>

#include <array>
#include <string>

namespace omrin::test {
namespace {

/// A picture of one colour.
Picture solid(Rgb color, int size = 4) {
    // The pixels are size * size copies of the colour, 16 for the default 4, in one vector that a
    // test may then edit by index.
    return Picture{size, size, std::vector<Rgb>(size_t(size * size), color), {}};
}

/// Whether a line that should cross (x, y) shows there, on either of the rows or columns it may fall on.
bool shows(const Frame& frame, int x, int y, Rgb color) {
    // A line on the border between two pixels may be drawn on either side, so for (44, 32) the
    // pixels (44, 31) and (43, 32) count as well.
    return frame.pixel(x, y) == color || frame.pixel(x, y - 1) == color || frame.pixel(x - 1, y) == color;
}

using ProgramAids = AidDrawing;

// The camera's place changes from row to row while the tripod is expected around the viewport's
// centre, so a tripod that followed the position as well as the rotation would miss its pixel.
TEST_F(ProgramAids, TheCameraTripodTurnsWithTheSceneCameraWhereverItStands) {
    aux::TripodVisualizerCamera tripod;
    ASSERT_TRUE(tripod.init(renderer));
    camera->build_projection_persp(60, 1, 1, 100);
    camera->set_up(vec4(0, 1, 0, 0));
    struct Row {
        vec4 place, target;
        int x, y;
        Rgb color;
    };
    // Each expected pixel lies 12 pixels from the centre (32, 32): 44 is 32 + 12 and 20 is 32 -
    // 12. In the third row the screen's right is forward (-1, 0, 0) crossed with up (0, 1, 0),
    // which is (0, 0, -1), so +Z points left.
    const Row rows[] = {
        {{5, 5, 10, 1}, {5, 5, 0, 1}, 44, 32, red},     // down -Z: X to the right
        {{-7, 2, 30, 1}, {-7, 2, 0, 1}, 32, 44, green}, // and Y up, from anywhere
        {{10, 0, 0, 1}, {0, 0, 0, 1}, 20, 32, blue},    // down -X: Z to the left
    };
    for (const Row& row : rows) {
        camera->set_position(row.place);
        camera->set_lookat(row.target);
        clear();
        tripod.render(renderer, camera, 0, 0, 64, 64);
        const Frame frame = read();
        EXPECT_TRUE(shows(frame, row.x, row.y, row.color)) << row.x << ", " << row.y;
        // The corner lies off the axes, so it must keep the cleared colour.
        EXPECT_EQ(frame.pixel(2, 2), black);
    }
    int viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The tripod draws into a viewport of 16 by 16 here; if that stayed set, whatever the host
    // draws next would land in the corner.
    tripod.render(renderer, camera, 0, 0, 16, 16);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width) << "the viewport is put back";
    tripod.cleanup(renderer);
}

// One world unit covers 5 pixels around the centre 31.5, so a world x of -1.5 becomes int(31.5 -
// 7.5) = 24. The red and green probes sit halfway along the unit-long axes that start at the
// object's place (-2, -1).
TEST_F(ProgramAids, TheObjectTripodStandsAtTheObjectAndScales) {
    aux::TripodVisualizerObject tripod;
    auto* object = new Object;
    object->add_ref();
    object->set_position(-2, -1, 0);
    look_ahead();
    clear();
    tripod.render(renderer, object);
    EXPECT_EQ(read().count_other_than(black), 0) << "nothing before init";
    ASSERT_TRUE(tripod.init(renderer));
    Frame frame = draw(*object);
    clear();
    camera->bind(renderer);
    tripod.render(renderer, object);
    frame = read();
    EXPECT_TRUE(shows(frame, int(31.5f + 5 * -1.5f), int(31.5f + 5 * -1), red));
    EXPECT_TRUE(shows(frame, int(31.5f + 5 * -2), int(31.5f + 5 * -0.5f), green));
    // The X axis runs from -2 to -1 at scale 1, so -0.5 is past its tip; at scale 2 it reaches 0
    // and the same spot turns red.
    EXPECT_EQ(at(frame, -0.5f, -1), black);
    tripod.set_scale(2);
    clear();
    tripod.render(renderer, object);
    EXPECT_TRUE(shows(read(), int(31.5f + 5 * -0.5f), int(31.5f + 5 * -1), red)) << "twice as long";
    // The program manager lets go first, as at the library's stop.
    GpuProgramMgr::get().stop(renderer);
    tripod.cleanup(renderer);
    object->release(renderer);
}

class HudDrawing : public GlTest {
protected:
    // Runs before the GlTest part is torn down, so the renderer can still be used. The test below
    // has already called cleanup() by then, so a second call must do no harm.
    ~HudDrawing() override { hud.cleanup(renderer); }
    aux::Hud hud;
    TempDir dir;
};

TEST_F(HudDrawing, TheTextureFillsItsRectangleOnTopAndTheStatesAreReset) {
    hud.render(renderer, 8, 8, 32, 32, false, RENDERER_BLEND_FACTOR(0), RENDERER_BLEND_FACTOR(0));
    // Blending is switched on by hand because a completed render leaves it off, as checked further
    // down. Finding it still on shows that the null texture ended the call before the state was
    // touched.
    glEnable(GL_BLEND);
    hud.render(renderer, nullptr, 8, 8, 32, 32, false, RENDERER_BLEND_FACTOR(0), RENDERER_BLEND_FACTOR(0));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "no texture: no state changes";
    EXPECT_EQ(read().count_other_than(black), 0);

    // The 4 by 4 picture is stretched over 32 by 32 pixels, 8 to a picture pixel. With the file's
    // top row at the bottom, green covers y from 8 to 23 and red y from 24 to 39, so 12 is green,
    // 34 is red and 44 is outside.
    Picture picture = solid(red);
    for (int i = 0; i < 8; ++i) picture.pixels[size_t(i)] = green; // the top two rows of the file
    // The failed load comes first, so the next one also shows that a missing file leaves the HUD
    // able to load another.
    EXPECT_FALSE(hud.init_texture(renderer, dir.path("absent.bmp").c_str()));
    ASSERT_TRUE(hud.init_texture(renderer, dir.write("hud.bmp", encode_bmp(picture)).c_str()));
    hud.render(renderer, 8, 8, 32, 32, true, RENDERER_BLEND_FACTOR(1), RENDERER_BLEND_FACTOR(0));
    const Frame frame = read();
    EXPECT_EQ(frame.pixel(24, 12), green) << "the file's top row at the bottom";
    EXPECT_EQ(frame.pixel(24, 34), red);
    EXPECT_EQ(frame.pixel(24, 44), black) << "nothing outside the rectangle";
    EXPECT_EQ(frame.pixel(4, 24), black);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    int viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width);
    renderer->gpu_program_unbind();
    TextureMgr::get().stop(renderer);
    GpuProgramMgr::get().stop(renderer);
    // The managers have dropped their references by now, so this must release what the HUD itself
    // still holds and null its pointer.
    hud.cleanup(renderer);
    EXPECT_EQ(hud.get_texture(), nullptr);
}

class SkyboxDrawing : public GlTest {
protected:
    // The sky box and the camera are made by their member initialisers before this body runs.
    // add_ref() takes the fixture's own reference, which the destructor gives back.
    SkyboxDrawing() {
        sky->add_ref();
        // The host's choice, by the context: GLSL 1.20 is all that an OpenGL 2 context has.
        sky->set_use_gl2_vertex_array_state(context_is(gl_2_1));
        camera->add_ref();
        camera->set_viewport(0, 0, width, height);
        // A 90 degree view in a square window takes in exactly one cube face from the middle, so a
        // corner pixel shows the same colour as the centre.
        camera->build_projection_persp(90, 1, 0.1f, 100);
        // The index is the cube map's face order +X, -X, +Y, -Y, +Z, -Z, so blue stands for +Y and
        // magenta for -Z.
        const Rgb colors[6] = {red, green, blue, yellow, cyan, magenta};
        for (int face = 0; face < 6; ++face)
            files[size_t(face)] =
                dir.write("face" + std::to_string(face) + ".bmp", encode_bmp(solid(colors[face])));
    }
    // The program is unbound before the sky box that uses it is released. The pointer is null when
    // a test has given the reference back itself.
    ~SkyboxDrawing() override {
        renderer->gpu_program_unbind();
        if (sky) sky->release(renderer);
        camera->release(renderer);
    }

    // The names point into the files member, so a test changes a face by replacing that string
    // before the call.
    bool load() {
        const char* names[6];
        for (size_t i = 0; i < 6; ++i) names[i] = files[i].c_str();
        return sky->load_all_faces_from_files(renderer, names, PF_RGB_U8);
    }

    // The camera stands at the origin, so the target point equals the direction. Looking along Y,
    // an up vector of Y would be parallel to the view and give no sideways axis, so -Z is used
    // there.
    Frame look(const vec4& direction) {
        clear();
        camera->set_up(direction.y != 0 ? vec4(0, 0, -1, 0) : vec4(0, 1, 0, 0));
        camera->set_position(vec4(0, 0, 0, 1));
        camera->set_lookat(direction);
        camera->bind(renderer);
        sky->render(renderer);
        return read();
    }

    Skybox* sky = new Skybox;
    Camera* camera = new Camera;
    TempDir dir;
    std::array<std::string, 6> files;
};

TEST_F(SkyboxDrawing, EachDirectionShowsItsFaceWithEitherProgram) {
    EXPECT_EQ(look(vec4(0, 0, -1, 1)).count_other_than(black), 0) << "no cube map, nothing drawn";
    ASSERT_TRUE(load());
    // Collects the states that this context can run; one that offers both pipelines is tested with
    // both in turn.
    std::vector<bool> gl2_states;
    if (context_is(fixed_pipeline)) gl2_states.push_back(true);
    if (context_is(modern)) gl2_states.push_back(false);
    for (bool gl2 : gl2_states) {
        SCOPED_TRACE(gl2 ? "GLSL 1.20" : "GLSL 1.50");
        // With the program set to null, the render in look() has to supply one for the chosen
        // state, which the non-null check after the views confirms.
        sky->set_cubemap_gpu_program(nullptr);
        sky->set_use_gl2_vertex_array_state(gl2);
        const std::pair<vec4, Rgb> views[] = {
            {{1, 0, 0, 1}, green}, // x is mirrored: looking along +X shows the -X face
            {{-1, 0, 0, 1}, red},  {{0, 1, 0, 1}, blue},     {{0, -1, 0, 1}, yellow},
            {{0, 0, 1, 1}, cyan},  {{0, 0, -1, 1}, magenta},
        };
        for (const auto& [direction, color] : views) {
            const Frame frame = look(direction);
            EXPECT_EQ(frame.center(), color) << direction.x << " " << direction.y << " " << direction.z;
            EXPECT_EQ(frame.pixel(1, 1), color) << "the whole window";
        }
        ASSERT_NE(sky->get_cubemap_gpu_program(), nullptr);
        EXPECT_TRUE(sky->get_cubemap_gpu_program()->is_valid())
            << sky->get_cubemap_gpu_program()->get_shader_error_messages();
    }
}

TEST_F(SkyboxDrawing, AProgramGivenTwiceIsKeptAndAMissingFaceKeepsTheSky) {
    ASSERT_TRUE(load());
    look(vec4(0, 0, -1, 1));
    GpuProgram* program = sky->get_cubemap_gpu_program();
    ASSERT_NE(program, nullptr);
    // Once the manager has let go, the sky box holds the only reference.
    renderer->gpu_program_unbind();
    GpuProgramMgr::get().stop(renderer);
    ASSERT_EQ(program->get_ref(), 1);
    // With one reference left, releasing the old program before taking the new one would bring the
    // count from 1 to 0 and destroy the very program being set.
    sky->set_cubemap_gpu_program(program);
    EXPECT_EQ(program->get_ref(), 1) << "still held, not freed first";
    EXPECT_EQ(look(vec4(0, 0, -1, 1)).center(), magenta);

    Texture* held = sky->get_cubemap();
    // One missing file of the six must fail the whole load: the old cube map stays in place, and
    // it is the one texture the manager still lists.
    files[3] = dir.path("absent.bmp");
    EXPECT_FALSE(load());
    EXPECT_EQ(sky->get_cubemap(), held);
    EXPECT_EQ(look(vec4(0, 0, -1, 1)).center(), magenta) << "the sky is kept";
    EXPECT_EQ(TextureMgr::get().get_num_resources(), 1u) << "nothing half-read is left behind";
}

TEST_F(SkyboxDrawing, ReleasedAfterTheManagersStopNothingIsLeft) {
    ASSERT_TRUE(load());
    look(vec4(0, 0, -1, 1));
    // The GL name is copied as a number, since the texture object that holds it is gone when
    // glIsTexture() is asked again.
    const u32 texture = sky->get_cubemap()->get_data_ptr()->gl_texture_id;
    ASSERT_TRUE(glIsTexture(texture));
    renderer->gpu_program_unbind();
    TextureMgr::get().stop(renderer);
    GpuProgramMgr::get().stop(renderer);
    auto* parent = new Object;
    parent->add_ref();
    // The parent takes its own hold before the fixture gives up its reference, so the parent's
    // release is what ends the sky box. The member is then nulled to keep the fixture's destructor
    // from releasing it a second time.
    parent->add_child(sky);
    sky->release(renderer);
    sky = nullptr;
    parent->release(renderer);
    EXPECT_FALSE(glIsTexture(texture));

    // A sky box that has loaded and drawn nothing must also survive its release, with no texture
    // or program to give back.
    auto* unused = new Skybox;
    unused->add_ref();
    unused->release(renderer);
}

} // namespace
} // namespace omrin::test
