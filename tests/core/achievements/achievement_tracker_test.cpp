// The tracker on the fixture story: what it earns after real actions, in which order it announces, when it
// saves the profile, and what it leaves alone.

#include "core/achievements/achievement_tracker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "platform/log.h"
#include "platform/os.h"
#include "tests/support/progression_content.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// The order matters, because the tests expect announcements in it. The two note achievements share
// one condition, so a single study earns both. ach_diary lists lore_diary, which the diary card
// also names as its own lore, so the two ways of finding one entry can meet.
const char* ACHIEVEMENTS = R"([
    {"id": "ach_note_one", "name": "One", "hint": "h", "mode": "story", "story_id": "fixture",
     "condition": {"kind": "study", "card": "yard_note"}},
    {"id": "ach_note_two", "name": "Two", "hint": "h", "mode": "story", "story_id": "fixture",
     "condition": {"kind": "study", "card": "yard_note"}, "unlocks": {"lore": ["lore_x", "lore_y"]}},
    {"id": "ach_other_story", "name": "Elsewhere", "hint": "h", "mode": "story", "story_id": "elsewhere",
     "condition": {"kind": "study", "card": "yard_note"}},
    {"id": "ach_clean", "name": "Clean", "hint": "h", "mode": "story", "story_id": "fixture",
     "condition": {"kind": "finish_with", "min_sanity_percent": 1}},
    {"id": "ach_plain", "name": "Plain", "hint": "h", "mode": "story", "story_id": "fixture",
     "condition": {"kind": "ending", "ending": "plain"}},
    {"id": "ach_survey", "name": "Survey", "hint": "h", "mode": "expedition",
     "condition": {"kind": "expedition_finished"}},
    {"id": "ach_diary", "name": "Diary", "hint": "h", "mode": "story", "story_id": "fixture",
     "condition": {"kind": "study", "card": "diary"}, "unlocks": {"lore": ["lore_diary", "lore_z"]}}
])";

class AchievementTrackerTest : public ::testing::Test {
protected:
    // The run is made in start() because a gtest ASSERT needs a function returning void and cannot
    // stand in a constructor. A failure there leaves only start(), not the test.
    AchievementTrackerTest() : content(ACHIEVEMENTS, "[]") { start(); }

    // Replaces the runner, so it has to come before tracker_for, which hands *runner to the
    // tracker. A tracker made earlier would still belong to the runner destroyed here.
    void start(std::int64_t seed = 3) {
        runner = StoryRunner::new_story(content.story(), content.data(), seed);
        ASSERT_NE(runner, nullptr);
    }
    // Builds a tracker on the current runner and the shared profile but does not attach it; each
    // test does that itself. Announcements are collected in heard as "kind id".
    std::unique_ptr<AchievementTracker> tracker_for(const std::string& path) {
        auto tracker = std::make_unique<AchievementTracker>(*runner, content.data(), profile, path);
        tracker->unlocked.connect(*tracker, [this, path](const std::string& kind, const std::string& id) {
            heard.push_back(kind + " " + id);
            // Stays true once the profile file has been seen during any announcement. With an
            // empty path there is no file to look for, so it stays false.
            saved_while_heard = saved_while_heard || (!path.empty() && std::filesystem::exists(path));
        });
        return tracker;
    }
    // The study of the first yard note on the row.
    [[nodiscard]] Json study_note() const {
        // A scene action names its card by position, so the index is looked up in the row as it
        // stands now. Call this anew for each study instead of keeping the action.
        const auto row = runner->scene()->row();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i]->id == "yard_note") {
                return RunActions::scene_act(static_cast<std::int64_t>(i), LocationAction::study());
            }
        }
        // ADD_FAILURE marks the test failed without returning, which a function with a result
        // needs; the null Json only completes the return.
        ADD_FAILURE() << "no yard note on the row";
        return Json();
    }
    void play_to_end() { testing::play_to_end(*runner); }

    // Declared first, so it is built before the runner made from its story and data and destroyed
    // after it.
    testing::ProgressionContent content;
    testing::TempDir dir;
    std::unique_ptr<StoryRunner> runner;
    PlayerProfile profile;
    std::vector<std::string> heard;
    bool saved_while_heard = false;
};

TEST_F(AchievementTrackerTest, OneActionEarnsTwoInDatabaseOrderWithTheirNewLoreAndSavesOnceAfterwards) {
    const std::string path = dir.file("profile.json");
    // lore_y is known before the study, so ach_note_two, which unlocks lore_x and lore_y,
    // announces only lore_x below.
    ASSERT_TRUE(profile.find_lore("lore_y"));
    auto tracker = tracker_for(path);
    tracker->attach();
    // Attaching by itself neither announces nor saves anything.
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(RunActions::apply(runner.get(), study_note()).ok);
    EXPECT_EQ(heard, (std::vector<std::string>{"achievement ach_note_one", "achievement ach_note_two", "lore lore_x"}));
    // No file existed during any of the three announcements, yet the load below finds both
    // achievements, so the save came after the last of them.
    EXPECT_FALSE(saved_while_heard);
    const PlayerProfile saved = PlayerProfile::load_from(path);
    EXPECT_EQ(saved.achievements(), (std::vector<std::string>{"ach_note_one", "ach_note_two"}));
    // Lore is kept in the order it was found: lore_y from the setup, then lore_x.
    EXPECT_EQ(saved.lore(), (std::vector<std::string>{"lore_y", "lore_x"}));

    // Earned once, never judged again; the other story's achievement never applies.
    heard.clear();
    // Another successful study meets the same condition, but both achievements are already in the
    // profile.
    ASSERT_TRUE(RunActions::apply(runner.get(), study_note()).ok);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(profile.has_achievement("ach_other_story"));
    tracker->detach();
}

TEST_F(AchievementTrackerTest, AttachingTwiceConnectsOnceAndOnlyItsOwnRunnersSuccessesCount) {
    auto tracker = tracker_for("");
    // The hub is shared by all runners, so the count is compared with what it was before and not
    // with a fixed number.
    const std::size_t before = RunActions::hub().applied.connection_count();
    tracker->attach();
    tracker->attach();
    EXPECT_EQ(RunActions::hub().applied.connection_count(), before + 1);

    auto other = StoryRunner::new_story(content.story(), content.data(), 3);
    // study_note reads the member runner, so the other run is swapped in while its action is
    // built. The swap exchanges the pointers only; the tracker still follows the runner object it
    // was made with.
    std::swap(runner, other);
    const Json study = study_note();
    std::swap(runner, other);
    ASSERT_TRUE(RunActions::apply(other.get(), study).ok);
    // Advancing is refused at this point, so this is the failure on the tracker's own runner,
    // while the line above is a success on a foreign one. Neither may earn anything.
    EXPECT_FALSE(RunActions::apply(runner.get(), RunActions::advance()).ok);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(profile.achievements().empty());

    tracker->detach();
    EXPECT_EQ(RunActions::hub().applied.connection_count(), before);
    // The same study would earn two achievements while attached; after detach it still succeeds
    // but nobody is told.
    ASSERT_TRUE(RunActions::apply(runner.get(), study_note()).ok);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AchievementTrackerTest, AWholeRunKindCountsOnlyInARunFollowedFromItsStart) {
    // Each round gets an empty profile and a new run, since an achievement kept from the round
    // before would not be announced or judged again.
    for (const bool from_start : {false, true}) {
        SCOPED_TRACE(from_start ? "from the start" : "restored");
        profile = PlayerProfile();
        start();
        // Both fields are set before attach, because attach is what decides whether the stored
        // progress is kept.
        runner->achievement_progress.from_start = from_start;
        runner->achievement_progress.progress["ach_clean"] = true;
        auto tracker = tracker_for("");
        tracker->attach();
        // Attaching drops the ach_clean entry of a run that was not followed from its start and
        // keeps it otherwise.
        EXPECT_EQ(runner->achievement_progress.progress.contains("ach_clean"), from_start);
        // The planted entry is removed before play, so the result at the end does not rest on it.
        runner->achievement_progress.progress.erase("ach_clean");
        play_to_end();
        ASSERT_TRUE(runner->is_finished());
        EXPECT_EQ(profile.has_achievement("ach_clean"), from_start);
        // An ending is judged from the finish alone, so it is earned in both rounds, unlike
        // ach_clean.
        EXPECT_TRUE(profile.has_achievement("ach_plain"));
        EXPECT_FALSE(profile.has_achievement("ach_survey"));  // a story runner has no Expedition
        // Nothing is left in progress once the run is finished, whichever way it started.
        EXPECT_TRUE(runner->achievement_progress.progress.empty());
        tracker->detach();
    }
}

TEST_F(AchievementTrackerTest, ANewerProfileKeepsUnlocksInMemoryAndIsReportedOnceInDebugBuilds) {
    const std::string path = dir.write("profile.json", R"({"version": 99})");
    // The profile in memory comes from the file with version 99, and the tracker is given that
    // same path to save to.
    profile = PlayerProfile::load_from(path);
    // Opened after the load, so the capture holds only what is logged from here on.
    log::Capture capture;
    auto tracker = tracker_for(path);
    tracker->attach();
    ASSERT_TRUE(RunActions::apply(runner.get(), study_note()).ok);
    play_to_end();
    EXPECT_TRUE(profile.has_achievement("ach_note_two"));
    EXPECT_TRUE(profile.has_achievement("ach_clean"));  // earned at the end, by a second save
    EXPECT_EQ(heard.front(), "achievement ach_note_one");
    EXPECT_EQ(heard.back(), "achievement ach_clean");
    // Reading the file again gives no achievements, although the profile in memory has several:
    // the newer file was not overwritten.
    EXPECT_EQ(PlayerProfile::load_from(path).achievements(), std::vector<std::string>{});
    // The study and the end of the run each call for a save, but the line appears once; in other
    // builds nothing is printed.
    const auto expected = os::is_debug_build() ? std::vector<std::string>{AchievementTracker::NEWER_PROFILE_LINE}
                                               : std::vector<std::string>{};
    EXPECT_EQ(capture.out(), expected);
    tracker->detach();
}

// A study of a clue that names lore, announced on the hub as the scene would: the entry is found first, by
// itself, and the achievement the same study earns leaves it out of its own lore. A misread study and an
// announcement of no runner find nothing.
TEST_F(AchievementTrackerTest, AStudyFindsItsLoreFirstAndTheAchievementOfTheSameStudyLeavesItOut) {
    auto tracker = tracker_for("");
    tracker->attach();
    const Json study = RunActions::scene_act(0, LocationAction::study());
    // Emits the applied signal by hand, so RunActions::apply does not run and no card of the row
    // is played. The diary reaches the tracker only through acted_on.
    auto studied = [&](bool misread, StoryRunner* who) {
        InvestigationResult answer;
        answer.misread = misread;
        RunActionResult result = RunActionResult::of(answer);
        result.acted_on = LocationCardData::from_dict(Json::parse(
            R"({"id": "diary", "name": "Diary", "type": "clue", "text": "Ink.", "art_id": "a", "skim_clues": 1,
                "study_clues": 1, "study_sanity": 0, "lore_id": "lore_diary"})"));
        RunActions::hub().applied.emit(who, study, result);
    };
    studied(true, runner.get());
    studied(false, nullptr);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(profile.has_lore("lore_diary"));

    studied(false, runner.get());
    // The study finds lore_diary through the card's lore_id, then earns ach_diary. Its unlocks are
    // lore_diary and lore_z, and as the first is already known only lore_z follows.
    EXPECT_EQ(heard, (std::vector<std::string>{"lore lore_diary", "achievement ach_diary", "lore lore_z"}));
    tracker->detach();
}

TEST_F(AchievementTrackerTest, AStandAloneLocationTracksNothing) {
    const InvestigatorData* tester = content.data().investigators->get_investigator("tester");
    ASSERT_NE(tester, nullptr);
    // Replaces the story runner before the tracker is made. The study below is the one that earns
    // two achievements in the story, so the silence comes from the kind of run.
    runner = StoryRunner::standalone(content.data().locations->get_deck("yard"), *tester, content.data(), 3);
    ASSERT_NE(runner, nullptr);
    auto tracker = tracker_for("");
    tracker->attach();
    ASSERT_TRUE(RunActions::apply(runner.get(), study_note()).ok);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(runner->achievement_progress.progress.empty());
    tracker->detach();
}

}  // namespace
}  // namespace quennor
