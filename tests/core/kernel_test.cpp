/*
 * Takes the kernel through start, stop and restart, and checks what it logs, which plug-ins it
 * holds and how its plug-in calls count references. The kernel, the plug-in manager and the
 * default log are shared by the whole process, so KernelLife stops the library after a test,
 * whatever was left running. The life-cycle test notes the plug-ins while the library runs, stops
 * it, and then compares the log file and the callback's lines with the text those plug-ins should
 * have caused.
 */
#include "support/library_test.h"
#include "support/temp_dir.h"

#include <omrin/core/plugin_mgr.h>
#include <omrin/renderer/renderer.h>

#include <regex>
#include <sstream>

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

/// Leaves the library stopped, however the test ends.
class KernelLife : public testing::Test {
protected:
    // The codec flag lives in the kernel, which outlasts the test, so it is turned back on for the
    // next one. Stopping here, before the members are destroyed, also keeps the log from calling
    // back into callback_lines after its end.
    ~KernelLife() override {
        Kernel::get()->core_plugin_set_loading_state_stb(true);
        core::stop(nullptr);
    }

    // The untyped pointer must be the vector that was given along with the callback. The line is
    // copied into a string, so it need not stay valid after the call.
    static void collect(const char* line, void* lines) {
        static_cast<std::vector<std::string>*>(lines)->push_back(line);
    }

    // getline() yields no empty string after a final line end, so a file of n ended lines gives n
    // strings, which compare directly with those of the callback.
    static std::vector<std::string> split_lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> callback_lines;
};

// The pattern must take a %s and then a %d, in that order. Text past 255 characters is cut.
std::string format(const char* pattern, const char* name, int id) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, name, id);
    return text;
}

// What start-up and shut-down say about each plug-in they create and unload, in list order.
std::vector<std::string> expected_lines(const std::vector<std::pair<std::string, int>>& plugins,
                                        const std::vector<std::string>& descriptions) {
    // For n plug-ins the result has 7n + 4 lines: four for each at start, three for each at stop,
    // and four that belong to no plug-in. Two plug-ins give 18.
    std::vector<std::string> lines{"omrin v0.15.2 (codename: Copperwind) is starting up..."};
    for (size_t i = 0; i < plugins.size(); ++i) {
        // Both lists are read with the same index, so they must have the same length and order.
        const auto& [name, id] = plugins[i];
        lines.push_back(format("Core plugin (%s::%d) loaded ok.", name.c_str(), id));
        lines.push_back(descriptions[i]);
        lines.push_back(format("plugin %s (id=%d) - initialize()", name.c_str(), id));
        lines.push_back(format("plugin %s (id=%d) - start()", name.c_str(), id));
    }
    lines.emplace_back("omrin started up ok.");
    for (const auto& [name, id] : plugins) {
        lines.push_back(format("plugin %s (id=%d) - stop()", name.c_str(), id));
        lines.push_back(format("plugin %s (id=%d) - terminate()", name.c_str(), id));
        lines.push_back(format("plugin %s (%d) unloaded.", name.c_str(), id));
    }
    lines.emplace_back("omrin stopped ok.");
    lines.emplace_back("the host is done");
    return lines;
}

TEST_F(KernelLife, StartStopAndRestartWriteTheirLinesToTheFileAndTheCallback) {
    const TempDir dir;
    const std::string file = dir.path("engine log.txt");
    // Group 1 is the ten-digit line number, group 2 the level mark and group 3 the message, which
    // can then be compared apart from the changing date.
    const std::regex header(R"(\d{4}/\d{1,2}/\d{1,2}@\d\d:\d\d:\d\d\((\d{10})\) (<d>|< >) (.*))");

    // Starting from 0, the first round asks just for an id other than 0; the second compares with
    // the codec of the first.
    int previous_codec = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "restart");
        callback_lines.clear();
        // The kernel's own lines are debug lines: the host raises the threshold before starting it.
        ASSERT_TRUE(core::log_start(file.c_str()));
        core::log_get_default()->set_trace_level_threshold(LOG_LEVEL_DEBUG);
        ASSERT_TRUE(core::start(file.c_str(), true, collect, &callback_lines));
        EXPECT_STREQ(core::get_platform_name(), "Windows");

        std::vector<std::pair<std::string, int>> plugins;
        std::vector<std::string> descriptions;
        // The manager itself outlives the stop, so this reference is used again afterwards to see
        // that the list is empty.
        const PluginMgr& manager = *PluginMgr::get();
        for (size_t i = 0; i < manager.get_num_plugins(); ++i) {
            const Plugin& plugin = *manager.get_plugin_by_index(i);
            EXPECT_TRUE(plugin.get_core_plugin_state() && plugin.is_initialized() && plugin.is_started());
            // Names and ids are copied now, because stop() unloads the plug-ins while their lines
            // are still to be checked.
            plugins.emplace_back(plugin.get_name(), plugin.get_id());
            descriptions.push_back(std::string(plugin.get_name()) + ": " + plugin.get_description() +
                                   ". By " + plugin.get_author());
        }

        ASSERT_FALSE(plugins.empty());
        EXPECT_EQ(plugins.back().first, "stb") << "the image codec comes after the model loaders";
        EXPECT_EQ(manager.get_plugin_by_type(PLUGIN_TYPE_IMAGE_CODEC, 0)->get_id(), plugins.back().second);
        EXPECT_NE(plugins.back().second, previous_codec) << "a restart makes a new codec";
        previous_codec = plugins.back().second;

        ASSERT_TRUE(core::stop("the host is done"));
        EXPECT_EQ(manager.get_num_plugins(), 0u);

        const std::vector<std::string> file_lines = split_lines(dir.read("engine log.txt"));
        EXPECT_EQ(callback_lines, file_lines);
        std::vector<std::string> texts;
        for (size_t i = 0; i < file_lines.size(); ++i) {
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(file_lines[i], parts, header)) << file_lines[i];
            // stoi() reads base 10, so 0000000010 is ten in spite of its leading zeros. Counting
            // from 1 in the second round too shows that the restart began a new log and did not
            // add to the old file.
            EXPECT_EQ(std::stoi(parts[1]), int(i + 1)) << "lines are counted from 1 in a new log";
            EXPECT_EQ(parts[2], i + 1 == file_lines.size() ? "< >" : "<d>") << "the host's message is info";
            texts.push_back(parts[3]);
        }
        EXPECT_THAT(texts, ElementsAreArray(expected_lines(plugins, descriptions)));
    }
}

TEST_F(KernelLife, StartingAgainOnlyReplacesTheCallbackAndTheEnabledState) {
    std::vector<std::string> second_lines;
    // The threshold is left at info, so the kernel's debug lines about starting do not reach
    // callback_lines, which is why it can be expected empty at the end.
    ASSERT_TRUE(core::start(nullptr, true, collect, &callback_lines));
    core::log_get_default()->set_filename(""); // no file for this test
    const size_t plugins = PluginMgr::get()->get_num_plugins();

    ASSERT_TRUE(core::start("ignored.txt", true, collect, &second_lines));
    EXPECT_EQ(PluginMgr::get()->get_num_plugins(), plugins) << "no second start-up";
    EXPECT_STREQ(core::log_get_default()->get_filename(), "");
    core::log_trace("to the second callback");
    // Passing false turns the log off although a callback is still given, so the next line arrives
    // nowhere.
    core::start(nullptr, false, collect, &second_lines);
    core::log_trace("to nobody");

    EXPECT_THAT(callback_lines, IsEmpty());
    ASSERT_EQ(second_lines.size(), 1u);
    EXPECT_THAT(second_lines[0], testing::EndsWith(" < > to the second callback"));
}

TEST_F(KernelLife, StoppingWhatNeverStartedChangesNothing) {
    // With nothing running, stop() still counts as a success, so a host need not keep track of
    // whether it started.
    EXPECT_TRUE(core::stop("nobody hears this"));
    EXPECT_EQ(core::log_get_default(), nullptr);
    EXPECT_TRUE(Kernel::get()->stop());
}

TEST_F(KernelLife, WithoutTheBuiltInCodecTheTextureManagerGetsNone) {
    Kernel::get()->core_plugin_set_loading_state_stb(false);
    ASSERT_TRUE(core::start(nullptr, false));
    EXPECT_EQ(PluginMgr::get()->get_num_plugins_by_type(PLUGIN_TYPE_IMAGE_CODEC), 0u);

    // Each call with the codec on makes and registers one more.
    Kernel::get()->core_plugin_set_loading_state_stb(true);
    EXPECT_TRUE(Kernel::get()->init_texture_mgr_core_image_plugins());
    EXPECT_TRUE(Kernel::get()->init_texture_mgr_core_image_plugins());
    ASSERT_EQ(PluginMgr::get()->get_num_plugins_by_type(PLUGIN_TYPE_IMAGE_CODEC), 2u);
    // The plug-in list holds one reference to the first codec and each of the two calls adds one,
    // because the second call registers it again beside the codec it has just made.
    EXPECT_EQ(PluginMgr::get()->get_plugin_by_type(PLUGIN_TYPE_IMAGE_CODEC, 0)->get_ref(), 1 + 2)
        << "listed once, and registered by both calls";
}

TEST_F(KernelLife, TheVersionAndPlatformAreTheLibrarys) {
    const Kernel& kernel = *Kernel::get();
    EXPECT_EQ(kernel.get_version_major(), 0);
    EXPECT_EQ(kernel.get_version_minor(), 15);
    EXPECT_EQ(kernel.get_version_patch(), 2);
    EXPECT_EQ(kernel.get_version_build(), 0);
    EXPECT_STREQ(core::get_engine_codename(), "Copperwind");
    EXPECT_EQ(core::get_platform_bitness(), 64);
    EXPECT_TRUE(Is64BitApp());
    // Both numbers start at -1, so a sum of 0 shows that they were written; untouched they would
    // give -2. The null third pointer must be accepted.
    int major = -1, minor = -1;
    kernel.get_osx_version(&major, &minor, nullptr);
    EXPECT_EQ(major + minor, 0);
    EXPECT_STREQ(kernel.get_linux_sysname(), "");
}

class Kernels : public LibraryTest {
protected:
    Kernel& kernel = *Kernel::get();
};

TEST_F(Kernels, FindsTheCoreRendererOnlyOnceOneIsMade) {
    // With false the call looks for a renderer and makes none. With true it makes one, and from
    // then on false finds that same object.
    EXPECT_EQ(kernel.load_core_opengl_renderer_plugin(false), nullptr);
    Renderer* renderer = kernel.load_core_opengl_renderer_plugin(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->get_type(), PLUGIN_TYPE_RENDERER);
    EXPECT_TRUE(renderer->get_core_plugin_state());
    EXPECT_FALSE(renderer->is_initialized() || renderer->is_started()) << "the host starts it";
    EXPECT_EQ(kernel.load_core_opengl_renderer_plugin(false), renderer);
    EXPECT_TRUE(log.has(format("Core plugin (%s::%d) loaded ok.", renderer->get_name(), renderer->get_id())));
}

TEST_F(Kernels, UnloadingSaysHowManyReferencesAreLeft) {
    // An unknown id gives -1 and a null plug-in gives 0; otherwise the result is the count of
    // references left. The extra add_ref() below keeps the renderer alive after it has gone from
    // the list, so the holder still has to release it.
    EXPECT_EQ(kernel.unload_plugin(-5), -1);
    EXPECT_EQ(kernel.unload_plugin(nullptr), 0);
    Renderer* renderer = kernel.load_core_opengl_renderer_plugin(true);
    renderer->add_ref();
    EXPECT_EQ(kernel.unload_plugin(renderer->get_id()), 1);
    EXPECT_EQ(kernel.get_plugin(renderer->get_id()), nullptr);
    EXPECT_EQ(renderer->release(), 0);
}

TEST_F(Kernels, NoTargetGivesNoTexture) {
    EXPECT_EQ(kernel.create_color_texture_from_render_target(nullptr, 0), nullptr);
    EXPECT_EQ(kernel.create_depth_texture_from_render_target(nullptr), nullptr);
}

TEST_F(Kernels, TheSearchPathIsWrittenOutCutToTheBuffer) {
    // The full text would be "a/;b/;a/;", as a semicolon follows each directory. Five bytes hold
    // four characters and the terminator, hence "a/;b", cut in the middle of an entry.
    char too_small[5] = "xxxx";
    char roomy[100];
    EXPECT_FALSE(kernel.plugin_search_path_get(nullptr, 10));
    EXPECT_FALSE(kernel.plugin_search_path_get(roomy, 0));
    EXPECT_TRUE(kernel.plugin_search_path_get(roomy, sizeof roomy));
    EXPECT_STREQ(roomy, "");

    EXPECT_FALSE(kernel.plugin_search_path_add_dir(nullptr));
    // The repeated directory is accepted and listed twice, which sets up the removal below.
    for (const char* directory : {"a/", "b/", "a/"})
        EXPECT_TRUE(kernel.plugin_search_path_add_dir(directory));
    EXPECT_TRUE(kernel.plugin_search_path_get(too_small, sizeof too_small));
    EXPECT_STREQ(too_small, "a/;b");

    EXPECT_TRUE(kernel.plugin_search_path_remove_dir("a/"));
    EXPECT_FALSE(kernel.plugin_search_path_remove_dir("c/"));
    EXPECT_FALSE(kernel.plugin_search_path_remove_dir(nullptr));
    EXPECT_TRUE(kernel.plugin_search_path_get(roomy, sizeof roomy));
    EXPECT_STREQ(roomy, "b/;a/;") << "only the first of two equal entries goes";

    EXPECT_TRUE(kernel.plugin_search_path_clear());
    EXPECT_EQ(kernel.load_plugin("video_plugin.dll", false, true), nullptr) << "an empty path finds nothing";
    EXPECT_THAT(log.lines(LOG_LEVEL_WARNING), IsEmpty()) << "and tries nothing";
}

} // namespace
} // namespace omrin::test
