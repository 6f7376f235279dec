#include "platform/files.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/file_operations_override.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _saved_packaged = files::packaged_root();
        _saved_user = files::user_root();
        files::set_packaged_root(_packaged.path());
        files::set_user_root(_user.path());
    }
    void TearDown() override {
        files::set_packaged_root(_saved_packaged);
        files::set_user_root(_saved_user);
        files::set_overlay_root(std::nullopt);
    }

    testing::TempDir _packaged;
    testing::TempDir _user;
    testing::TempDir _overlay;
    std::filesystem::path _saved_packaged;
    std::filesystem::path _saved_user;
};

TEST_F(FilesTest, JoinPutsExactlyOneSeparator) {
    EXPECT_EQ(files::join("pkg://data/cards", "a.json"), "pkg://data/cards/a.json");
    EXPECT_EQ(files::join("pkg://data/cards/", "a.json"), "pkg://data/cards/a.json");
    EXPECT_EQ(files::join("", "a.json"), "a.json");
    EXPECT_EQ(files::file_name("pkg://data/cards/a.json"), "a.json");
    EXPECT_EQ(files::parent("pkg://data/cards/a.json"), "pkg://data/cards");
    EXPECT_EQ(files::without_packaged_prefix("pkg://data/x.json"), "data/x.json");
    EXPECT_EQ(files::without_packaged_prefix("user://x.json"), "user://x.json");
}

TEST_F(FilesTest, PackagedPathsReadFromTheRootAndNeverClimbOut) {
    _packaged.write("data/a.json", "{}");
    EXPECT_TRUE(files::exists("pkg://data/a.json"));
    EXPECT_EQ(files::read_text("pkg://data/a.json"), "{}");
    EXPECT_FALSE(files::exists("pkg://data/../data/a.json"));
    EXPECT_FALSE(files::to_os_path("pkg://../etc/passwd"));
    EXPECT_FALSE(files::to_os_path("user://../x"));
    EXPECT_FALSE(files::write_atomic("pkg://data/a.json", "changed"));
    EXPECT_EQ(files::read_text("pkg://data/a.json"), "{}");
}

TEST_F(FilesTest, OverlayShadowsPackagedFilesAndJoinsListings) {
    _packaged.write("data/cards/a.json", "packaged");
    _packaged.write("data/cards/b.json", "packaged");
    _overlay.write("data/cards/b.json", "overlay");
    _overlay.write("data/cards/c.json", "overlay");
    files::set_overlay_root(_overlay.path());
    EXPECT_EQ(files::read_text("pkg://data/cards/a.json"), "packaged");
    EXPECT_EQ(files::read_text("pkg://data/cards/b.json"), "overlay");
    EXPECT_EQ(files::list_files("pkg://data/cards"), (std::vector<std::string>{"a.json", "b.json", "c.json"}));
    files::set_overlay_root(std::nullopt);
    EXPECT_EQ(files::read_text("pkg://data/cards/b.json"), "packaged");
}

TEST_F(FilesTest, UserFilesAreWrittenAtomicallyRenamedAndRemoved) {
    ASSERT_TRUE(files::write_atomic("user://save/run.json", "one"));
    EXPECT_FALSE(files::exists("user://save/run.json.tmp"));
    ASSERT_TRUE(files::write_atomic("user://save/run.json", "two"));
    EXPECT_EQ(files::read_text("user://save/run.json"), "two");
    EXPECT_TRUE(std::filesystem::exists(_user.path() / "save" / "run.json"));
    ASSERT_TRUE(files::rename("user://save/run.json", "user://save/run.corrupt.json"));
    EXPECT_FALSE(files::exists("user://save/run.json"));
    EXPECT_TRUE(files::remove("user://save/run.corrupt.json"));
    EXPECT_FALSE(files::remove("user://save/run.corrupt.json"));
    EXPECT_EQ(files::list_dirs("user://"), std::vector<std::string>{"save"});
}

TEST_F(FilesTest, AFailingWriteStepIsNamedAndLeavesTheOldFileWhole) {
    using Path = FileOperations::Path;
    struct Case {
        const char* name;
        FileOperations ops;
        WriteError expected;
    };
    std::vector<Case> cases;
    cases.push_back({"folder", {.make_dirs = [](const Path&) { return false; }}, WriteError::CANT_CREATE_FOLDER});
    cases.push_back({"open", {.write_file = [](const Path&, std::string_view) { return WriteError::CANT_OPEN; }},
                     WriteError::CANT_OPEN});
    // A write that fails half way leaves a partial temporary file behind it.
    cases.push_back({"write",
                     {.write_file =
                          [](const Path& path, std::string_view) {
                              (void)FileOperations::standard().write_file(path, "par");
                              return WriteError::CANT_WRITE;
                          }},
                     WriteError::CANT_WRITE});
    cases.push_back({"rename", {.rename = [](const Path&, const Path&) { return false; }}, WriteError::CANT_RENAME});
    for (auto& entry : cases) {
        ASSERT_TRUE(files::write_atomic("user://save/run.json", "old"));
        {
            testing::FileOperationsOverride failing(std::move(entry.ops));
            EXPECT_EQ(files::write_whole("user://save/run.json", "new"), entry.expected) << entry.name;
        }
        EXPECT_EQ(files::read_text("user://save/run.json"), "old") << entry.name;
        EXPECT_FALSE(files::exists("user://save/run.json.tmp")) << entry.name;
    }
    EXPECT_EQ(files::write_whole("user://save/run.json", "new"), WriteError::OK);
    EXPECT_EQ(files::read_text("user://save/run.json"), "new");
    EXPECT_EQ(files::write_whole("pkg://data/a.json", "x"), WriteError::CANT_OPEN);
    EXPECT_EQ(files::write_whole("", "x"), WriteError::CANT_OPEN);
}

TEST_F(FilesTest, AWriteReachesTheDiskBeforeTheRenameAndTheRenameAfter) {
    using Path = FileOperations::Path;
    std::vector<std::string> steps;
    auto name = [&](const Path& path) { return std::filesystem::relative(path, _user.path()).string(); };
    FileOperations standard = FileOperations::standard();
    {
        testing::FileOperationsOverride recording(
            {.write_file =
                 [&](const Path& path, std::string_view text) {
                     steps.push_back("write " + name(path));
                     return standard.write_file(path, text);
                 },
             .rename =
                 [&](const Path& from, const Path& to) {
                     steps.push_back("rename " + name(from) + " " + name(to));
                     return standard.rename(from, to);
                 },
             .sync =
                 [&](const Path& path) {
                     steps.push_back("sync " + name(path));
                     return standard.sync(path);
                 }});
        ASSERT_EQ(files::write_whole("user://save/run.json", "new"), WriteError::OK);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"write save/run.json.tmp", "sync save/run.json.tmp",
                                               "rename save/run.json.tmp save/run.json", "sync save"}));

    // A text the system cannot confirm on the disk never replaces the file; a folder that cannot be synced
    // after the rename leaves the new file in place, so the write succeeded.
    for (bool fail_file : {true, false}) {
        ASSERT_TRUE(files::write_atomic("user://save/run.json", "old"));
        testing::FileOperationsOverride failing({.sync = [&](const Path& path) {
            return !(fail_file ? testing::name_ends_with(path, ".tmp") : path.filename() == "save");
        }});
        EXPECT_EQ(files::write_whole("user://save/run.json", "new"), fail_file ? WriteError::CANT_WRITE : WriteError::OK);
        EXPECT_EQ(files::read_text("user://save/run.json"), fail_file ? "old" : "new");
        EXPECT_FALSE(files::exists("user://save/run.json.tmp"));
    }
}

TEST_F(FilesTest, RenameRemoveAndExistsGoThroughTheInstalledOperations) {
    ASSERT_TRUE(files::write_atomic("user://a.json", "a"));
    testing::FileOperationsOverride failing({.exists = [](const FileOperations::Path&) { return false; },
                                             .rename = [](const FileOperations::Path&,
                                                          const FileOperations::Path&) { return false; },
                                             .remove = [](const FileOperations::Path&) { return false; }});
    EXPECT_FALSE(files::exists("user://a.json"));
    EXPECT_FALSE(files::rename("user://a.json", "user://b.json"));
    EXPECT_FALSE(files::remove("user://a.json"));
    EXPECT_TRUE(std::filesystem::exists(_user.path() / "a.json"));
}

TEST(WriteErrorTest, EveryCodeHasItsOwnTextInTheSaveMessage) {
    EXPECT_EQ(write_error::save_failed(WriteError::CANT_OPEN), "Couldn't save the game (can't open the file).");
    std::set<std::string> texts;
    for (auto code : {WriteError::OK, WriteError::CANT_CREATE_FOLDER, WriteError::CANT_OPEN, WriteError::CANT_WRITE,
                      WriteError::CANT_RENAME, WriteError::UNAVAILABLE}) {
        texts.insert(write_error::text(code));
    }
    EXPECT_EQ(texts.size(), 6u);
}

TEST(FileNameTest, OnlyPlainNamesAreSafe) {
    for (const char* good : {"a.json", "run.corrupt.2.json", "..hidden"}) {
        EXPECT_TRUE(files::is_safe_file_name(good)) << good;
    }
    for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                            std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(files::is_safe_file_name(bad)) << bad;
    }
}

}  // namespace
}  // namespace quennor
