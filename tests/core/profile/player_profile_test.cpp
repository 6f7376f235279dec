/*
 * Loads, changes and saves player profiles under a user root and checks the answers given, the
 * files left on disk and the lines logged. Most tests put a text at one path, load it, and look at
 * the profile and then at the result of the next save. What happened at loading decides that save:
 * a profile that came from a newer, unreadable, uncheckable or unmovable file starts empty and
 * refuses to write, while one whose damaged file was moved aside writes a fresh file. File
 * failures are brought about by replacing single file operations for the life of an override
 * object. The last tests run against the packaged game data, which ties cutscenes, achievements
 * and stories together.
 */
#include "core/profile/player_profile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/user_file.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/packaged_root.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

using Ids = std::vector<std::string>;
constexpr const char* PATH = "user://profile.json";

class PlayerProfileTest : public ::testing::Test {
protected:
    // Puts the text at PATH unchanged, valid or not, and loads it from there. A file left by an
    // earlier call in the same test is replaced.
    PlayerProfile read(const std::string& text) {
        EXPECT_TRUE(files::write_atomic(PATH, text));
        return PlayerProfile::load_from(PATH);
    }

    testing::UserRoot _root;
};

// Compares the whole document, so a list that was filled by mistake fails too. The version is 5
// even when the file that was loaded had another one.
void expect_empty(const PlayerProfile& profile) {
    EXPECT_EQ(profile.to_document().dump(),
              R"({"version":5,"unlocks":[],"cutscenes":[],"cutscene_events":[],"achievements":[],"lore":[],)"
              R"("tips_met":[],"tips_seen":[],"locations":[]})");
}

TEST_F(PlayerProfileTest, NoFileGivesAnEmptyProfileWhoseFirstSaveWritesVersionFive) {
    PlayerProfile profile = PlayerProfile::load_from(PATH);
    expect_empty(profile);
    // Loading a missing file creates nothing; the file appears with the first save.
    EXPECT_TRUE(_root.names().empty());
    ASSERT_EQ(profile.save(PATH), WriteError::OK);
    // The saved text is indented with tabs and has its keys sorted, unlike to_document(), which
    // puts the version first.
    EXPECT_EQ(files::read_text(PATH),
              "{\n\t\"achievements\": [],\n\t\"cutscene_events\": [],\n\t\"cutscenes\": [],\n\t\"locations\": [],"
              "\n\t\"lore\": [],\n\t\"tips_met\": [],\n\t\"tips_seen\": [],\n\t\"unlocks\": [],\n\t\"version\": 5\n}");
    EXPECT_EQ(PlayerProfile::default_path, PlayerProfile::DEFAULT_PATH);
}

TEST_F(PlayerProfileTest, ListsPersistInOrderOfFirstAdditionWithoutRepeats) {
    PlayerProfile profile;
    // The answer holds just the ids that were new, in the order given: c2, c1, c2 gives c2, c1. On
    // the next line c1 is known already, so only c3 comes back.
    EXPECT_EQ(profile.unlock(Ids{"c2", "c1", "c2"}), (Ids{"c2", "c1"}));
    EXPECT_EQ(profile.unlock(Ids{"c1", "c3"}), (Ids{"c3"}));
    EXPECT_FALSE(profile.unlock("c3"));
    EXPECT_TRUE(profile.find_lore("l1"));
    EXPECT_FALSE(profile.find_lore("l1"));
    EXPECT_TRUE(profile.meet_tip("t1"));
    EXPECT_TRUE(profile.see_tip("t2"));
    EXPECT_FALSE(profile.see_tip("t2"));
    EXPECT_TRUE(profile.open_location("loc"));
    EXPECT_FALSE(profile.open_location("loc"));
    EXPECT_TRUE(profile.add_cutscene("cs", {"e1", "e2"}));
    // True if the cutscene or any of its events is new: cs is known here but e3 is not. The next
    // call brings nothing new and answers false.
    EXPECT_TRUE(profile.add_cutscene("cs", {"e3"}));
    EXPECT_FALSE(profile.add_cutscene("cs", {"e1"}));
    ASSERT_EQ(profile.save(PATH), WriteError::OK);

    PlayerProfile loaded = PlayerProfile::load_from(PATH);
    EXPECT_EQ(loaded.to_document(), profile.to_document());
    EXPECT_EQ(loaded.unlocks(), (Ids{"c2", "c1", "c3"}));
    EXPECT_EQ(loaded.cutscene_events(), (Ids{"e1", "e2", "e3"}));
    EXPECT_TRUE(loaded.has_seen("cs"));
    EXPECT_TRUE(loaded.has_lore("l1"));
    EXPECT_TRUE(loaded.has_met_tip("t1"));
    // Seeing a tip does not count as meeting it: t2 was seen without being met, and the two lists
    // stay apart.
    EXPECT_FALSE(loaded.has_met_tip("t2"));
    EXPECT_TRUE(loaded.has_seen_tip("t2"));
    // Lists don't share ids: l1 is known as lore and not as an achievement.
    EXPECT_FALSE(loaded.has_achievement("l1"));
    EXPECT_EQ(loaded.locations(), Ids{"loc"});

    // Clears the seen tips and leaves the met ones, and the emptied list has to survive a save and
    // a load.
    loaded.forget_seen_tips();
    ASSERT_EQ(loaded.save(PATH), WriteError::OK);
    PlayerProfile forgotten = PlayerProfile::load_from(PATH);
    EXPECT_TRUE(forgotten.tips_seen().empty());
    EXPECT_EQ(forgotten.tips_met(), Ids{"t1"});

    // Repeats in a file are read once, in file order.
    PlayerProfile repeated = read(R"({"version": 5, "unlocks": ["b", "a", "b"], "cutscenes": [], "cutscene_events": [],
        "achievements": [], "lore": [], "tips_met": [], "tips_seen": [], "locations": [], "extra": 1})");
    // The unknown key "extra" does not make the file unusable.
    EXPECT_EQ(repeated.unlocks(), (Ids{"b", "a"}));
}

TEST_F(PlayerProfileTest, ANewerFileGivesAnEmptyProfileThatNeverWritesOverIt) {
    // The versions include fractions and values too large for a signed 64-bit integer, 1e300 and
    // 18446744073709551615. They must still count as newer than 5 and not wrap round to a small or
    // negative number.
    for (const char* version : {"6", "6.0", "6.5", "1e300", "18446744073709551615"}) {
        SCOPED_TRACE(version);
        std::string text = std::string(R"({"version": )") + version + R"(, "unlocks": ["c1"], "future": true})";
        PlayerProfile profile = read(text);
        expect_empty(profile);
        // The profile still takes additions in memory; only writing is refused.
        EXPECT_TRUE(profile.unlock("c2"));
        EXPECT_EQ(profile.save(PATH), WriteError::UNAVAILABLE);
        // The refusal comes before the check for an empty path, which an ordinary profile answers
        // with OK.
        EXPECT_EQ(profile.save(""), WriteError::UNAVAILABLE);
        EXPECT_EQ(files::read_text(PATH), text);
        EXPECT_EQ(_root.names(), Ids{"profile.json"});
    }
}

TEST_F(PlayerProfileTest, AnUnusableFileIsMovedAsideUnderTheFirstFreeName) {
    // Supplies the other lists in valid form, so that in the texts using it the fault lies in
    // "unlocks" alone.
    const char* valid_lists = R"("cutscenes": [], "cutscene_events": [], "achievements": [], "lore": [],
        "tips_met": [], "tips_seen": [], "locations": [])";
    // Covers versions below 1, of the wrong type or missing, then broken or empty JSON and
    // documents that aren't objects. The last text fails because a version-5 file gets no
    // migration step that could add its missing lists.
    std::vector<std::string> texts{
        R"({"version": 0, "unlocks": []})",
        R"({"version": "5", "unlocks": []})",
        R"({"unlocks": ["c1"]})",
        R"({"version": 0.99, "unlocks": []})",
        R"({"version": -1e300})",
        "{\"version\": 5",
        "",
        "[5]",
        "null",
        // Invalid against the schema once migrated.
        R"({"version": 1})",
        R"({"version": 1, "unlocks": [1]})",
        std::string(R"({"version": 5, "unlocks": "c1", )") + valid_lists + "}",
        std::string(R"({"version": 5, "unlocks": [null], )") + valid_lists + "}",
        R"({"version": 5, "unlocks": []})",
    };
    std::vector<std::string> expected{"profile.corrupt.json"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // Made anew for each text, so that the captured lines belong to this load alone.
        log::Capture capture;
        PlayerProfile profile = read(texts[i]);
        expect_empty(profile);
        // The set-aside files pile up over the loop, which moves the free name on: the first text
        // goes to profile.corrupt.json, the second to profile.corrupt.2.json and the fourteenth to
        // profile.corrupt.14.json.
        std::string aside = i == 0 ? "profile.corrupt.json" : "profile.corrupt." + std::to_string(i + 1) + ".json";
        EXPECT_EQ(files::read_text("user://" + aside), texts[i]);
        // One line names where the file went.
        EXPECT_EQ(capture.err(), std::vector<std::string>{format(PlayerProfile::SET_ASIDE_LINE, "user://" + aside)});
        EXPECT_FALSE(files::exists(PATH));
        // The next save writes a fresh version-5 file in its place.
        ASSERT_EQ(profile.save(PATH), WriteError::OK);
        EXPECT_EQ(PlayerProfile::load_from(PATH).to_document(), profile.to_document());
        // Removes the fresh file so that the count after the loop finds just the set-aside ones,
        // one per text.
        ASSERT_TRUE(files::remove(PATH));
    }
    EXPECT_EQ(_root.names().size(), texts.size());
}

TEST_F(PlayerProfileTest, OldVersionsTakeEveryLaterMigrationStep) {
    PlayerProfile first = read(R"({"version": 1, "unlocks": ["c1"]})");
    EXPECT_EQ(first.unlocks(), Ids{"c1"});
    EXPECT_EQ(_root.names(), Ids{"profile.json"});
    // The file is rewritten only by the next save.
    EXPECT_EQ(files::read_text(PATH), R"({"version": 1, "unlocks": ["c1"]})");

    // Version 3.7 is handled as 3: the lists it holds up to "lore" are kept and the later ones are
    // added empty. That step replaces the "tips_met" already in the file, so "stale" is gone.
    PlayerProfile third = read(R"({"version": 3.7, "unlocks": [], "cutscenes": ["cs"], "cutscene_events": ["e"],
        "achievements": ["a"], "lore": ["l"], "tips_met": ["stale"]})");
    EXPECT_EQ(third.achievements(), Ids{"a"});
    EXPECT_EQ(third.lore(), Ids{"l"});
    EXPECT_EQ(third.cutscene_events(), Ids{"e"});
    EXPECT_TRUE(third.tips_met().empty());

    // Each step adds only its own lists: what a version-2 file holds stays.
    PlayerProfile second = read(R"({"version": 2, "unlocks": ["c1"], "cutscenes": ["cs"], "cutscene_events": ["e"]})");
    EXPECT_EQ(second.cutscenes(), Ids{"cs"});
    EXPECT_EQ(second.cutscene_events(), Ids{"e"});
    EXPECT_EQ(second.unlocks(), Ids{"c1"});

    Json original = Json::parse(R"({"version": 2, "unlocks": [], "cutscenes": [], "cutscene_events": []})");
    // Kept to show that migrate answers with a new document and leaves its argument unchanged.
    Json copy = original;
    Json migrated = PlayerProfile::migrate(original);
    EXPECT_EQ(original, copy);
    EXPECT_EQ(migrated.dump(),
              R"({"version":5,"unlocks":[],"cutscenes":[],"cutscene_events":[],"achievements":[],"lore":[],)"
              R"("tips_met":[],"tips_seen":[],"locations":[]})");
    // A document already at version 5 passes through unchanged, so migrating twice does no harm.
    EXPECT_EQ(PlayerProfile::migrate(migrated), migrated);
    // Documents of versions no step knows are left as they are.
    for (const char* unknown : {R"({"version": 0})", R"({"version": 6})", R"({"version": 1e300})", "[1]"}) {
        EXPECT_EQ(PlayerProfile::migrate(Json::parse(unknown)), Json::parse(unknown)) << unknown;
    }
}

TEST_F(PlayerProfileTest, AnUnreadableSchemaKeepsAGoodFileAndRefusesToSave) {
    std::string text = R"({"version": 5, "unlocks": ["c1"], "cutscenes": [], "cutscene_events": [],
        "achievements": [], "lore": [], "tips_met": [], "tips_seen": [], "locations": []})";
    testing::TempDir empty_tree;
    // Points the packaged files at an empty directory, so the profile schema can't be found there.
    // The directory object is declared first and so outlives this override.
    testing::PackagedRoot packaged(empty_tree.path());
    log::Capture capture;
    PlayerProfile profile = read(text);
    expect_empty(profile);
    // Without the schema the file can't be judged. It is neither moved aside as damaged nor
    // written over, and the profile stays empty although the file holds c1.
    EXPECT_EQ(profile.save(PATH), WriteError::CANT_CHECK);
    EXPECT_EQ(files::read_text(PATH), text);
    EXPECT_EQ(_root.names(), Ids{"profile.json"});
    // The fault is said once per process, not at every load.
    EXPECT_EQ(PlayerProfile::load_from(PATH).save(PATH), WriteError::CANT_CHECK);
    // Two loads have failed by now but there is one line. The capture starts before the first load
    // so that it sees it.
    ASSERT_EQ(capture.err().size(), 1u);
    EXPECT_TRUE(capture.err()[0].starts_with("PlayerProfile: the profile schema can't be used (")) << capture.err()[0];
}

TEST_F(PlayerProfileTest, SavingToAnEmptyPathWritesNothing) {
    PlayerProfile profile;
    EXPECT_TRUE(profile.unlock("c1"));
    // An empty path means "don't store": the answer is OK, but neither a file nor a directory
    // appears.
    EXPECT_EQ(profile.save(""), WriteError::OK);
    EXPECT_TRUE(_root.names().empty());
    EXPECT_TRUE(files::list_dirs("user://").empty());
}

TEST_F(PlayerProfileTest, AFailedWriteIsAnsweredWithItsStepAndKeepsTheOldFile) {
    PlayerProfile profile;
    EXPECT_TRUE(profile.unlock("c1"));
    ASSERT_EQ(profile.save(PATH), WriteError::OK);
    EXPECT_TRUE(profile.unlock("c2"));
    {
        // Replaces only the writing step, and only inside this block, so the load below uses the
        // standard operations again.
        testing::FileOperationsOverride failing(
            {.write_file = [](const FileOperations::Path&, std::string_view) { return WriteError::CANT_WRITE; }});
        EXPECT_EQ(profile.save(PATH), WriteError::CANT_WRITE);
    }
    EXPECT_EQ(PlayerProfile::load_from(PATH).unlocks(), Ids{"c1"});
    // A failed write leaves no other file beside the old one.
    EXPECT_EQ(_root.names(), Ids{"profile.json"});
}

TEST_F(PlayerProfileTest, AFileThatCannotBeMovedAsideIsKeptByRefusingToSave) {
    // Refuses the rename whose target ends in ".corrupt.json" and passes other renames on to the
    // standard operation.
    testing::FileOperationsOverride failing({.rename = [](const FileOperations::Path& from,
                                                          const FileOperations::Path& to) {
        return !testing::name_ends_with(to, ".corrupt.json") && FileOperations::standard().rename(from, to);
    }});
    PlayerProfile profile = read("not json");
    expect_empty(profile);
    // The refusal names its own reason, not a newer version's.
    EXPECT_EQ(profile.save(PATH), WriteError::CANT_SET_ASIDE);
    // Saves a second time: the refusal stands and is not used up by the first attempt.
    EXPECT_EQ(write_error::save_failed(profile.save(PATH)),
              "Couldn't save the game (the damaged file there can't be moved aside).");
    EXPECT_EQ(files::read_text(PATH), "not json");
}

TEST_F(PlayerProfileTest, AFileThatCannotBeReadStaysWhereItIsAndIsNeverWrittenOver) {
    ASSERT_TRUE(files::write_atomic(PATH, R"({"version": 5})"));
    log::Capture capture;
    PlayerProfile profile;
    {
        // Fails the read during loading only. The file was written before this block, and the
        // checks after it can read it again.
        testing::FileOperationsOverride failing({.read_file = [](const FileOperations::Path&) {
            return ReadResult{std::nullopt, ReadFailure::CANT_READ, "Input/output error"};
        }});
        profile = PlayerProfile::load_from(PATH);
    }
    expect_empty(profile);
    // The file is readable again by now, but the profile remembers that its load failed. Saving
    // its empty lists would wipe out contents it has not seen.
    EXPECT_EQ(profile.save(PATH), WriteError::CANT_READ);
    EXPECT_EQ(files::read_text(PATH), R"({"version": 5})");
    EXPECT_EQ(_root.names(), Ids{"profile.json"});
    EXPECT_EQ(capture.err(), std::vector<std::string>{format(PlayerProfile::UNREADABLE_LINE, PATH,
                                                             "Input/output error")});
}

TEST_F(PlayerProfileTest, RecordingACutsceneSavesOnlyWhenSomethingIsNew) {
    int writes = 0;
    // Counts the writes and still performs them, so that later calls find on disk what earlier
    // ones saved.
    testing::FileOperationsOverride counting({.write_file = [&](const FileOperations::Path& path,
                                                               std::string_view text) {
        ++writes;
        return FileOperations::standard().write_file(path, text);
    }});
    EXPECT_TRUE(PlayerProfile::record_cutscene("cs", {"e1"}, PATH));
    EXPECT_EQ(writes, 1);
    // The cutscene is known from the file but e2 is new, which makes a second write. The call
    // after it adds nothing, answers false and leaves the count at 2.
    EXPECT_TRUE(PlayerProfile::record_cutscene("cs", {"e1", "e2"}, PATH));
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(PlayerProfile::record_cutscene("cs", {"e2"}, PATH));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(PlayerProfile::load_from(PATH).cutscene_events(), (Ids{"e1", "e2"}));

    PlayerProfile held = PlayerProfile::load_from(PATH);
    // Given a profile, the call changes that object as well as the file, so a caller holding one
    // does not fall behind the disk.
    EXPECT_TRUE(PlayerProfile::record_cutscene("cs2", {}, PATH, &held));
    EXPECT_TRUE(held.has_seen("cs2"));
    EXPECT_TRUE(PlayerProfile::load_from(PATH).has_seen("cs2"));
    // A save that fails turns into false, while the profile in memory keeps what was added.
    EXPECT_FALSE(PlayerProfile::record_cutscene("cs3", {}, "pkg://data/profile.json", &held));
    EXPECT_TRUE(held.has_seen("cs3"));
}

TEST_F(PlayerProfileTest, RecordingAnEndingUnlocksItsCardsOnce) {
    StoryEndingData ending;
    ending.unlocks = {"c1", "c2"};
    EXPECT_EQ(PlayerProfile::record_ending(&ending, PATH), (Ids{"c1", "c2"}));
    EXPECT_EQ(PlayerProfile::load_from(PATH).unlocks(), (Ids{"c1", "c2"}));
    EXPECT_TRUE(PlayerProfile::record_ending(&ending, PATH).empty());

    PlayerProfile held;
    EXPECT_TRUE(held.unlock("c2"));
    ending.unlocks = {"c2", "c3"};
    // The held profile knows c2 already, so only c3 is reported as new. The save writes the whole
    // held profile, which is why the file, new at this path, contains c2 as well.
    EXPECT_EQ(PlayerProfile::record_ending(&ending, "user://other.json", &held), Ids{"c3"});
    EXPECT_EQ(PlayerProfile::load_from("user://other.json").unlocks(), (Ids{"c2", "c3"}));

    StoryEndingData bare;
    // An ending without cards and a null ending both answer with an empty list and don't create a
    // file.
    EXPECT_TRUE(PlayerProfile::record_ending(&bare, "user://none.json").empty());
    EXPECT_TRUE(PlayerProfile::record_ending(nullptr, "user://none.json").empty());
    EXPECT_FALSE(files::exists("user://none.json"));
}

TEST_F(PlayerProfileTest, EarningAddsTheAchievementItsLoreAndItsCardsOnce) {
    AchievementData achievement = AchievementData::from_dict(Json::parse(
        R"({"id": "ach_a", "name": "A", "hint": "h", "mode": "story", "story_id": "s",
            "condition": {"kind": "ending", "ending": "e"}, "unlocks": {"lore": ["l1"], "cards": ["c1"]}})"));
    PlayerProfile profile;
    EXPECT_TRUE(profile.find_lore("l0"));
    // Earning adds to three lists at once: the id to the achievements, l1 behind the lore already
    // found, and c1 to the unlocks.
    EXPECT_TRUE(profile.earn(&achievement));
    EXPECT_EQ(profile.achievements(), Ids{"ach_a"});
    EXPECT_EQ(profile.lore(), (Ids{"l0", "l1"}));
    EXPECT_EQ(profile.unlocks(), Ids{"c1"});
    Json before = profile.to_document();
    // A second earning and a null achievement both answer false and leave the document as it was.
    EXPECT_FALSE(profile.earn(&achievement));
    EXPECT_FALSE(profile.earn(nullptr));
    EXPECT_EQ(profile.to_document(), before);
}

// The packaged content: one story whose five endings each have an ending cutscene and an ending achievement.
class ProfileContentTest : public PlayerProfileTest {
protected:
    // The game data is loaded once for the suite and shared by its tests, which can't change it
    // through the const pointer.
    static void SetUpTestSuite() { _data = GameData::load_all(); }
    static void TearDownTestSuite() { _data.reset(); }

    // Looks the cutscene's id up in the story, so the tests name endings and don't depend on
    // cutscene ids. The story must exist in the loaded data, because the result is used without a
    // check.
    static std::string ending_cutscene(const std::string& ending) {
        return _data->stories->get_story(STORY)->cutscene_for(StoryCutsceneData::Trigger::ENDING, ending);
    }

    static constexpr const char* STORY = "quennor_mere";
    static inline std::shared_ptr<const GameData> _data;
};

TEST_F(ProfileContentTest, BackfillEarnsEndingAchievementsWhoseEndingWasSeenBefore) {
    ASSERT_FALSE(_data->has_errors());
    PlayerProfile profile;
    EXPECT_TRUE(profile.backfill(*_data).empty());
    // The intro is a seen cutscene but belongs to no ending, so the backfill after it earns
    // nothing.
    EXPECT_TRUE(profile.add_cutscene("quennor_intro", {}));
    EXPECT_TRUE(profile.backfill(*_data).empty());

    EXPECT_TRUE(profile.add_cutscene(ending_cutscene("the_lamp_keeper"), {}));
    // The backfill earns the achievement in full, with its lore and card. A second call finds it
    // earned and returns nothing.
    EXPECT_EQ(profile.backfill(*_data), Ids{"ach_the_lamp_keeper"});
    EXPECT_EQ(profile.lore(), Ids{"lore_the_lantern_ring"});
    EXPECT_EQ(profile.unlocks(), Ids{"n_keepers_lamp"});
    EXPECT_TRUE(profile.backfill(*_data).empty());

    EXPECT_TRUE(profile.add_cutscene(ending_cutscene("the_blind_eye"), {}));
    EXPECT_TRUE(profile.add_cutscene(ending_cutscene("the_tolling"), {}));
    // The answer does not follow the order of viewing: the_blind_eye was seen first but comes
    // second.
    EXPECT_EQ(profile.backfill(*_data), (Ids{"ach_the_tolling", "ach_the_blind_eye"}));

    GameData empty;
    // Without an achievement database there is nothing to earn, and the call must answer with an
    // empty list instead of using the null pointer.
    empty.achievements = nullptr;
    EXPECT_TRUE(PlayerProfile().backfill(empty).empty());
}

TEST_F(ProfileContentTest, AStoryIsCompletedByASeenEndingOrAnEarnedEndingAchievement) {
    PlayerProfile profile;
    EXPECT_TRUE(profile.completed_stories(*_data).empty());
    EXPECT_TRUE(profile.expedition_locations(*_data).empty());
    // This achievement and the cutscene below are not tied to an ending of the story, so neither
    // completes it. As earn(nullptr) answers false, the check also catches an id missing from the
    // data.
    EXPECT_TRUE(profile.earn(_data->achievements->get_achievement("ach_survey_complete")));
    EXPECT_TRUE(profile.add_cutscene("thaw_ends", {}));
    EXPECT_TRUE(profile.completed_stories(*_data).empty());

    PlayerProfile by_cutscene;
    EXPECT_TRUE(by_cutscene.add_cutscene(ending_cutscene("the_water_returns"), {}));
    EXPECT_EQ(by_cutscene.completed_stories(*_data), Ids{STORY});

    // Has earned the achievement without a recorded cutscene, so either trace of an ending is
    // enough alone.
    PlayerProfile by_achievement;
    EXPECT_TRUE(by_achievement.earn(_data->achievements->get_achievement("ach_the_silt_map")));
    EXPECT_EQ(by_achievement.completed_stories(*_data), Ids{STORY});
    // Every location of the finished story in season order, but the one whose deck ends in a finale.
    EXPECT_EQ(by_achievement.expedition_locations(*_data),
              (Ids{"quennor_green", "sluice_mill", "chapel_still_water", "peat_cuttings", "hallam_house", "eel_weir",
                   "marram_causeway", "sunken_belfry"}));
    // The profile stores ids only. Without stories and achievements to look them up in, the same
    // profile has completed nothing.
    EXPECT_TRUE(by_achievement.completed_stories(GameData()).empty());
}

}  // namespace
}  // namespace quennor
