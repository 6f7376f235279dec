#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <set>
#include <system_error>

#include "tests/support/file_operations_override.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// The roots are process-wide, so they are saved before each test and put back after it. The
// overlay folder is created but not mounted; a test that wants it calls set_overlay_root itself.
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
    // An empty base gets no separator, which would otherwise turn the name into an absolute path.
    EXPECT_EQ(files::join("", "a.json"), "a.json");
    EXPECT_EQ(files::file_name("pkg://data/cards/a.json"), "a.json");
    EXPECT_EQ(files::parent("pkg://data/cards/a.json"), "pkg://data/cards");
    EXPECT_EQ(files::without_packaged_prefix("pkg://data/x.json"), "data/x.json");
    // Only the packaged prefix is stripped; a user path comes back unchanged.
    EXPECT_EQ(files::without_packaged_prefix("user://x.json"), "user://x.json");
}

TEST_F(FilesTest, PackagedPathsReadFromTheRootAndNeverClimbOut) {
    _packaged.write("data/a.json", "{}");
    EXPECT_TRUE(files::exists("pkg://data/a.json"));
    EXPECT_EQ(files::read_text("pkg://data/a.json"), "{}");
    // This path would resolve to the existing file inside the root, yet it is refused for its ".."
    // part.
    EXPECT_FALSE(files::exists("pkg://data/../data/a.json"));
    EXPECT_FALSE(files::to_os_path("pkg://../etc/passwd"));
    EXPECT_FALSE(files::to_os_path("user://../x"));
    // Packaged paths can be read but not written, and the read below confirms the file is
    // untouched.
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
    // b.json stands in both folders and appears once, with the names in sorted order.
    EXPECT_EQ(files::list_files("pkg://data/cards"), (std::vector<std::string>{"a.json", "b.json", "c.json"}));
    files::set_overlay_root(std::nullopt);
    EXPECT_EQ(files::read_text("pkg://data/cards/b.json"), "packaged");
}

TEST_F(FilesTest, UserFilesAreWrittenAtomicallyRenamedAndRemoved) {
    // The save folder doesn't exist yet; the write makes it. The listing that follows also shows
    // that no temporary file is left beside the result.
    ASSERT_TRUE(files::write_atomic("user://save/run.json", "one"));
    EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
    ASSERT_TRUE(files::write_atomic("user://save/run.json", "two"));
    EXPECT_EQ(files::read_text("user://save/run.json"), "two");
    EXPECT_TRUE(std::filesystem::exists(_user.path() / "save" / "run.json"));
    ASSERT_TRUE(files::rename("user://save/run.json", "user://save/run.corrupt.json"));
    EXPECT_FALSE(files::exists("user://save/run.json"));
    EXPECT_TRUE(files::remove("user://save/run.corrupt.json"));
    // Removing a file that is already gone reports false, unlike files::remove_entry.
    EXPECT_FALSE(files::remove("user://save/run.corrupt.json"));
    EXPECT_EQ(files::list_dirs("user://"), std::vector<std::string>{"save"});
}

TEST_F(FilesTest, AFailingWriteStepIsNamedAndLeavesTheOldFileWhole) {
    using Path = FileOperations::Path;
    // One failing step and the error it must produce. The steps a case leaves out keep working, so
    // the result can only come from the step it names.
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
                              // The standard writer has already put "par" on the disk at this
                              // point, so the listing check below proves that the partial file is
                              // cleaned up.
                              return WriteError::CANT_WRITE;
                          }},
                     WriteError::CANT_WRITE});
    cases.push_back({"rename", {.rename = [](const Path&, const Path&) { return false; }}, WriteError::CANT_RENAME});
    for (auto& entry : cases) {
        // Written with the normal operations, so each case starts from the same old content.
        ASSERT_TRUE(files::write_atomic("user://save/run.json", "old"));
        {
            // The inner block ends the override before the checks, which have to read the real
            // disk, and before the next case writes its own "old".
            testing::FileOperationsOverride failing(std::move(entry.ops));
            EXPECT_EQ(files::write_whole("user://save/run.json", "new"), entry.expected) << entry.name;
        }
        EXPECT_EQ(files::read_text("user://save/run.json"), "old") << entry.name;
        EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"}) << entry.name;
    }
    EXPECT_EQ(files::write_whole("user://save/run.json", "new"), WriteError::OK);
    EXPECT_EQ(files::read_text("user://save/run.json"), "new");
    // Neither a packaged path nor an empty one can be written; both are answered with the same
    // code as a file that cannot be opened.
    EXPECT_EQ(files::write_whole("pkg://data/a.json", "x"), WriteError::CANT_OPEN);
    EXPECT_EQ(files::write_whole("", "x"), WriteError::CANT_OPEN);
}

TEST_F(FilesTest, AWriteReachesTheDiskBeforeTheRenameAndTheRenameAfter) {
    using Path = FileOperations::Path;
    std::vector<std::string> steps;
    // Turns a path into a stable label relative to the user folder: "save/run.json.42-7.tmp"
    // becomes "save/<temp>", "save/run.json" stays, and the user folder itself is ".".
    auto name = [&](const Path& path) {
        // The temporary file's own part ("<pid>-<n>") differs from run to run.
        std::string relative = std::filesystem::relative(path, _user.path()).string();
        return files::temp_writer(path.filename().string()) ? files::parent(relative) + "/<temp>" : relative;
    };
    // The recording steps pass the work on to this copy, so the write really happens while it is
    // logged. The lambdas hold it by reference, so it must outlive each override.
    FileOperations standard = FileOperations::standard();
    auto record = [&] {
        return FileOperations{.write_file =
                                  [&](const Path& path, std::string_view text) {
                                      steps.push_back("write " + name(path));
                                      return standard.write_file(path, text);
                                  },
                              .rename =
                                  [&](const Path& from, const Path& to) {
                                      steps.push_back("rename " + name(from) + " " + name(to));
                                      return standard.rename(from, to);
                                  },
                              .sync = [&](const Path& path) {
                                  steps.push_back("sync " + name(path));
                                  return standard.sync(path);
                              }};
    };
    {
        testing::FileOperationsOverride recording(record());
        ASSERT_EQ(files::write_whole("user://save/run.json", "new"), WriteError::OK);
    }
    // The first write made save/: its entry in the user folder is flushed too.
    EXPECT_EQ(steps, (std::vector<std::string>{"write save/<temp>", "sync save/<temp>",
                                               "rename save/<temp> save/run.json", "sync save", "sync ."}));
    // Starts a new log; save/ now exists, which changes the steps expected below.
    steps.clear();
    {
        testing::FileOperationsOverride recording(record());
        ASSERT_EQ(files::write_whole("user://save/run.json", "again"), WriteError::OK);
        ASSERT_EQ(files::write_whole("user://a/b/c.json", "deep"), WriteError::OK);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"write save/<temp>", "sync save/<temp>",
                                               "rename save/<temp> save/run.json", "sync save",
                                               "write a/b/<temp>", "sync a/b/<temp>", "rename a/b/<temp> a/b/c.json",
                                               "sync a/b", "sync a", "sync ."}));

    // A text the system cannot confirm on the disk never replaces the file; a folder that cannot be synced
    // after the rename leaves the new file in place, so the write succeeded.
    for (bool fail_file : {true, false}) {
        // The override of the previous round ended with the loop body, so this write runs normally
        // and restores the starting content.
        ASSERT_TRUE(files::write_atomic("user://save/run.json", "old"));
        // The first round fails the sync of the temporary file, which comes before the rename; the
        // second fails the sync of the save folder, which comes after it.
        testing::FileOperationsOverride failing({.sync = [&](const Path& path) {
            return !(fail_file ? testing::name_ends_with(path, ".tmp") : path.filename() == "save");
        }});
        EXPECT_EQ(files::write_whole("user://save/run.json", "new"), fail_file ? WriteError::CANT_WRITE : WriteError::OK);
        EXPECT_EQ(files::read_text("user://save/run.json"), fail_file ? "old" : "new");
        // The temporary file is gone in both rounds: deleted after the failed sync, or renamed
        // into place.
        EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
    }
}

TEST_F(FilesTest, EachWriteHasATemporaryFileOfItsOwnAndDeadWritersFilesGoAtTheNextStart) {
    EXPECT_EQ(files::temp_name("run.json", 42, 7), "run.json.42-7.tmp");
    EXPECT_EQ(files::temp_writer("run.json.42-7.tmp"), 42);
    // Each name breaks the form "<name>.<pid>-<n>.tmp" in one way: no writer part, no process id,
    // no count, a letter in the id, an id of 0, or no file name in front. The last id is 2^32 + 1,
    // which would read as process 1 if it were cut to 32 bits.
    for (const char* other : {"run.json.tmp", "run.json", "run.json.-7.tmp", "run.json.42-.tmp", "run.json.4x-7.tmp",
                              "run.json.0-7.tmp", "42-7.tmp",
                              "run.json.4294967297-1.tmp"}) {
        EXPECT_FALSE(files::temp_writer(other)) << other;
    }

    // A temporary name already taken (a dead writer's, its process id used again) is never written into.
    const long self = static_cast<long>(::getpid());
    // Takes the first 300 names this process could use, so a write that tries one of them has to
    // move on to another. The "{" content makes it visible if one were overwritten.
    for (unsigned long n = 1; n <= 300; ++n) {
        _user.write("save/" + files::temp_name("run.json", self, n), "{");
    }
    ASSERT_TRUE(files::write_atomic("user://save/run.json", "whole"));
    EXPECT_EQ(files::read_text("user://save/run.json"), "whole");
    EXPECT_EQ(files::read_text("user://save/" + files::temp_name("run.json", self, 1)), "{");

    // A child that is gone leaves its temporary files behind; they go, a live writer's stay, other files stay.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running exit handlers or flushing output buffers
    // copied from the parent, and keeps it from running the rest of the test.
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    // The child must be reaped before the clean-up: until then its process id still exists and
    // would look like a live writer's.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string dead = files::temp_name("profile.json", child, 3);
    _user.write(dead, "{\"version\"");
    // Placed one folder down, so the count of 2 below also shows that subfolders are searched.
    _user.write("save/" + files::temp_name("expedition.json", child, 1), "");
    _user.write("run.json.tmp", "x");
    auto removed = files::remove_stale_temps("user://");
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(files::exists("user://" + dead));
    EXPECT_TRUE(files::exists("user://run.json.tmp"));
    // This file carries the id of the running test process, a live writer, so it stays.
    EXPECT_TRUE(files::exists("user://save/" + files::temp_name("run.json", self, 1)));
    EXPECT_TRUE(files::exists("user://save/run.json"));
}

TEST_F(FilesTest, AReadTellsAMissingFileFromOneThatCannotBeRead) {
    _user.write("a.json", "{}");
    std::filesystem::create_directories(_user.path() / "folder");
    EXPECT_EQ(files::read_file("user://a.json").text, "{}");
    EXPECT_EQ(files::read_file("user://a.json").failure, ReadFailure::NONE);
    // A folder, a path that goes through a plain file, and a climbing path all count as missing,
    // not as read errors.
    for (const char* missing : {"user://none.json", "user://folder", "user://a.json/b", "user://../x"}) {
        auto read = files::read_file(missing);
        EXPECT_EQ(read.failure, ReadFailure::MISSING) << missing;
        EXPECT_FALSE(read.text) << missing;
    }
    // Running as root, no permission refuses a read; the system's own answer comes through the read step.
    testing::FileOperationsOverride refusing(
        {.read_file = [](const FileOperations::Path&) {
            // The reason text is the system's message for EIO, which the last check compares
            // literally.
            return ReadResult{std::nullopt, ReadFailure::CANT_READ, std::system_category().message(EIO)};
        }});
    auto read = files::read_file("user://a.json");
    EXPECT_EQ(read.failure, ReadFailure::CANT_READ);
    EXPECT_EQ(read.reason, "Input/output error");
}

TEST(FileReadTest, AnUnreadableFileIsToldWithTheSystemsReason) {
    // Root ignores permission bits, so the read would succeed and the test would have nothing to
    // check.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    testing::TempDir dir;
    dir.write("locked.json", "{}");
    std::filesystem::permissions(dir.path() / "locked.json", std::filesystem::perms::none);
    // Calls the standard read step directly with a real path, so the result depends neither on the
    // roots nor on an installed override.
    auto read = FileOperations::standard().read_file(dir.path() / "locked.json");
    EXPECT_EQ(read.failure, ReadFailure::CANT_READ);
    EXPECT_EQ(read.reason, "Permission denied");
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
    // Asked of the standard library, because files::exists is replaced here. The file is still in
    // place, so neither the rename nor the remove went around the installed steps.
    EXPECT_TRUE(std::filesystem::exists(_user.path() / "a.json"));
}

TEST(WriteErrorTest, EveryCodeHasItsOwnTextInTheSaveMessage) {
    EXPECT_EQ(write_error::save_failed(WriteError::CANT_OPEN), "Couldn't save the game (can't open the file).");
    std::set<std::string> texts;
    // The list is kept by hand: a new code has to be added here and the expected count raised with
    // it. The set drops equal texts, so two codes sharing one would give 8.
    for (auto code : {WriteError::OK, WriteError::CANT_CREATE_FOLDER, WriteError::CANT_OPEN, WriteError::CANT_WRITE,
                      WriteError::CANT_RENAME, WriteError::UNAVAILABLE, WriteError::CANT_READ,
                      WriteError::CANT_SET_ASIDE, WriteError::CANT_CHECK}) {
        texts.insert(write_error::text(code));
    }
    EXPECT_EQ(texts.size(), 9u);
}

TEST(FileNameTest, OnlyPlainNamesAreSafe) {
    // A name may begin with two dots; only the exact names "." and ".." are refused.
    for (const char* good : {"a.json", "run.corrupt.2.json", "..hidden"}) {
        EXPECT_TRUE(files::is_safe_file_name(good)) << good;
    }
    // The length 3 is needed for the last name, since a plain literal would stop at the zero byte
    // and become the valid name "a".
    for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                            std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(files::is_safe_file_name(bad)) << bad;
    }
}

}  // namespace
}  // namespace quennor

namespace quennor {

// A file written by one writer at a time: whatever stood at its path goes (a link itself, never what it
// names), unless another writer still holds the file.
TEST(SoleFileTest, ReplacesWhatStandsThereButNotAnotherWritersFile) {
    testing::TempDir dir;
    const std::string part = dir.file("download.part");
    const std::string outside = dir.file("outside.bin");
    // The link's target is never created, so the link dangles. entry_exists looks at the link
    // itself, while exists follows it and finds nothing.
    ASSERT_EQ(::symlink(outside.c_str(), part.c_str()), 0);
    EXPECT_TRUE(files::entry_exists(part));
    EXPECT_FALSE(files::exists(part)) << "the link leads nowhere";
    int first = files::create_sole(part);
    ASSERT_GE(first, 0);
    EXPECT_EQ(::write(first, "abc", 3), 3);
    EXPECT_FALSE(files::entry_exists(outside)) << "nothing written through the link";
    EXPECT_EQ(files::placed_size(part), 3);
    // The first descriptor is still open, so a second writer gets -1 and the bytes already written
    // stay.
    EXPECT_EQ(files::create_sole(part), -1) << "held by its writer";
    EXPECT_EQ(files::read_text(part), "abc");
    ::close(first);
    // Closing the first descriptor releases the file. The new writer starts from an empty one, so
    // the size goes from 3 back to 0.
    int second = files::create_sole(part);
    EXPECT_GE(second, 0);
    EXPECT_EQ(files::placed_size(part), 0);
    ::close(second);
    EXPECT_TRUE(files::remove_entry(part));
    EXPECT_FALSE(files::entry_exists(part));
    EXPECT_TRUE(files::remove_entry(part)) << "nothing there is nothing to remove";
}

// A lock waits for its holder, then gives up; once released it is had at once.
TEST(FileLockTest, OneHolderAtATime) {
    testing::TempDir dir;
    const std::string path = dir.file("updates/update.lock");
    // A wait of 0.0 means the lock is had at once or not at all. The pointer lets the test release
    // it half way, by reset, without ending the scope.
    auto held = std::make_unique<files::FileLock>(path, 0.0);
    ASSERT_TRUE(held->held()) << "the folder is made";
    auto start = std::chrono::steady_clock::now();
    // The same process asks again through a second object and is still refused, so a lock belongs
    // to its object, not to the process.
    EXPECT_FALSE(files::FileLock(path, 0.1).held());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "it waited";
    held.reset();
    EXPECT_TRUE(files::FileLock(path, 0.0).held());
    const std::string link = dir.file("updates/linked.lock");
    ASSERT_EQ(::symlink(dir.file("elsewhere.lock").c_str(), link.c_str()), 0);
    // The link is refused instead of followed, and the check below shows that its target wasn't
    // created.
    EXPECT_FALSE(files::FileLock(link, 0.0).held()) << "never through a link";
    EXPECT_FALSE(files::entry_exists(dir.file("elsewhere.lock")));
}

}  // namespace quennor
