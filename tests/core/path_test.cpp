/*
 * Checks that ExtractFilenameFromPath splits a path right after its last slash or backslash, and
 * that both parts respect the sizes of their buffers.
 */
#include <omrin/core/path.h>

#include <gtest/gtest.h>

namespace omrin::test {
namespace {

TEST(Paths, SplitAfterTheLastSeparator) {
    struct Case {
        const char* path;
        bool result;
        const char* dir;
        const char* name;
    };
    for (const Case& c : {Case{"data/models/a.obj", true, "data/models/", "a.obj"},
                          Case{"c:\\maps/deep\\b.3ds", true, "c:\\maps/deep\\", "b.3ds"},
                          Case{"folder/", true, "folder/", ""}, Case{"a.obj", false, "-", "-"},
                          Case{"", false, "-", "-"}, Case{nullptr, true, "-", "-"}}) {
        // The dash shows whether a buffer was written. Without a separator the call fails and
        // writes neither, while a null path counts as success and also writes neither.
        char dir[32] = "-", name[32] = "-";
        EXPECT_EQ(ExtractFilenameFromPath(c.path, dir, sizeof dir, name, sizeof name), c.result) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
}

TEST(Paths, AreCutToTheirBuffers) {
    // "abcd/" has five characters and needs six with its terminator, so it is dropped whole,
    // whereas the name is shortened to two characters.
    char dir[5] = "-", name[3] = "-";
    EXPECT_TRUE(ExtractFilenameFromPath("abcd/file", dir, sizeof dir, name, sizeof name));
    EXPECT_STREQ(dir, "-") << "a directory as long as its buffer is left out";
    EXPECT_STREQ(name, "fi");
    EXPECT_TRUE(ExtractFilenameFromPath("abc/file", dir, sizeof dir, nullptr, 0));
    EXPECT_STREQ(dir, "abc/");
}

} // namespace
} // namespace omrin::test
