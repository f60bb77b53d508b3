/*
 * Checks, through a stub loader, that passing null leaves a directory as it was.
 */
#include <omrin/loaders/loader_3d.h>

#include <gtest/gtest.h>

namespace omrin::test {
namespace {

// Both loads just fail, because the test needs only the state kept by the base class.
class Loader : public Loader3D {
public:
    bool load_model(Model*, const char*) override { return false; }
    bool load_scene(Scene*, const char*, const char*) override { return false; }
};

TEST(Loader3DDirectories, NullKeepsTheDirectoryOfTheLastLoad) {
    Loader loader;
    loader.set_model_dir("models/");
    loader.set_model_dir(nullptr);
    loader.set_resource_dir(nullptr);
    EXPECT_STREQ(loader.get_model_dir(), "models/");
    // A directory never set reads as an empty string, not as null.
    EXPECT_STREQ(loader.get_resource_dir(), "");
    EXPECT_STREQ(loader.get_loader_name(), "");
}

} // namespace
} // namespace omrin::test
