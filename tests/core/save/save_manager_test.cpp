// The run save store on the packaged content: the statuses of the load pipeline and their summaries, the
// writes and their failed steps, and the names a bad or retired file is moved to.

#include "core/save/save_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/packaged_root.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

using Status = SaveLoadResult::Status;
using Kind = SaveManager::Kind;
using Names = std::vector<std::string>;

// Tests that share this path don't see each other's file: googletest builds a new fixture, and so
// a new _root, for each test.
constexpr const char* PATH = "user://save/run.json";

class SaveManagerTest : public ::testing::Test {
protected:
    static const GameData& data() { return testing::packaged_data(); }
    // Built once and shared by every test in the process, so a test that needs a changed document
    // copies it first, as in Json document = story_document().
    static const Json& story_document() {
        static const Json document = testing::walk_documents(1).front();
        return document;
    }
    // Returns a fresh document on each call. The kind test compares sections taken from two
    // separate calls, so equal arguments have to give equal documents.
    static Json expedition_document() { return testing::expedition_document(1); }

    // Goes through a real file, not memory, and leaves the text at PATH, so a following
    // is_newer_save(PATH) judges the same text. The write is checked with EXPECT because
    // googletest's ASSERT macros can't be used in a function that returns a value.
    SaveLoadResult load_text(const std::string& text, Kind kind = Kind::ANY) {
        EXPECT_TRUE(files::write_atomic(PATH, text));
        return SaveManager::load_save(PATH, data(), kind);
    }
    // dump() without arguments gives compact text, so these loads also show that the loader
    // doesn't depend on the tabbed layout that save() writes.
    SaveLoadResult load(const Json& document, Kind kind = Kind::ANY) { return load_text(document.dump(), kind); }

    testing::UserRoot _root;
};

TEST_F(SaveManagerTest, NoFileIsNoSaveWithoutIssues) {
    SaveLoadResult result = SaveManager::load_save(PATH, data());
    EXPECT_EQ(result.status, Status::NO_SAVE);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(result.summary(), "");
    EXPECT_EQ(result.runner, nullptr);
    EXPECT_FALSE(SaveManager::has_save(PATH));
    EXPECT_FALSE(SaveManager::is_newer_save(PATH));
    // A default-constructed result already reads as no save, with no load behind it.
    EXPECT_EQ(SaveLoadResult().status, Status::NO_SAVE);
}

TEST_F(SaveManagerTest, TheShapeAndVersionTestsGiveTheirStatusAndSummary) {
    // A discarded Json is the marker for "erase the key". Null can't serve for that, because a
    // version that is present but null is a row of its own.
    auto with_version = [](Json version) {
        Json document = story_document();
        if (version.is_discarded()) {
            document.erase("version");
        } else {
            document["version"] = std::move(version);
        }
        return document.dump();
    };
    // summary holds only a prefix of the expected text, so a row can stop before a part that isn't
    // worth fixing, such as how 1e300 is printed. An empty prefix matches any summary. newer is
    // what is_newer_save must say about the same file.
    struct Case {
        std::string text;
        Status status;
        std::string summary;
        bool newer;
    };
    // A version counts by its value, not its JSON type: 15.0 is whole and loads, while 15.5 fails.
    // 1e300 is whole too but fits no integer type, so it has to come out as newer without being
    // cast to one first.
    const std::vector<Case> cases = {
        {"[1, 2]", Status::FAILED, "not a save: expected a JSON object", false},
        {"{\"version\": ", Status::FAILED, "invalid JSON at line 1", false},
        {with_version(Json(Json::value_t::discarded)), Status::FAILED, "version: the save has no version", false},
        {with_version(nullptr), Status::FAILED, "version: the save has no version", false},
        {with_version(15.5), Status::FAILED, "version: 15.5 is not a save version", false},
        {with_version("15"), Status::FAILED, "version: \"15\" is not a save version", false},
        {with_version(true), Status::FAILED, "version: true is not a save version", false},
        {with_version(16), Status::NEWER,
         "version: made by a newer version of the game (save version 16; this version reads up to 15)", true},
        {with_version(1e300), Status::NEWER, "version: made by a newer version of the game (save version", true},
        {with_version(15.0), Status::LOADED, "", false},
    };
    for (const auto& c : cases) {
        SaveLoadResult result = load_text(c.text);
        // A story document is long, so a failure message shows just its first 60 characters.
        EXPECT_EQ(result.status, c.status) << c.text.substr(0, 60);
        EXPECT_TRUE(result.summary().starts_with(c.summary)) << result.summary();
        EXPECT_EQ(SaveManager::is_newer_save(PATH), c.newer) << c.text.substr(0, 60);
        for (const auto& issue : result.issues) {
            EXPECT_EQ(issue.file, PATH);
        }
        // A runner comes back with LOADED and with no other status in the table, so callers can
        // test either one.
        EXPECT_EQ(result.runner != nullptr, c.status == Status::LOADED);
    }
}

TEST_F(SaveManagerTest, ALaterBuildTurnsAFailureIntoNewerButStopsNothingOnItsOwn) {
    const std::int64_t build = GameVersion::build();
    Json document = story_document();
    // A higher build alone is no obstacle: as long as the content checks pass, the save loads.
    document["build"] = build + 100;
    EXPECT_EQ(load(document).status, Status::LOADED);

    document["run"]["deck"]["draw"][0]["card"] = "card_from_a_later_build";
    SaveLoadResult result = load(document);
    EXPECT_EQ(result.status, Status::NEWER);
    // The summary prints the first issue and counts the rest. The build issue comes first and the
    // unknown card is the "1 more", so the player reads the cause before its symptom.
    EXPECT_EQ(result.summary(), "build: made by a newer version of the game (build " + std::to_string(build + 100) +
                                    "; this is build " + std::to_string(build) + ") (and 1 more)");
    // is_newer_save goes by the version, which is unchanged here, so it stays false even though
    // the full load said NEWER.
    EXPECT_FALSE(SaveManager::is_newer_save(PATH));

    // The same bad card under the current build is a plain failure. With no build issue in front,
    // the card's own path is the whole summary.
    document["build"] = build;
    result = load(document);
    EXPECT_EQ(result.status, Status::FAILED);
    EXPECT_EQ(result.summary(), "run.deck.draw[0].card: unknown card \"card_from_a_later_build\"");
}

TEST_F(SaveManagerTest, TheKindIsTestedAsStoredAndOldExpeditionsAreRetired) {
    const std::string other = "expedition: this save holds the other kind of run";
    EXPECT_EQ(load(story_document(), Kind::EXPEDITION).summary(), other);
    EXPECT_EQ(load(story_document(), Kind::STORY).status, Status::LOADED);
    EXPECT_EQ(load(expedition_document(), Kind::STORY).status, Status::OTHER_KIND);
    EXPECT_EQ(load(expedition_document(), Kind::STORY).summary(), other);

    // A current Expedition passes every check and comes back as a runner that saves the same document.
    SaveLoadResult current = load(expedition_document(), Kind::EXPEDITION);
    // ASSERT, not EXPECT, because the next lines dereference the runner, which is null unless the
    // load succeeded.
    ASSERT_EQ(current.status, Status::LOADED) << current.summary();
    ASSERT_NE(current.runner->expedition(), nullptr);
    EXPECT_EQ(SaveManager::to_save(*current.runner)["expedition"], expedition_document()["expedition"]);

    Json old = expedition_document();
    // Version 14 is still a readable number, but for an expedition it means retirement, which is
    // reported without issues because nothing in the file is broken.
    old["version"] = 14;
    for (Kind kind : {Kind::EXPEDITION, Kind::ANY}) {
        SaveLoadResult result = load(old, kind);
        EXPECT_EQ(result.status, Status::RETIRED);
        EXPECT_TRUE(result.issues.empty());
        EXPECT_EQ(result.summary(), "");
    }
    // The kind is decided before retirement: asked for a story, the same old expedition is the
    // other kind and not a retired save.
    EXPECT_EQ(load(old, Kind::STORY).status, Status::OTHER_KIND);

    // The retired mark works on its own, even on a story whose version would load.
    Json marked = story_document();
    marked["retired"] = true;
    EXPECT_EQ(load(marked).status, Status::RETIRED);
    // Loading moved nothing.
    EXPECT_EQ(files::list_files("user://save"), Names{"run.json"});
}

TEST_F(SaveManagerTest, ASaveMakesItsFolderAndLoadsBackToTheSameDocument) {
    auto runner = StoryRunner::new_story(testing::first_story(), data(), 77);
    // Neither deep nor er exists yet, so the save has to create both levels.
    const std::string path = "user://deep/er/run.json";
    ASSERT_EQ(SaveManager::save(*runner, path), WriteError::OK);
    EXPECT_TRUE(SaveManager::has_save(path));
    SaveLoadResult result = SaveManager::load_save(path, data(), Kind::STORY);
    ASSERT_EQ(result.status, Status::LOADED) << result.summary();
    EXPECT_EQ(SaveManager::to_save(*result.runner), SaveManager::to_save(*runner));
    // Exactly one name also means that no temporary file stayed behind after the rename.
    EXPECT_EQ(files::list_files("user://deep/er"), Names{"run.json"});
    // The text is the shared user-file form: sorted keys, one tab per level.
    EXPECT_TRUE(files::read_text(path)->starts_with("{\n\t\"achievements\": {"));

    SaveManager::delete_save(path);
    EXPECT_FALSE(SaveManager::has_save(path));
    // Deleting a save that is already gone must be harmless. There is no result to check, so the
    // call only has to return.
    SaveManager::delete_save(path);
}

TEST_F(SaveManagerTest, AFailedStepReturnsItsCodeAndTheOldSaveStaysWhole) {
    auto runner = StoryRunner::new_story(testing::first_story(), data(), 78);
    ASSERT_EQ(SaveManager::save(*runner, PATH), WriteError::OK);
    const auto old_text = files::read_text(PATH);
    auto later = StoryRunner::new_story(testing::first_story(), data(), 79);

    using Path = FileOperations::Path;
    // Each row replaces one step of the write and leaves the other members at their defaults, so
    // the code returned can only come from that step. A failed sync counts as a failed write,
    // since the text may not have reached the disk.
    const std::vector<std::pair<FileOperations, WriteError>> failures = {
        {{.make_dirs = [](const Path&) { return false; }}, WriteError::CANT_CREATE_FOLDER},
        {{.write_file = [](const Path&, std::string_view) { return WriteError::CANT_OPEN; }}, WriteError::CANT_OPEN},
        {{.write_file = [](const Path&, std::string_view) { return WriteError::CANT_WRITE; }}, WriteError::CANT_WRITE},
        {{.sync = [](const Path&) { return false; }}, WriteError::CANT_WRITE},
        {{.rename = [](const Path&, const Path&) { return false; }}, WriteError::CANT_RENAME},
    };
    for (const auto& [operations, code] : failures) {
        {
            // The inner scope ends the override before the checks below, so they read the folder
            // with the working operations.
            testing::FileOperationsOverride failing(operations);
            EXPECT_EQ(SaveManager::save(*later, PATH), code);
        }
        EXPECT_EQ(files::read_text(PATH), old_text);
        SaveLoadResult result = SaveManager::load_save(PATH, data());
        ASSERT_EQ(result.status, Status::LOADED);
        EXPECT_EQ(SaveManager::to_save(*result.runner), SaveManager::to_save(*runner));
    }
    // Five failed saves have passed by now, and none left a temporary file next to the save.
    EXPECT_EQ(files::list_files("user://save"), Names{"run.json"});
    // A writer killed before its rename leaves the whole new text beside the save; the save is still the old.
    // No process runs under the largest process id, so that writer is gone.
    const std::string left = "user://save/" + files::temp_name("run.json", 2147483646, 1);
    ASSERT_TRUE(files::write_atomic(left, SaveManager::to_save(*later).dump()));
    SaveLoadResult result = SaveManager::load_save(PATH, data());
    ASSERT_EQ(result.status, Status::LOADED);
    EXPECT_EQ(SaveManager::to_save(*result.runner), SaveManager::to_save(*runner));
    // The next save writes a temporary file of its own; the next start removes the dead writer's.
    ASSERT_EQ(SaveManager::save(*later, PATH), WriteError::OK);
    // The extra parentheses keep the macro from splitting the braced list at its comma. The
    // comparison also depends on order, with run.json listed before the temporary name.
    EXPECT_EQ(files::list_files("user://save"), (Names{"run.json", files::file_name(left)}));
    (void)files::remove_stale_temps("user://");
    EXPECT_EQ(files::list_files("user://save"), Names{"run.json"});
}

TEST_F(SaveManagerTest, ANewerSaveIsReplacedLikeAnyOther) {
    Json document = story_document();
    document["version"] = 16;
    ASSERT_TRUE(files::write_atomic(PATH, document.dump()));
    auto runner = StoryRunner::new_story(testing::first_story(), data(), 80);
    EXPECT_EQ(SaveManager::save(*runner, PATH), WriteError::OK);
    // save() doesn't look at what it replaces: the version 16 file is gone and the one in its
    // place has a readable version.
    EXPECT_FALSE(SaveManager::is_newer_save(PATH));
}

TEST_F(SaveManagerTest, BadAndRetiredFilesMoveToTheFirstFreeName) {
    // These names are taken beforehand to force the numbering. run.corrupt.json and
    // run.corrupt.2.json exist, so the next free name is number 3; for the expedition only the
    // plain retired name is taken, so it gets number 2.
    for (const char* name : {"run.corrupt.json", "run.corrupt.2.json", "expedition.retired.json"}) {
        ASSERT_TRUE(files::write_atomic(std::string("user://save/") + name, "kept"));
    }
    ASSERT_TRUE(files::write_atomic(PATH, "not json"));
    EXPECT_EQ(SaveManager::set_aside(PATH), "user://save/run.corrupt.3.json");
    EXPECT_FALSE(files::exists(PATH));
    EXPECT_EQ(files::read_text("user://save/run.corrupt.3.json"), "not json");
    // The search for a free name must never overwrite a file set aside earlier.
    EXPECT_EQ(files::read_text("user://save/run.corrupt.json"), "kept");

    const std::string expedition = "user://save/expedition.json";
    ASSERT_TRUE(files::write_atomic(expedition, "old"));
    EXPECT_EQ(SaveManager::retire(expedition), WriteError::OK);
    EXPECT_EQ(files::read_text("user://save/expedition.retired.2.json"), "old");
    EXPECT_FALSE(files::exists(expedition));
}

TEST_F(SaveManagerTest, AMoveThatFailsLeavesTheFileAndSaysSo) {
    ASSERT_TRUE(files::write_atomic(PATH, "not json"));
    const std::string expedition = "user://save/expedition.json";
    ASSERT_TRUE(files::write_atomic(expedition, "old"));
    {
        testing::FileOperationsOverride failing({.rename = [](const FileOperations::Path&, const FileOperations::Path&) {
            return false;
        }});
        // set_aside returns the new path, so an empty string is its sign that nothing was moved.
        // retire returns a WriteError instead.
        EXPECT_EQ(SaveManager::set_aside(PATH), "");
        EXPECT_NE(SaveManager::retire(expedition), WriteError::OK);
    }
    EXPECT_EQ(files::read_text(PATH), "not json");
    EXPECT_EQ(files::read_text(expedition), "old");
    EXPECT_EQ(files::list_files("user://save"), (Names{"expedition.json", "run.json"}));
}

TEST_F(SaveManagerTest, TheSchemaIsHeldOnceReadAndReadAgainAfterAFailedRead) {
    // An empty packaged tree has no version file either, so the document is one of build 0.
    Json document = story_document();
    // With any higher build, the failure below would be reported as NEWER, as the later-build test
    // shows.
    document["build"] = 0;
    // Declared before the PackagedRoot that points at it, so the folder outlives the redirection.
    testing::TempDir packaged;
    // Read while the real packaged tree is still in place; after the switch below this path leads
    // into the empty folder.
    const std::string schema_text = *files::read_text(SaveManager::SCHEMA_PATH);
    {
        testing::PackagedRoot root(packaged.path());
        SaveLoadResult failed = load(document);
        EXPECT_EQ(failed.status, Status::FAILED);
        ASSERT_FALSE(failed.issues.empty());
        // The issue names the schema file and not the save, because the save itself is not at
        // fault.
        EXPECT_EQ(failed.issues.front().file, files::packaged("data/schemas/save.schema.json"));

        packaged.write("data/schemas/save.schema.json", schema_text);
        // The failed read was not remembered, so the schema is found as soon as the file exists.
        EXPECT_EQ(load(document).status, Status::LOADED);
        std::filesystem::remove(packaged.path() / "data/schemas/save.schema.json");
        // The file is gone again, so this load can only succeed with the copy held from the load
        // before.
        EXPECT_EQ(load(document).status, Status::LOADED);
    }
    // The held schema belongs to SaveManager and not to this fixture. Dropping it makes later
    // tests in the process read the real packaged file again.
    SaveManager::forget_schema();
}

}  // namespace
}  // namespace quennor
