/*
 * Checks how user documents are laid out as text and how a file that can't be used is moved aside
 * instead of being overwritten. The new name is the path without its extension, a word such as
 * corrupt or retired, a number if needed, and the extension again.
 */
#include "platform/user_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

TEST(UserFileTest, DocumentsAreWrittenWithSortedKeysAndOneTabPerLevel) {
    Json document = Json::parse(R"({"b": [1, "x"], "a": {"d": true, "c": 0.5}})");
    EXPECT_EQ(UserFile::document_text(document),
              "{\n\t\"a\": {\n\t\t\"c\": 0.5,\n\t\t\"d\": true\n\t},\n\t\"b\": [\n\t\t1,\n\t\t\"x\"\n\t]\n}");
    // Text that is not UTF-8 cannot come from a parsed file but may come from a caller: it is replaced.
    EXPECT_EQ(UserFile::document_text(Json{{"id", std::string("a\xff")}}), "{\n\t\"id\": \"a\xEF\xBF\xBD\"\n}");
}

TEST(UserFileTest, BaseIsThePathLessItsExtension) {
    EXPECT_EQ(UserFile::base_of("user://save/run.json"), "user://save/run");
    EXPECT_EQ(UserFile::base_of("user://profile"), "user://profile");
    // A dot in a directory name doesn't start an extension, and neither does the dot that begins a
    // file name.
    EXPECT_EQ(UserFile::base_of("/tmp/a.b/profile"), "/tmp/a.b/profile");
    EXPECT_EQ(UserFile::base_of("/tmp/.profile"), "/tmp/.profile");
}

TEST(UserFileTest, FilesAreMovedAsideUnderTheFirstFreeNumber) {
    testing::UserRoot root;
    // Each round writes its own number and moves the file aside: 0 gets the plain name, 1 gets
    // number 2, and 2 gets number 3.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(files::write_atomic("user://profile.json", std::to_string(i)));
        ASSERT_TRUE(UserFile::move_aside("user://profile.json", UserFile::CORRUPT));
    }
    // The names are in text order, where the digits come before the j of json, so the oldest file
    // is last.
    EXPECT_EQ(root.names(),
              (std::vector<std::string>{"profile.corrupt.2.json", "profile.corrupt.3.json", "profile.corrupt.json"}));
    EXPECT_EQ(files::read_text("user://profile.corrupt.json"), "0");
    EXPECT_EQ(files::read_text("user://profile.corrupt.3.json"), "2");
    // The first free number is taken, a gap included; each word counts on its own.
    ASSERT_TRUE(files::remove("user://profile.corrupt.2.json"));
    EXPECT_EQ(UserFile::free_aside_path("user://profile.json", UserFile::CORRUPT), "user://profile.corrupt.2.json");
    EXPECT_EQ(UserFile::free_aside_path("user://save/run.json", UserFile::RETIRED), "user://save/run.retired.json");

    ASSERT_TRUE(files::write_atomic("user://profile.json", "4"));
    // Only the rename is replaced, by one that fails. The move must then report no path and leave
    // the profile with its content.
    testing::FileOperationsOverride failing(
        {.rename = [](const FileOperations::Path&, const FileOperations::Path&) { return false; }});
    EXPECT_EQ(UserFile::move_aside("user://profile.json", UserFile::CORRUPT), std::nullopt);
    EXPECT_EQ(files::read_text("user://profile.json"), "4");
}

}  // namespace
}  // namespace quennor
