/*
 * Extracts entries from small archives that the tests write into a temporary directory, and checks
 * both the content and the reported size. The fixture's helper does the round trip: it writes the
 * archive, extracts one entry, copies it and frees the buffer. Sizes start at 99, so a test can
 * see whether a call wrote to them.
 */
#include "support/temp_dir.h"
#include "support/zip_files.h"

#include <omrin/core/zip.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omrin::test {
namespace {

class Zips : public testing::Test {
protected:
    // Gives "(null)" when nothing was extracted, which keeps a failure apart from an empty entry.
    // Without a size the length is unknown, so the content comes back as "".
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
    const std::vector<ZipEntry> entries{
        {"first.txt", "one"}, {"Docs/ReadMe.TXT", "read me, please", true}, {"empty", ""}};
    size_t size = 99;
    EXPECT_EQ(extract(entries, "docs/readme.txt", &size), "read me, please");
    EXPECT_EQ(size, 15u);
    EXPECT_EQ(extract(entries, "FIRST.TXT", &size), "one");
    // An empty entry is found all the same: the buffer is not null and the size is 0.
    EXPECT_EQ(extract(entries, "empty", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(extract(entries, "first.txt"), "") << "the size is optional";
}

TEST_F(Zips, MissingArchivesAndEntriesGiveNull) {
    size_t size = 99;
    EXPECT_EQ(extract({{"first.txt", "one"}}, "second.txt", &size), "(null)");
    // A name must match as a whole; the part before the extension is not enough.
    EXPECT_EQ(extract({{"first.txt", "one"}}, "first", &size), "(null)");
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
    // The text has 20 bytes, so a claim of 1 more means 21 and one of 5 less means 15. Each case
    // must fail and leave the size alone.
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
