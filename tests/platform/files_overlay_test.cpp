/*
 * Tests files mounted from one in-memory buffer over a packaged folder on disk. Each overlay entry
 * gives a path, an offset and a length into the buffer. The mount is shared by the whole process,
 * so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/files.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

class FilesOverlayTest : public ::testing::Test {
protected:
    // root is built from dir's path, so dir must stay declared first: members are initialised in
    // declaration order.
    FilesOverlayTest() : root(dir.path()) {
        (void)dir.write("data/cards/a.json", "packaged a");
        (void)dir.write("data/cards/b.json", "packaged b");
    }
    ~FilesOverlayTest() override { (void)files::set_overlay_files(nullptr, {}); }

    testing::TempDir dir;
    testing::PackagedRoot root;
};

TEST_F(FilesOverlayTest, FilesHeldInMemoryShadowPackagedOnesOfTheSamePath) {
    // The 18 bytes divide into "pack a" at 0, "NEW FILE" at 6 and "deep" at 14, matching the
    // entries below.
    auto buffer = std::make_shared<const std::string>("pack aNEW FILEdeep");
    ASSERT_TRUE(files::set_overlay_files(
        buffer, {{"data/cards/a.json", 0, 6}, {"data/cards/new.json", 6, 8}, {"assets/x/y/z.txt", 14, 4}}));
    EXPECT_TRUE(files::has_overlay_files());
    EXPECT_EQ(files::read_text("pkg://data/cards/a.json"), "pack a");
    EXPECT_EQ(files::read_text("pkg://data/./cards/a.json"), "pack a");
    EXPECT_EQ(files::read_text("pkg://data/cards/b.json"), "packaged b");
    EXPECT_EQ(files::read_text("pkg://data/cards/new.json"), "NEW FILE");
    EXPECT_TRUE(files::is_file("pkg://data/cards/new.json"));
    EXPECT_TRUE(files::exists("pkg://assets/x/y/z.txt"));
    // These folders exist on no disk; they follow from the path of the mounted z.txt.
    EXPECT_TRUE(files::is_dir("pkg://assets/x"));
    EXPECT_TRUE(files::is_dir("pkg://assets/x/y"));
    EXPECT_FALSE(files::is_file("pkg://assets/x/y"));
    // a.json is both on disk and in memory but is listed once.
    EXPECT_EQ(files::list_files("pkg://data/cards"), (std::vector<std::string>{"a.json", "b.json", "new.json"}));
    EXPECT_EQ(files::list_dirs("pkg://assets/x"), std::vector<std::string>{"y"});
    // A climbing path reaches nothing, in memory or on disk.
    EXPECT_FALSE(files::read_text("pkg://../data/cards/a.json"));

    // What the disk holds later does not change what is read.
    (void)dir.write("data/cards/a.json", "changed on disk");
    EXPECT_EQ(files::read_text("pkg://data/cards/a.json"), "pack a");

    ASSERT_TRUE(files::set_overlay_files(nullptr, {}));
    EXPECT_FALSE(files::has_overlay_files());
    EXPECT_EQ(files::read_text("pkg://data/cards/a.json"), "changed on disk");
    EXPECT_FALSE(files::exists("pkg://data/cards/new.json"));
}

TEST_F(FilesOverlayTest, AnEntryOutsideItsBufferMountsNothing) {
    auto buffer = std::make_shared<const std::string>("short");
    // The buffer has 5 bytes: the first entry ends exactly at 5 and fits, the second would end at
    // 6. One bad entry refuses the whole set.
    EXPECT_FALSE(files::set_overlay_files(buffer, {{"data/cards/a.json", 0, 5}, {"data/cards/b.json", 3, 3}}));
    EXPECT_FALSE(files::has_overlay_files());
    // Offset 6 lies past the end, so even an empty entry is refused.
    EXPECT_FALSE(files::set_overlay_files(buffer, {{"data/cards/a.json", 6, 0}}));
}

}  // namespace
}  // namespace quennor
