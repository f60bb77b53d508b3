/*
 * Drives the plug-in manager and the kernel's calls around it, first with real libraries from a
 * folder and then with probes made inside the process. A loaded plug-in is listed with one
 * reference held by the manager; unloading takes it off the list and destroys it only when no
 * reference is left. Kernel and manager are shared by the whole process, so the fixture resets the
 * search path and the current plug-in directory, and counts are compared with what was already
 * listed. Many outcomes are read from the log that the base fixture captures.
 */
#include "support/library_test.h"

#include <omrin/core/plugin_interfaces.h>
#include <omrin/core/plugin_mgr.h>
#include <omrin/gpu/texture_mgr.h>

#include <filesystem>
#include <string>

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The test plug-ins lie in plugins/ beside the test program, which runs in its own folder.
std::string absolute_plugin_dir() {
    // Ends in a slash because file names are appended to it directly. The generic form uses
    // forward slashes, so the result can be compared with the reported file name.
    return std::filesystem::current_path().generic_string() + "/plugins/";
}

class PluginLibraries : public LibraryTest {
protected:
    // The manager keeps the directory of the last search, and loads relative names from within it.
    PluginLibraries() { manager.set_current_plugin_dir(nullptr); }
    ~PluginLibraries() override { kernel.plugin_search_path_clear(); }

    Kernel& kernel = *Kernel::get();
    PluginMgr& manager = *PluginMgr::get();
    // Counted anew for each test, since plug-ins may already be listed. It must stay below
    // manager, which has to be bound first.
    const size_t built_in = manager.get_num_plugins();
};

TEST_F(PluginLibraries, LoadThroughTheSearchPathFromARelativeOrAbsoluteDirectory) {
    for (const std::string& directory : {std::string("plugins/"), absolute_plugin_dir()}) {
        SCOPED_TRACE(directory);
        const std::filesystem::path working_directory = std::filesystem::current_path();
        // A directory that does not exist comes first, so the search has to go on to the next
        // entry instead of giving up.
        kernel.plugin_search_path_add_dir("no such folder/");
        kernel.plugin_search_path_add_dir(directory.c_str());

        // The last argument switches the search path on, so a bare file name is enough.
        Plugin* plugin = kernel.load_plugin("video_plugin.dll", false, true);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(std::filesystem::current_path(), working_directory) << "the current directory is restored";
        EXPECT_STREQ(plugin->get_full_filename(), (directory + "video_plugin.dll").c_str());
        EXPECT_STREQ(plugin->get_name(), "GreyVideo");
        EXPECT_EQ(plugin->get_version_minor(), 2);
        EXPECT_FALSE(plugin->get_core_plugin_state());
        EXPECT_NE(plugin->get_dynlib_handle(), nullptr);
        EXPECT_EQ(manager.get_num_plugins(), built_in + 1);
        EXPECT_TRUE(log.has("GreyVideo: Plays one grey frame. By the tests"));

        // The host reaches the plug-in's own operations through its kind.
        auto* video = dynamic_cast<SimpleVideo*>(plugin);
        ASSERT_NE(video, nullptr);
        // There is no frame before a clip has been opened, so the pointer is null until then.
        EXPECT_EQ(video->get_frame_pixels(), nullptr);
        ASSERT_TRUE(video->open("clip.avi"));
        EXPECT_EQ(video->get_frame_pixels()[0], 128);

        // Each step runs over every listed plug-in, and the order matters: initialise before
        // start, stop before terminate.
        EXPECT_TRUE(kernel.initialize_all_plugins());
        EXPECT_TRUE(kernel.start_all_plugins());
        EXPECT_TRUE(plugin->is_started());
        EXPECT_TRUE(kernel.stop_all_plugins());
        EXPECT_TRUE(kernel.terminate_all_plugins());
        EXPECT_FALSE(plugin->is_initialized());

        // The id is saved now because the plug-in is destroyed by the unloading below, yet the log
        // line is checked with it afterwards.
        const int id = plugin->get_id();
        log.clear();
        // The result is the number of references left, so 0 means that the plug-in is gone.
        EXPECT_EQ(kernel.unload_plugin(plugin), 0);
        EXPECT_EQ(manager.get_num_plugins(), built_in);
        EXPECT_TRUE(log.has("plugin GreyVideo (" + std::to_string(id) + ") unloaded."));
        // Without this the second round could still find the library through the first round's
        // directory, and the file name check would fail.
        kernel.plugin_search_path_clear();
    }
}

TEST_F(PluginLibraries, LoadDirectlyByTheirPath) {
    const std::string file = absolute_plugin_dir() + "video_plugin.dll";
    Plugin* plugin = kernel.load_plugin(file.c_str(), false, false);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_full_filename(), file.c_str());
    EXPECT_TRUE(log.has("omrin::Kernel::load_plugin() - Plugin (GreyVideo::" +
                        std::to_string(plugin->get_id()) + ") loaded ok. Plugin filename: " + file));
}

TEST_F(PluginLibraries, ThatCannotBeUsedGiveMinusOneAndSayWhy) {
    struct Case {
        const char* file;
        LOG_LEVEL level;
        const char* line;
    };
    for (const Case& bad : {
             Case{"plugins/missing.dll", LOG_LEVEL_WARNING, "omrin PluginMgr - unable to load plugin: "},
             Case{"plugins/no_entry_plugin.dll", LOG_LEVEL_ERROR,
                  "omrin PluginMgr - unable to call the creation function of plugin: "},
             Case{"plugins/null_plugin.dll", LOG_LEVEL_ERROR,
                  "omrin PluginMgr - plugin creation failed for plugin: "},
         }) {
        // The lines of a level are compared as a whole list, so entries from the previous case
        // must go first.
        log.clear();
        // A missing file is only a warning, while a library that lacks the creation function or
        // returns nothing from it is an error. The list stays unchanged in each case, and the
        // kernel turns the -1 into a null pointer.
        EXPECT_EQ(manager.load_plugin(bad.file, false), -1) << bad.file;
        EXPECT_THAT(log.lines(bad.level), ElementsAre(std::string(bad.line) + bad.file));
        EXPECT_EQ(manager.get_num_plugins(), built_in);

        EXPECT_EQ(kernel.load_plugin(bad.file, false, false), nullptr);
        EXPECT_TRUE(log.has(std::string("omrin::Kernel - Plugin (") + bad.file + ") not loaded."));
    }
    EXPECT_EQ(manager.load_plugin(nullptr, false), -1);
    EXPECT_EQ(kernel.load_plugin(nullptr, false, false), nullptr);
}

TEST_F(PluginLibraries, TheSameFileGivesTheSamePluginUnlessForced) {
    const int first = manager.load_plugin("plugins/video_plugin.dll", false);
    ASSERT_GT(first, 0);
    EXPECT_EQ(manager.load_plugin("plugins/video_plugin.dll", false), first);
    EXPECT_EQ(manager.get_num_plugins(), built_in + 1);

    // The flag forces a second plug-in from the same file, with an id of its own.
    const int second = manager.load_plugin("plugins/video_plugin.dll", true);
    EXPECT_GT(second, first);
    EXPECT_EQ(manager.get_num_plugins(), built_in + 2);
    EXPECT_EQ(manager.unload_plugin(first), 0);
    EXPECT_NE(manager.get_plugin(second), nullptr) << "the library stays for the second plug-in";
    // Calls into the library after the first plug-in has gone. If unloading had closed the shared
    // library, this code would no longer be mapped.
    EXPECT_TRUE(dynamic_cast<SimpleVideo*>(manager.get_plugin(second))->open("clip.avi"));
}

TEST_F(PluginLibraries, StillReferencedSurviveUnloadingAndGoAtTheirLastRelease) {
    Plugin* plugin = manager.get_plugin(manager.load_plugin("plugins/video_plugin.dll", false));
    ASSERT_NE(plugin, nullptr);
    // The count is now 2, one for the manager's list and one for the test. Unloading gives back
    // the first and returns the 1 that is left, so the test's own release has to destroy the
    // plug-in.
    plugin->add_ref();
    const std::string id = std::to_string(plugin->get_id());
    EXPECT_EQ(manager.unload_plugin(plugin), 1);
    EXPECT_TRUE(log.has("plugin GreyVideo (" + id + ") not unloaded: still referenced (1)."));
    EXPECT_EQ(manager.get_plugin(plugin->get_id()), nullptr) << "no longer listed";
    EXPECT_EQ(plugin->release(), 0);
}

TEST_F(PluginLibraries, UnloadingAllSaysWhichStayReferenced) {
    Plugin* plugin = manager.get_plugin(manager.load_plugin("plugins/video_plugin.dll", false));
    ASSERT_NE(plugin, nullptr);
    plugin->add_ref();
    // Or the texture manager would still hold the built-in codec, and never give it back.
    TextureMgr::get().unregister_all_image_codec_plugins();
    // The result counts the plug-ins taken off the list, including the one that is still
    // referenced, and not those that were destroyed.
    EXPECT_EQ(manager.unload_all_plugins(), int(built_in + 1));
    EXPECT_EQ(manager.get_num_plugins(), 0u);
    // Reading the id after everything was unloaded works only because of the extra reference taken
    // above.
    EXPECT_TRUE(log.has("Plugin GreyVideo (" + std::to_string(plugin->get_id()) +
                        ") not unloaded: still referenced (1)."));
    EXPECT_EQ(plugin->release(), 0);
}

/// A plug-in made inside the process, that says when it is destroyed.
class Probe : public Plugin {
public:
    // The flag is optional and is written from the destructor, so it has to outlive the probe.
    explicit Probe(bool* destroyed = nullptr, PLUGIN_TYPE type = PLUGIN_TYPE_LOADER_3D)
        : destroyed_(destroyed) {
        set_name("probe");
        set_type(type);
    }
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_;
};

class Plugins : public LibraryTest {};

TEST_F(Plugins, EachLifeCycleStepIsLoggedOnlyWhenItChangesSomething) {
    // Lives on the stack, so it must not be released: at a count of 0 that would destroy it a
    // second time.
    Probe probe;
    const std::string id = std::to_string(probe.get_id());
    // Ending or stopping a plug-in that was not initialised succeeds without a log line, and so
    // does the second initialize(). Seven calls therefore leave only four lines.
    EXPECT_TRUE(probe.terminate());
    EXPECT_TRUE(probe.stop());
    EXPECT_TRUE(probe.initialize());
    EXPECT_TRUE(probe.initialize());
    EXPECT_TRUE(probe.start());
    EXPECT_TRUE(probe.stop());
    EXPECT_TRUE(probe.terminate());
    EXPECT_THAT(log.lines(LOG_LEVEL_DEBUG),
                ElementsAre("plugin probe (id=" + id + ") - initialize()",
                            "plugin probe (id=" + id + ") - start()", "plugin probe (id=" + id + ") - stop()",
                            "plugin probe (id=" + id + ") - terminate()"));
}

TEST_F(Plugins, LogLinesCarryTheNameAndAreCutAt4095Characters) {
    Probe probe;
    probe.tracef("%s", "info");
    probe.tracef_warning("%d", 2);
    // The limit applies to the formatted message: 4095 of the 5000 characters remain, and the
    // "[probe] " in front comes on top of that. A null format, as in the next call, logs nothing.
    probe.tracef_error("%s", std::string(5000, 'e').c_str());
    probe.tracef_debug(nullptr);
    EXPECT_EQ(log.lines(LOG_LEVEL_INFO), std::vector<std::string>{"[probe] info"});
    EXPECT_EQ(log.lines(LOG_LEVEL_WARNING), std::vector<std::string>{"[probe] 2"});
    EXPECT_EQ(log.lines(LOG_LEVEL_ERROR), std::vector<std::string>{"[probe] " + std::string(4095, 'e')});
    EXPECT_THAT(log.lines(LOG_LEVEL_DEBUG), IsEmpty());
}

TEST_F(Plugins, ReleaseCountsDownAndDestroysAtZero) {
    bool destroyed = false;
    auto* probe = new Probe(&destroyed);
    // The count is still 0 here and must not drop below it, or the two add_ref() calls that follow
    // would not bring it to 2.
    probe->dec_ref();
    EXPECT_EQ(probe->get_ref(), 0) << "counts stop at 0";
    probe->add_ref();
    probe->add_ref();
    EXPECT_EQ(probe->release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->release(), 0);
    EXPECT_TRUE(destroyed);

    destroyed = false;
    EXPECT_EQ((new Probe(&destroyed))->release(), 0) << "a plug-in that nobody holds goes at once";
    EXPECT_TRUE(destroyed);
}

TEST_F(Plugins, AreFoundByIndexIdAndKind) {
    auto* first = new Probe();
    auto* second = new Probe();
    auto* codec = new Probe(nullptr, PLUGIN_TYPE_IMAGE_CODEC);
    PluginMgr& manager = *PluginMgr::get();
    // Taken before the insertions, so the new loaders get the zero-based positions loaders and
    // loaders + 1, and loaders + 2 is past the end.
    const size_t loaders = manager.get_num_plugins_by_type(PLUGIN_TYPE_LOADER_3D);
    EXPECT_FALSE(manager.insert_plugin(nullptr));
    for (Plugin* plugin :
         {static_cast<Plugin*>(first), static_cast<Plugin*>(second), static_cast<Plugin*>(codec)})
        EXPECT_TRUE(manager.insert_plugin(plugin));

    EXPECT_EQ(first->get_ref(), 1);
    EXPECT_EQ(manager.get_plugin(second->get_id()), second);
    EXPECT_EQ(manager.get_plugin_by_index(manager.get_num_plugins() - 1), codec);
    EXPECT_EQ(manager.get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, loaders + 1), second);
    EXPECT_EQ(manager.get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, loaders + 2), nullptr);

    EXPECT_EQ(manager.remove_plugin(nullptr), -1);
    // Removal gives 1 when the plug-in was listed, 0 when it was not and -1 for null. It does not
    // destroy, so the codec is left with a count of 0 and needs the release below.
    EXPECT_EQ(manager.remove_plugin(codec), 1);
    EXPECT_EQ(manager.remove_plugin(codec), 0);
    EXPECT_EQ(codec->get_ref(), 0) << "removal gives the list's reference back without destroying";
    EXPECT_EQ(codec->release(), 0);

    // Loaders that were listed before this test are unloaded too, which is why the result is
    // compared with loaders + 2.
    EXPECT_EQ(manager.unload_plugins_by_type(PLUGIN_TYPE_LOADER_3D), int(loaders + 2));
    EXPECT_EQ(manager.get_num_plugins_by_type(PLUGIN_TYPE_LOADER_3D), 0u);
}

TEST_F(Plugins, TextFieldsAreCutToTheirBuffers) {
    class Described : public Plugin {
    public:
        Described() {
            set_name(std::string(200, 'n').c_str());
            set_description(std::string(300, 'd').c_str());
            set_author(nullptr);
            set_full_filename(std::string(1100, 'f').c_str());
        }
    } plugin;
    // Each buffer keeps one place for the terminator: 200 characters are cut to 127, 300 to 255
    // and 1100 to 1023. A null text becomes an empty one.
    EXPECT_EQ(std::string(plugin.get_name()), std::string(127, 'n'));
    EXPECT_EQ(std::string(plugin.get_description()), std::string(255, 'd'));
    EXPECT_STREQ(plugin.get_author(), "");
    EXPECT_EQ(std::string(plugin.get_full_filename()), std::string(1023, 'f'));
    EXPECT_TRUE(plugin.check_thread());
    // This plug-in was not loaded from a library, so there is no creation function to call, and
    // the request to destroy an instance is refused as well.
    EXPECT_EQ(plugin.create_instance(), nullptr) << "no library to make one";
    EXPECT_FALSE(plugin.kill_instance(&plugin));
}

} // namespace
} // namespace omrin::test
