/*
 * Exercises small free functions of the library: aligned arrays, path splitting, conversions and
 * zip extraction. Several checks start from a marker value, so that an untouched output can be
 * told from one written as empty or null. The zip tests go mostly through the fixture's extract(),
 * which builds an archive on disk, reads one entry back and turns the outcome into a string, with
 * "(null)" for failure.
 */
#include "support/temp_dir.h"
#include "support/zip_files.h"

#include <omrin/core/aligned.h>
#include <omrin/core/path.h>
#include <omrin/core/zip.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/kernel/kernel.h>
#include <omrin/renderer/pixel_format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace omrin::test {
namespace {

TEST(AlignedArrays, StartOnTheBoundaryWithDefaultElements) {
    unsigned char* raw = nullptr;
    vec4* elements = AlignedNew_vec4(3, 16, &raw);
    ASSERT_NE(elements, nullptr);
    // The elements start 0 to 15 bytes into the raw block. The raw pointer has to be kept beside
    // the array, because the delete call needs both.
    const auto address = reinterpret_cast<std::uintptr_t>(elements);
    EXPECT_EQ(address % 16, 0u);
    EXPECT_GE(address, reinterpret_cast<std::uintptr_t>(raw));
    EXPECT_LT(address, reinterpret_cast<std::uintptr_t>(raw) + 16);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elements[i], vec4(0, 0, 0, 1));
    AlignedDelete_vec4(&elements, 3, &raw);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(raw, nullptr);

    // A count of 0 still yields a block that has to be given back. The raw variable can be used
    // again since the delete call before has nulled it.
    u32* none = AlignedNew_u32(0, 64, &raw);
    ASSERT_NE(none, nullptr) << "even no elements get an aligned block";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(none) % 64, 0u);
    AlignedDelete_u32(&none, 0, &raw);
    EXPECT_EQ(raw, nullptr);

    vec3* three = AlignedNew_vec3(5, 32, &raw);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three[4], vec3(0, 0, 0));
    AlignedDelete_vec3(&three, 5, &raw);
    EXPECT_EQ(three, nullptr);
}

TEST(AlignedArrays, ACountTooLargeForMemoryGivesNullNotAShortBlock) {
    // The pointer starts as a bogus non-null address, so finding null after the failed call proves
    // that the call wrote it.
    unsigned char* raw = reinterpret_cast<unsigned char*>(1);
    // Dividing first keeps this sum itself in range. It is the later multiplication by
    // sizeof(vec4) that passes the largest size_t and, unchecked, would wrap to a small block.
    const size_t overflowing = std::numeric_limits<size_t>::max() / sizeof(vec4) + 2;
    EXPECT_EQ(AlignedNew_vec4(overflowing, 16, &raw), nullptr);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(AlignedNew_u32(std::numeric_limits<size_t>::max(), 16, &raw), nullptr);
    EXPECT_EQ(AlignedNew_u32(4, 12, &raw), nullptr) << "12 is no power of two";
}

TEST(Paths, SplitAfterTheLastSeparator) {
    struct Case {
        const char* path;
        bool result;
        const char* dir;
        const char* name;
    };
    // Both kinds of slash separate, and the last one of either kind decides. Without a separator
    // the result is false, yet a null path gives true; both leave the buffers alone.
    for (const Case& c : {Case{"data/models/a.obj", true, "data/models/", "a.obj"},
                          Case{"c:\\maps/deep\\b.3ds", true, "c:\\maps/deep\\", "b.3ds"},
                          Case{"folder/", true, "folder/", ""}, Case{"a.obj", false, "-", "-"},
                          Case{"", false, "-", "-"}, Case{nullptr, true, "-", "-"}}) {
        // The dash tells an unwritten buffer from an empty result, such as the name of "folder/".
        char dir[32] = "-", name[32] = "-";
        EXPECT_EQ(ExtractFilenameFromPath(c.path, dir, sizeof dir, name, sizeof name), c.result) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
}

TEST(Paths, AreCutToTheirBuffers) {
    char dir[5] = "-", name[3] = "-";
    // The directory "abcd/" has 5 characters and would need 6 bytes with its terminator, so it is
    // left out whole, whereas the name is cut to 2 characters. Below, "abc/" and its terminator
    // fill the 5 bytes exactly.
    EXPECT_TRUE(ExtractFilenameFromPath("abcd/file", dir, sizeof dir, name, sizeof name));
    EXPECT_STREQ(dir, "-") << "a directory as long as its buffer is left out";
    EXPECT_STREQ(name, "fi");
    EXPECT_TRUE(ExtractFilenameFromPath("abc/file", dir, sizeof dir, nullptr, 0));
    EXPECT_STREQ(dir, "abc/");
}

TEST(Conversions, KeepKnownValuesAndNameTheStages) {
    // The loop overshoots the valid 1 to 12 at both ends, and the values outside fall back to
    // format 0.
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
    for (int stage = 0; stage < 7; ++stage) {
        EXPECT_STREQ(Shader_Type_To_String(GPU_SHADER_TYPE(stage), true), names[stage][0]);
        EXPECT_STREQ(Shader_Type_To_String(GPU_SHADER_TYPE(stage), false), names[stage][1]);
    }
    EXPECT_TRUE(Is64BitApp());
}

class Zips : public testing::Test {
protected:
    // Each call overwrites test.zip with just the given entries. Without a size the length of the
    // data is unknown here, so the string is empty but still differs from "(null)". The data is
    // copied before ZipFree() takes it back.
    std::string extract(const std::vector<ZipEntry>& entries, const char* name, size_t* size = nullptr) {
        const std::string file = dir.write("test.zip", zip_archive(entries));
        unsigned char* data = ZipExtractFile(file.c_str(), name, size);
        if (!data) return "(null)";
        std::string content(reinterpret_cast<char*>(data), size ? *size : 0);
        EXPECT_TRUE(ZipFree(data));
        return content;
    }

    TempDir dir;
};

TEST_F(Zips, ExtractAWholeEntryFoundInAnyLetterCase) {
    // The third field deflates the entry, so both stored and compressed data are read. The empty
    // entry must give a non-null block with a size of 0.
    const std::vector<ZipEntry> entries{
        {"first.txt", "one"}, {"Docs/ReadMe.TXT", "read me, please", true}, {"empty", ""}};
    size_t size = 99;
    EXPECT_EQ(extract(entries, "docs/readme.txt", &size), "read me, please");
    EXPECT_EQ(size, 15u);
    EXPECT_EQ(extract(entries, "FIRST.TXT", &size), "one");
    EXPECT_EQ(extract(entries, "empty", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(extract(entries, "first.txt"), "") << "the size is optional";
}

TEST_F(Zips, MissingArchivesAndEntriesGiveNull) {
    size_t size = 99;
    EXPECT_EQ(extract({{"first.txt", "one"}}, "second.txt", &size), "(null)");
    // The name must match as a whole: "first" does not find "first.txt".
    EXPECT_EQ(extract({{"first.txt", "one"}}, "first", &size), "(null)");
    // A failed extraction leaves the size as the caller set it.
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(ZipExtractFile(dir.path("none.zip").c_str(), "first.txt", &size), nullptr);
    EXPECT_EQ(ZipExtractFile(dir.write("text.zip", "not an archive").c_str(), "first.txt", &size), nullptr);
    EXPECT_EQ(ZipExtractFile(nullptr, "first.txt", &size), nullptr);
    EXPECT_FALSE(ZipFree(nullptr));
}

TEST_F(Zips, ADamagedOrLyingEntryGivesNull) {
    struct Case {
        const char* what;
        ZipEntry entry;
    };
    const std::string text = "twenty bytes of text";
    // The fields after the deflate flag falsify the checksum, the claimed size and the encryption
    // flag. The text is 20 bytes long, so 1 claims 21 and -5 claims 15; a size that is wrong in
    // either direction must be refused, not answered with shortened or padded data.
    for (const Case& c : {Case{"wrong checksum", {"a", text, false, 1}},
                          Case{"wrong checksum, deflated", {"a", text, true, 1}},
                          Case{"claims more than it holds", {"a", text, false, 0, 1}},
                          Case{"claims gigabytes, deflated", {"a", text, true, 0, 0x7fff0000}},
                          Case{"claims less than it holds", {"a", text, true, 0, -5}},
                          Case{"encrypted", {"a", text, false, 0, 0, 1}}}) {
        size_t size = 99;
        EXPECT_EQ(extract({c.entry}, "a", &size), "(null)") << c.what;
        EXPECT_EQ(size, 99u) << c.what;
    }
}

} // namespace
} // namespace omrin::test
