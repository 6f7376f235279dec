// The step-by-step migration of old run saves: every step on its own, the whole road from version 1, the
// item renames of the step to 8, and what a step leaves alone.

#include "core/save/save_migrations.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/save/save_manager.h"

namespace quennor {
namespace {

Json parsed(const char* text) {
    return Json::parse(text);
}

// The document with its keys in sorted order, so that documents compare whatever order their keys came in.
nlohmann::json plain(const Json& document) {
    // Only object keys are reordered. Arrays keep their order, so the place of each card or enemy
    // still counts.
    return nlohmann::json::parse(document.dump());
}

// Each row runs one step alone on a small document. No row holds a "version" and none appears
// afterwards: a step changes its own members, and the raised number shows in the result of
// SaveManager::migrate.
TEST(SaveMigrationsTest, EachStepMakesItsOwnChange) {
    struct Case {
        int from;
        const char* before;
        const char* after;
    };
    // Several steps have a second row where the member they work on is null or of another type. A
    // null scene gains no "fighting", a run of 4 gains no "story_events", and the enemy 7 stays a
    // bare number beside the filled-in one. A rest of 3 does become a fresh object, while a null
    // rest stays null.
    const std::vector<Case> cases = {
        {1, R"({})", R"({"story": {"id": "", "season": 0, "location": 0}})"},
        {2, R"({"scene": {}})", R"({"scene": {"fighting": -1}, "combat": null, "reward": null})"},
        {2, R"({"scene": null})", R"({"scene": null, "combat": null, "reward": null})"},
        {3, R"({"run": {"gold": 1}})", R"({"run": {"gold": 1, "story_events": []}})"},
        {3, R"({"run": 4})", R"({"run": 4})"},
        {4, R"({})", R"({"rest": null})"},
        {5, R"({"rest": 3})", R"({"rest": {"greyed": []}})"},
        {5, R"({"rest": {"greyed": ["c"]}})", R"({"rest": {"greyed": []}})"},
        {5, R"({"rest": null})", R"({"rest": null})"},
        {6, R"({"scene": {"clues_lost": 4}})", R"({"scene": {"clues_lost": 0}})"},
        {7, R"({"scene": {}})",
         R"({"scene": {"madness": {"acting": [], "silenced": [], "unresolved": [], "misreads_left": 0}}})"},
        {8, R"({"combat": {}})", R"({"combat": {"prepared": false}})"},
        {8, R"({"combat": null})", R"({"combat": null})"},
        {9, R"({"scene": {}})", R"({"scene": {"struck_on_leave": []}})"},
        {10, R"({})", R"({"build": 0})"},
        {11, R"({})", R"({"achievements": {"from_start": false, "progress": {}}})"},
        {12, R"({"expedition": {"a": 1}})", R"({"expedition": null})"},
        {13, R"({"combat": {"enemies": [{"id": "e"}, 7]}, "expedition": {}})",
         R"({"combat": {"key_enemy": -1, "enemies": [{"id": "e", "heat": 0, "summoned": false,
             "scale": {"health_percent": 100, "attack_bonus": 0, "horror_bonus": 0}}, 7]},
             "expedition": {"boss": "", "shop": null, "cards_gained": 0, "keen": 0}})"},
        {13, R"({"combat": {"enemies": 5}, "expedition": null})",
         R"({"combat": {"key_enemy": -1, "enemies": 5}, "expedition": null})"},
        {14, R"({"expedition": {}})", R"({"expedition": {}, "retired": true})"},
        {14, R"({"expedition": null})", R"({"expedition": null})"},
    };
    for (const auto& c : cases) {
        Json document = parsed(c.before);
        SaveMigrations::Step step = SaveMigrations::step_from(c.from);
        ASSERT_NE(step, nullptr) << c.from;
        step(document);
        EXPECT_EQ(plain(document), plain(parsed(c.after))) << "step from " << c.from;
    }
    // Steps start at 1 to 14, and both neighbours of that range give a null pointer. A new step
    // from 15 needs its own row above and moves this upper bound.
    EXPECT_EQ(SaveMigrations::step_from(0), nullptr);
    EXPECT_EQ(SaveMigrations::step_from(15), nullptr);
}

TEST(SaveMigrationsTest, AVersionOneStoryTakesEveryStepInOrder) {
    // Later steps meet what earlier ones made. Step 2 adds a null "combat", which steps 8 and 13
    // leave null, and step 12 sets "expedition" to null, so step 14 adds no "retired". In the row
    // both cider tins become brandy, and the 3, which is no id, keeps its place.
    const Json old = parsed(R"({"version": 1, "run": {"pocket": "lcard_barn_feed_bin"},
        "scene": {"deck": ["lcard_university_fee"], "row": ["lcard_orchard_cider_tin", "lcard_orchard_cider_tin", 3]}})");
    const Json migrated = SaveManager::migrate(old);
    EXPECT_EQ(plain(migrated), plain(parsed(R"({
        "version": 15, "build": 0,
        "story": {"id": "", "season": 0, "location": 0},
        "combat": null, "reward": null, "rest": null, "expedition": null,
        "achievements": {"from_start": false, "progress": {}},
        "run": {"pocket": "lcard_barn_salt", "story_events": []},
        "scene": {"deck": ["lcard_university_laudanum"],
                  "row": ["lcard_orchard_brandy", "lcard_orchard_brandy", 3],
                  "fighting": -1, "clues_lost": 0, "struck_on_leave": [],
                  "madness": {"acting": [], "silenced": [], "unresolved": [], "misreads_left": 0}}})")));
    // The argument is left as it was.
    EXPECT_EQ(old["version"], 1);
}

TEST(SaveMigrationsTest, TheRenameTouchesOnlyThePocketAndTheScenesDeckAndRow) {
    // From version 7 the rename is the first step to run. The pocket's lamp oil becomes a lantern,
    // while the feed bin among the story events keeps its old id.
    const Json old = parsed(R"({"version": 7, "run": {"pocket": "lcard_farms_lamp_oil", "story_events": ["lcard_barn_feed_bin"]},
        "scene": {"deck": ["lcard_brook_salt"], "row": ["lcard_ammi_egg_money"], "struck_on_leave": ["lcard_farms_lamp_oil"]}})");
    const Json migrated = SaveManager::migrate(old);
    EXPECT_EQ(migrated["run"]["pocket"], "lcard_farms_lantern");
    EXPECT_EQ(migrated["run"]["story_events"], parsed(R"(["lcard_barn_feed_bin"])"));
    EXPECT_EQ(migrated["scene"]["deck"], parsed(R"(["lcard_brook_salt"])"));
    EXPECT_EQ(migrated["scene"]["row"], parsed(R"(["lcard_ammi_lantern"])"));
    // The step to 10 resets "struck_on_leave" anyway; the rename itself never looks there.
    Json scene = parsed(R"({"scene": {"struck_on_leave": ["lcard_farms_lamp_oil"]}})");
    // The rename is called directly because after a full migration this list would be empty
    // whether or not the rename had touched it.
    SaveMigrations::rename_location_cards(scene, SaveMigrations::V8_ITEM_RENAMES);
    EXPECT_EQ(scene["scene"]["struck_on_leave"][0], "lcard_farms_lamp_oil");

    // A document at 8 enters after the rename, so even an id that the rename would replace stays.
    Json renamed_already = parsed(R"({"version": 8, "run": {"pocket": "lcard_barn_feed_bin"}})");
    EXPECT_EQ(SaveManager::migrate(renamed_already)["run"]["pocket"], "lcard_barn_feed_bin");
}

TEST(SaveMigrationsTest, VersionsOutsideTheStepsTakeNone) {
    // With no step to take, the document comes back equal, its version not raised: 0 and -3 lie
    // below the first step, and 15 is where the road ends.
    for (const char* text : {R"({"version": 0, "run": 1})", R"({"version": 15, "run": 1})", R"({"version": -3})",
                             R"({"version": 15.0})"}) {
        EXPECT_EQ(SaveManager::migrate(parsed(text)), parsed(text)) << text;
    }
    // A whole number written as a float still picks its step: 14.0 counts as 14 and comes out as
    // 15.
    EXPECT_EQ(plain(SaveManager::migrate(parsed(R"({"version": 14.0, "expedition": {}})"))),
              plain(parsed(R"({"version": 15, "expedition": {}, "retired": true})")));
}

TEST(SaveMigrationsTest, AnOldExpeditionIsRetiredAndAnOldStoryFightIsScaled) {
    // Starting at 13 skips the step from 12, which would have set the expedition to null. Step 13
    // fills in members beside the kept "act", and step 14 adds "retired" because an expedition
    // object is there.
    Json expedition = SaveManager::migrate(parsed(R"({"version": 13, "expedition": {"act": 0}})"));
    EXPECT_EQ(plain(expedition), plain(parsed(R"({"version": 15, "retired": true,
        "expedition": {"act": 0, "boss": "", "shop": null, "cards_gained": 0, "keen": 0}})")));
    // With a null expedition nothing is retired. The enemy's heat of 4 is overwritten with 0, not
    // kept as already filled in.
    Json story = SaveManager::migrate(parsed(R"({"version": 13, "expedition": null,
        "combat": {"enemies": [{"id": "e", "heat": 4}]}})"));
    EXPECT_FALSE(story.contains("retired"));
    EXPECT_EQ(story["combat"]["key_enemy"], -1);
    EXPECT_EQ(story["combat"]["enemies"][0]["heat"], 0);
    EXPECT_EQ(story["combat"]["enemies"][0]["scale"]["health_percent"], 100);
}

}  // namespace
}  // namespace quennor
