/*
 * Changes one valid story in small ways and compares the validator's full list of issues,
 * including its order, with the expected text. Rules that need no other data run with null
 * databases on BASE_STORY, while rules that look up investigators, decks, cards, cutscenes or
 * enemies run on the packaged story with databases from GameData. The remaining tests cover what
 * happens after validation: how StoryData picks endings and cutscenes, which defaults it fills in,
 * and how StoryDatabase orders its stories or empties itself on an error. Issue paths contain
 * array indices, so adding to or reordering BASE_STORY or the packaged story shifts the expected
 * lines.
 */
#include "core/data/story_validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

// A story that passes every rule that runs without databases.
const char* BASE_STORY = R"({
  "id": "mere",
  "name": "The Mere",
  "protagonist": "warden",
  "seasons": [
    {"id": "thaw", "name": "Thaw", "locations": ["ferry", "chapel"], "rest_text": "We rest."},
    {"id": "flood", "name": "Flood", "locations": ["bell_tower"]}
  ],
  "endings": [
    {"id": "drowned", "name": "Drowned", "text": "Water.", "curiosity_min": 3, "curiosity_max": 5},
    {"id": "home", "name": "Home"}
  ],
  "cut_short": {"name": "Lost", "death": "You died."},
  "cutscenes": [
    {"cutscene": "intro", "on": "story_start"},
    {"cutscene": "home_scene", "on": "ending", "ending": "home"},
    {"cutscene": "mad", "on": "cut_short", "outcome": "insanity"}
  ],
  "region": {
    "id": "mere_region", "name": "Mere", "map_title": "Survey", "boss_ground": "Heath",
    "features": [{"kind": "brook", "label": "Brook"}],
    "bosses": [
      {"id": "bell_keeper", "enemies": ["keeper", "acolyte"], "win": "defeat_key", "turns": 0, "key": 0,
       "health_percent": 120, "attack_bonus": 1, "horror_bonus": 0, "intro": "It rings.", "won": "Silence.",
       "lost": "The bell tolls.", "station": {"place": "Bell Tower", "icon": "bell"}}
    ],
    "legs": [
      {"id": "leg1", "name": "Shore", "place": "the shore", "map_title": "Shore map", "locations": ["ferry"],
       "boss": "bell_keeper", "boss_ground": {"kind": "heath", "label": "Moor"}, "features": []}
    ]
  }
})";

// Supplies a content root holding the little that BASE_STORY and its variations refer to. Tests
// declared with plain TEST do without it, so they must not rely on the icon or the sound set up
// here.
class StoryValidatorTest : public ::testing::Test {
protected:
    // BASE_STORY's boss station uses the icon "bell", which has to exist as a file, or even the
    // unchanged story would fail.
    void SetUp() override { _root.write("assets/ui/icons/bell.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"); }

    // Validates the stories as one load. The position in the vector decides the file name, so the
    // first story is s0.json and the second s1.json, which is how the expected lines tell them
    // apart.
    std::vector<std::string> lines(const std::vector<Json>& stories) {
        DataFiles::Documents documents;
        for (std::size_t i = 0; i < stories.size(); ++i) {
            documents.emplace_back(files::packaged("data/stories/s" + std::to_string(i) + ".json"), stories[i]);
        }
        StoryValidator validator;
        // The five null pointers stand for the investigator, location, card, cutscene and enemy
        // databases. Rules that need one of them are skipped, so invented ids such as "warden" or
        // "ferry" pass here.
        return testing::described(validator.validate_documents(documents, nullptr, nullptr, nullptr, nullptr, nullptr));
    }

    // Makes "amb_fight" a known sound, so the combat ambience case can set a valid name beside an
    // invalid one.
    testing::ContentRoot _root{{}, {"amb_fight"}};
};

TEST_F(StoryValidatorTest, RulesWithoutDatabases) {
    // Each case edits its own copy of the story and lists the complete expected output, so an
    // extra issue fails the test just as a missing one does.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::vector<std::string> expected;
    };
    // Shared start of the expected lines: severity, file, then story id. What follows is the path
    // inside the story and the message.
    const std::string at = "E data/stories/s0.json: mere: ";
    // Several rows sit on a boundary. A curiosity_max of 0 passes without a minimum, and -1 means
    // no upper bound, so it is not compared with the minimum of 3. The place limit counts
    // characters, not bytes: "Fourteen char" is 13, and the accented letter makes 14 characters in
    // 15 bytes, which still passes. A schema issue at the root suppresses the other rules, so the
    // conditional last ending goes unreported there, while one inside the region suppresses the
    // region rules and leaves the season rules running.
    const Case cases[] = {
        {"base passes", [](Json&) {}, {}},
        {"last ending with a condition",
         [](Json& s) { s["endings"][1]["story_event"] = "rang"; },
         {at + "endings[1]: the last ending must have no condition, so one always applies"}},
        {"maximum below minimum",
         [](Json& s) { s["endings"][0]["curiosity_min"] = 3; s["endings"][0]["curiosity_max"] = 2; },
         {at + "endings[0].curiosity_max: 2 is below curiosity_min 3"}},
        {"maximum compared with an absent minimum", [](Json& s) { s["endings"][0].erase("curiosity_min"); s["endings"][0]["curiosity_max"] = 0; }, {}},
        {"explicit maximum of no upper bound above any minimum",
         [](Json& s) { s["endings"][0]["curiosity_max"] = -1; },
         {}},
        {"station place of exactly 14 characters, one of them two bytes long",
         [](Json& s) { s["region"]["bosses"][0]["station"]["place"] = "Fourteen char\u00e9"; },
         {}},
        {"ending without text or cutscene",
         [](Json& s) { s["endings"][0].erase("text"); },
         {at + "endings[0]: needs text or an ending cutscene"}},
        {"cut-short page without an insanity line or cutscene",
         [](Json& s) { s["cutscenes"].erase(2); },
         {at + "cut_short: needs a insanity line or a cut_short cutscene for insanity"}},
        {"season before another without a rest text",
         [](Json& s) { s["seasons"][0].erase("rest_text"); },
         {at + "seasons[0].rest_text: a season followed by another needs a journal entry"}},
        {"combat ambience not in the manifest",
         [](Json& s) { s["seasons"][0]["combat_ambience"] = "amb_none"; s["seasons"][1]["combat_ambience"] = "amb_fight"; },
         {at + "seasons[0].combat_ambience: \"amb_none\" is not a sound in assets/manifest.json"}},
        {"station place of 15 characters and a missing icon",
         [](Json& s) {
             // Replaces the whole station, so the icon disappears with it and is reported as an
             // empty name. The text is 15 characters, one over the limit.
             s["region"]["bosses"][0]["station"] = {{"place", "Fifteen charact"}};
         },
         {at + "region.bosses[0].station.icon: \"\" is not an icon in assets/ui/icons/",
          at + "region.bosses[0].station.place: \"Fifteen charact\" is over 14 characters"}},
        {"station icon that tries to leave the icon folder",
         [](Json& s) { s["region"]["bosses"][0]["station"]["icon"] = "../../data/schemas/story.schema"; },
         {at + "region.bosses[0].station.icon: \"../../data/schemas/story.schema\" is not an icon in assets/ui/icons/"}},
        {"survive without turns and a key outside",
         [](Json& s) {
             // The base boss has turns 0, which is harmless for defeat_key but leaves a survival
             // fight without a length.
             s["region"]["bosses"][0]["win"] = "survive";
             // The copy is taken after the change to "survive", so its win has to be set back, or
             // it would raise the turns issue as well. It needs its own id to stay clear of the
             // duplicate boss rule.
             Json second = s["region"]["bosses"][0];
             second["id"] = "other";
             second["win"] = "defeat_key";
             // Keys are zero-based indices into the enemies list, so with two enemies 0 and 1 are
             // valid and 2 is the first one outside.
             second["key"] = 2;
             s["region"]["bosses"].push_back(second);
         },
         {at + "region.bosses[0].turns: a boss won by surviving needs turns of 1 or more",
          at + "region.bosses[1].key: key 2 is outside the boss's 2 enemies"}},
        {"leg with an unknown boss and a location no season lists",
         [](Json& s) { s["region"]["legs"][0]["boss"] = "nobody"; s["region"]["legs"][0]["locations"].push_back("crypt"); },
         {at + "region.legs[0].boss: \"nobody\" is not one of the region's bosses",
          at + "region.legs[0].locations: \"crypt\" is not one of mere's locations"}},
        {"trigger rules",
         [](Json& s) {
             // BASE_STORY has three cutscenes, so the entries pushed here take indices 3 to 9.
             // This one clashes with "intro" although its cutscene differs: what must be unique is
             // the trigger, not the scene it plays.
             s["cutscenes"].push_back({{"cutscene", "again"}, {"on", "story_start"}});
             // "flood" is the last season, and its end is the end of the story, which belongs to
             // an ending trigger.
             s["cutscenes"].push_back({{"cutscene", "x"}, {"on", "season_end"}, {"season", "flood"}});
             // The first trigger for the end of "thaw" is valid, so index 5 is absent from the
             // expected lines. Using cutscene "x" several times is also accepted.
             s["cutscenes"].push_back({{"cutscene", "x"}, {"on", "season_end"}, {"season", "thaw"}});
             // Same trigger and same season as the entry before, so this one is the duplicate.
             s["cutscenes"].push_back({{"cutscene", "y"}, {"on", "season_end"}, {"season", "thaw"}});
             s["cutscenes"].push_back({{"cutscene", "x"}, {"on", "season_end"}, {"season", "summer"}});
             s["cutscenes"].push_back({{"cutscene", "x"}, {"on", "ending"}, {"ending", "nowhere"}});
             s["cutscenes"].push_back({{"cutscene", "x"}, {"on", "cut_short"}, {"outcome", "boredom"}});
         },
         {at + "cutscenes[3]: another cutscene already plays on story_start",
          at + "cutscenes[4].season: its end is the story's end: use an ending",
          at + "cutscenes[6]: another cutscene already plays on season_end thaw",
          at + "cutscenes[7].season: \"summer\" does not match any season",
          at + "cutscenes[8].ending: \"nowhere\" does not match any ending",
          at + "cutscenes[9].outcome: must be \"death\" or \"insanity\""}},
        {"seasons that are no array list no locations",
         [](Json& s) { s["seasons"] = {{"a", {{"locations", {"ferry"}}}}}; },
         {at + "seasons: expected array, got {\"a\":{\"locations\":[\"ferry\"]}}",
          at + "region.legs[0].locations: \"ferry\" is not one of mere's locations"}},
        {"schema issue at the root stops every rule",
         [](Json& s) { s.erase("region"); s["endings"][1]["story_event"] = "x"; },
         {at + "missing required field \"region\""}},
        {"schema issue inside the region skips the region rules only",
         [](Json& s) { s["region"]["bosses"][0]["win"] = "flee"; s["region"]["bosses"][0]["station"]["place"] = "A place far too long"; s["seasons"][0].erase("rest_text"); },
         {at + "region.bosses[0].win: \"flee\" is not one of: defeat_all, survive, defeat_key",
          at + "seasons[0].rest_text: a season followed by another needs a journal entry"}},
    };
    for (const auto& c : cases) {
        // Parsing afresh for each case keeps one row's edits out of the next.
        Json story = Json::parse(BASE_STORY);
        c.change(story);
        EXPECT_EQ(lines({story}), c.expected) << c.name;
    }
}

// Ids must be unique across files, not just within one. The later file gets the issue, and its
// message names the file that defined the id first. Both stories also share the leg id "leg1",
// which is not reported, so leg ids may repeat between stories.
TEST_F(StoryValidatorTest, IdsRegionsAndBossesAreUniqueOverTheWholeLoad) {
    Json first = Json::parse(BASE_STORY);
    Json second = first;
    second["region"]["legs"][0]["boss"] = "bell_keeper";
    EXPECT_EQ(lines({first, second}),
              (std::vector<std::string>{
                  "E data/stories/s1.json: mere: id: duplicate id, first defined in data/stories/s0.json",
                  "E data/stories/s1.json: mere: region.id: duplicate region id \"mere_region\", first defined in data/stories/s0.json",
                  "E data/stories/s1.json: mere: region.bosses[0].id: duplicate boss id \"bell_keeper\", first defined in data/stories/s0.json"}));
}

// Runs against the packaged content, so the indices and names in the cases depend on
// quennor_mere.json and the decks, cards and enemies it refers to. Editing that content can
// require changes here.
TEST(StoryValidatorContentTest, RulesThatNeedTheOtherDatabases) {
    auto data = GameData::load_all();
    // Stops early when the packaged data has errors of its own, since the cases below would then
    // fail for unrelated reasons.
    ASSERT_FALSE(data->has_errors());
    // The same path is handed to the validator later, so the issue lines carry the packaged file's
    // name.
    const std::string path = files::packaged("data/stories/quennor_mere.json");
    const Json packaged_story = Json::parse(*files::read_text(path));
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::vector<std::string> expected;
    };
    const std::string at = "E data/stories/quennor_mere.json: quennor_mere: ";
    const Case cases[] = {
        {"packaged story passes", [](Json&) {}, {}},
        {"unknown protagonist",
         [](Json& s) { s["protagonist"] = "nobody"; },
         {at + "protagonist: \"nobody\" does not match any investigator"}},
        {"unknown and repeated season locations",
         [](Json& s) {
             // Both pushes land at index 3, because these two seasons have three locations each in
             // the packaged story. The first id has no deck, and the second has one but is
             // repeated.
             s["seasons"][0]["locations"].push_back("nowhere");
             s["seasons"][1]["locations"].push_back("quennor_green");
         },
         {at + "seasons[0].locations[3]: \"nowhere\" does not match any location deck",
          at + "seasons[1].locations[3]: \"quennor_green\" is already listed"}},
        {"unrecorded event and unknown unlocked card",
         [](Json& s) {
             // An ending may depend on an event only if some Whisper choice records it, since
             // otherwise the condition could not come true.
             s["endings"][0]["story_event"] = "never_rang";
             s["endings"][4]["unlocks"] = {"no_such_card"};
         },
         {at + "endings[0].story_event: \"never_rang\" is not recorded by any Whisper choice",
          at + "endings[4].unlocks[0]: \"no_such_card\" does not match any card"}},
        {"bosses and legs",
         [](Json& s) {
             // An unknown enemy is reported on the list as a whole, without an index.
             s["region"]["bosses"][0]["enemies"].push_back("ghost");
             // Index 0 is inside the list, so the range rule is satisfied. The issue comes from
             // the enemy found there: it cannot be targeted, so a fight won by defeating it would
             // have no end.
             s["region"]["bosses"][1]["key"] = 0;
             // The deck exists, but finale decks are closed to legs.
             s["region"]["legs"][2]["locations"].push_back("mere_bed");
         },
         {at + "region.bosses[0].enemies: \"ghost\" does not match any enemy",
          at + "region.bosses[1].key: the key enemy \"whispering_silt\" is untargetable, so the fight could never be won",
          at + "region.legs[2].locations: \"mere_bed\" is a finale deck, which a leg can't draw on"}},
        {"triggers on unknown cutscenes, choices and cards",
         [](Json& s) {
             s["cutscenes"][0]["cutscene"] = "no_scene";
             // Entry 3 names the card "sb_the_bell_rope", and the choice has to match one of that
             // card's labels.
             s["cutscenes"][3]["choice"] = "Walk away";
             // Entry 4 expects a Horror, so an existing card of another type is rejected too.
             s["cutscenes"][4]["card"] = "sb_the_bell_rope";
             // The packaged story has twelve triggers, so the two added here are 12 and 13. Once
             // the card proves to be no Whisper, its choice "A" draws no second issue.
             s["cutscenes"].push_back({{"cutscene", "quennor_intro"}, {"on", "whisper_choice"}, {"card", "mb_the_sleeper"}, {"choice", "A"}});
             // A card trigger must name a card from the decks this story uses, because otherwise
             // it could not fire during the story.
             s["cutscenes"].push_back({{"cutscene", "quennor_intro"}, {"on", "horror_engaged"}, {"card", "elsewhere"}});
         },
         {at + "cutscenes[0].cutscene: \"no_scene\" does not match any cutscene",
          at + "cutscenes[3].choice: \"sb_the_bell_rope\" has no choice labelled \"Walk away\"",
          at + "cutscenes[4].card: \"sb_the_bell_rope\" is not a Horror",
          at + "cutscenes[12].card: \"mb_the_sleeper\" is not a Whisper",
          at + "cutscenes[13].card: \"elsewhere\" is not in this story's location decks"}},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the packaged story is unchanged for the next case.
        Json story = packaged_story;
        c.change(story);
        StoryValidator validator;
        // The database pointers are borrowed from data, which has to stay alive through the call.
        auto issues = validator.validate_documents({{path, story}}, data->investigators.get(), data->locations.get(),
                                                   data->cards.get(), data->cutscenes.get(), data->enemies.get());
        EXPECT_EQ(testing::described(issues), c.expected) << c.name;
    }
}

TEST_F(StoryValidatorTest, SeasonEndOfTheLastElementOnly) {
    // A last season without an id is flagged by the schema; the season before it is still not the last.
    Json story = Json::parse(BASE_STORY);
    // Becomes seasons[2] and takes over the last place from "flood".
    story["seasons"].push_back({{"name", "Dry"}, {"locations", {"well"}}});
    // "flood" is now followed by another season and therefore needs a rest text, which would
    // otherwise add a second issue.
    story["seasons"][1]["rest_text"] = "We rest again.";
    // With "flood" no longer last, a trigger on its end is allowed. Looking for the last season
    // that has an id would wrongly pick "flood" and report this entry.
    story["cutscenes"].push_back({{"cutscene", "x"}, {"on", "season_end"}, {"season", "flood"}});
    EXPECT_EQ(lines({story}), (std::vector<std::string>{
                                  "E data/stories/s0.json: mere: seasons[2]: missing required field \"id\""}));
}

// A RunView with settable curiosity and events, the two values that ending conditions are tested
// on here. Sanity is fixed, since the interface requires it.
struct FakeRun : RunView {
    int curiosity_value = 0;
    std::vector<std::string> events;
    int sanity() const override { return 10; }
    int max_sanity() const override { return 10; }
    int curiosity() const override { return curiosity_value; }
    bool has_story_event(const std::string& id) const override {
        return std::find(events.begin(), events.end(), id) != events.end();
    }
};

TEST(StoryDataTest, EndingsTriggersAndPages) {
    Json document = Json::parse(BASE_STORY);
    // Goes in front of the other endings on purpose, because the first ending whose condition
    // holds is the one chosen.
    document["endings"].insert(document["endings"].begin(), Json{{"id", "rang"}, {"name", "Rang"}, {"story_event", "bell_rung"}});
    document["cutscenes"].push_back({{"cutscene", "w"}, {"on", "whisper_choice"}, {"card", "voice"}, {"choice", "Listen"}});
    // from_dict reads the document directly, without the validator, so this test covers parsing
    // and selection alone.
    StoryData story = StoryData::from_dict(document);

    FakeRun run;
    // "drowned" covers curiosity 3 to 5 with both ends included, so 2 and 6 fall through to
    // "home", which has no condition. At 4 with "bell_rung" both "rang" and "drowned" hold, and
    // "rang" wins because it comes first.
    const struct {
        int curiosity;
        std::vector<std::string> events;
        const char* ending;
    } cases[] = {{2, {}, "home"}, {3, {}, "drowned"}, {5, {}, "drowned"}, {6, {}, "home"}, {4, {"bell_rung"}, "rang"}};
    for (const auto& c : cases) {
        run.curiosity_value = c.curiosity;
        run.events = c.events;
        // ending_for can come back empty, so this must hold before the result is dereferenced.
        ASSERT_TRUE(story.ending_for(run));
        EXPECT_EQ(story.ending_for(run)->id, c.ending) << c.curiosity;
    }
    // A maximum of 0 is a real limit and must not be mistaken for "no maximum": it holds at 0 and
    // fails at 1.
    StoryEndingData only_zero = StoryEndingData::from_dict(Json{{"curiosity_max", 0}});
    run.curiosity_value = 0;
    EXPECT_TRUE(only_zero.holds(run));
    run.curiosity_value = 1;
    EXPECT_FALSE(only_zero.holds(run));

    using Trigger = StoryCutsceneData::Trigger;
    EXPECT_EQ(story.cutscene_for(Trigger::STORY_START), "intro");
    EXPECT_EQ(story.cutscene_for(Trigger::ENDING, "home"), "home_scene");
    // A trigger without a cutscene gives an empty string, not an error.
    EXPECT_EQ(story.cutscene_for(Trigger::SEASON_END, "thaw"), "");
    // A Whisper choice is keyed by card id and choice label joined with a colon. Callers should
    // build the key with trigger_key_for_choice, so that both sides agree on its form.
    EXPECT_EQ(story.cutscene_for(Trigger::WHISPER_CHOICE, "voice:Listen"), "w");
    EXPECT_EQ(StoryData::trigger_key_for_choice("voice", "Listen"), "voice:Listen");
    EXPECT_EQ(story.cut_short.line(RunView::Outcome::DEATH), "You died.");
    // BASE_STORY has a line for death and a cutscene for insanity, so the insanity line is empty.
    EXPECT_EQ(story.cut_short.line(RunView::Outcome::INSANITY), "");

    // A story that says nothing about leave rules gets all of them switched on.
    EXPECT_EQ(story.leave_rules, LeaveRulesData::all_on());
    EXPECT_FALSE(LeaveRulesData::from_dict(Json{{"strike_on_leave", false}}).strike_on_leave);
    // A partial object changes just the flags it names, and key_cards keeps its default of true.
    EXPECT_TRUE(LeaveRulesData::from_dict(Json{{"strike_on_leave", false}}).key_cards);
    EXPECT_FALSE(story.seasons[0].horror_study);
    // The region JSON holds no story id, so the value comes from the story that contains it.
    EXPECT_EQ(story.region.story_id, "mere");
    EXPECT_EQ(story.region.bosses[0].station_icon, "bell");
    EXPECT_EQ(story.region.legs[0].boss_ground->kind, "heath");
}

// File names and story ids are put in different orders: 1.json holds "b_story" and 2.json holds
// "a_story". A list in file order would therefore fail.
TEST_F(StoryValidatorTest, DatabaseListsStoriesByIdAndStaysEmptyOnError) {
    Json a = Json::parse(BASE_STORY);
    Json b = a;
    Json c = a;
    // The three stories are loaded together, so story, region and boss ids must all differ. The
    // leg's boss has to be renamed along with the boss, or the leg would point at an unknown one.
    a["id"] = "b_story";
    a["region"]["id"] = "r1";
    a["region"]["bosses"][0]["id"] = "b1";
    a["region"]["legs"][0]["boss"] = "b1";
    b["id"] = "a_story";
    b["region"]["id"] = "r2";
    b["region"]["bosses"][0]["id"] = "b2";
    b["region"]["legs"][0]["boss"] = "b2";
    c["id"] = "c_story";
    c["region"]["id"] = "r3";
    c["region"]["bosses"][0]["id"] = "b3";
    c["region"]["legs"][0]["boss"] = "b3";
    _root.write("data/stories/1.json", a.dump());
    _root.write("data/stories/2.json", b.dump());
    _root.write("data/stories/3.json", c.dump());
    StoryDatabase database;
    // load_directory returns the issues it found, so an empty result means a complete load.
    EXPECT_TRUE(database.load_directory(files::packaged("data/stories")).empty());
    ASSERT_EQ(database.size(), 3u);
    EXPECT_EQ(database.get_all()[0]->id, "a_story");
    EXPECT_EQ(database.get_all()[2]->id, "c_story");
    EXPECT_TRUE(database.has_story("b_story"));
    EXPECT_FALSE(database.get_story("missing"));

    // Gives the last ending a condition, which breaks the rule that one ending must always apply.
    c["endings"][1]["curiosity_min"] = 1;
    _root.write("data/stories/3.json", c.dump());
    EXPECT_FALSE(database.load_directory(files::packaged("data/stories")).empty());
    // One bad file empties the whole database, including the two valid stories and everything kept
    // from the earlier load.
    EXPECT_EQ(database.size(), 0u);
}

}  // namespace
}  // namespace quennor
