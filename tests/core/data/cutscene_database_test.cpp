/*
 * Loads small cutscene files through CutsceneDatabase and checks both what can be looked up
 * afterwards and the exact issues returned. The fixture builds a content root with known art and
 * sound names and loads the location fixtures, because the story events a line may name come from
 * the locations. Tests then write cutscene files and call load, which chooses whether those
 * locations are handed over. A load with an error leaves its cutscenes out of reach.
 */
#include "core/data/cutscene_database.h"

#include <gtest/gtest.h>

#include "core/data/cutscene_validator.h"
#include "core/data/location_database.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// Pastes lines between the brackets as raw JSON, so the caller supplies whole objects with their
// commas, and an empty string gives a panel with no lines at all.
std::string cutscene(const std::string& id, const std::string& lines, const std::string& ambience = "amb_water") {
    return R"({"id": ")" + id + R"(", "title": "T", "ambience": ")" + ambience + R"(",
               "panels": [{"art_id": "cs_art", "motion": "ink", "duration": 4, "lines": [)" + lines + "]}]}";
}

class CutsceneDatabaseTest : public ::testing::Test {
protected:
    // The fixtures must be in place before the locations load in the body. _root is declared
    // first, so it is built before the databases and destroyed after them.
    CutsceneDatabaseTest() : _root({"cs_art", "loc_art", "enemy_acolyte"}, {"amb_water"}) {
        _root.copy_fixture("enemies/valid", "data/enemies");
        _root.copy_fixture("locations/valid", "data/locations");
        (void)_locations.load_directory(files::packaged("data/locations"));
    }
    // A null location pointer switches off the check that a story_event is recorded somewhere. The
    // other cutscene rules still run.
    Issues load(bool with_locations) {
        return _cutscenes.load_directory(files::packaged(CutsceneValidator::DEFAULT_DIRECTORY), CutsceneValidator(),
                                         with_locations ? &_locations : nullptr);
    }

    ContentRoot _root;
    LocationDatabase _locations;
    CutsceneDatabase _cutscenes;
};

TEST_F(CutsceneDatabaseTest, ConditionalLinesShowOnlyForRecordedEvents) {
    _root.write("data/cutscenes/a.json", cutscene("intro", R"({"text": "Always."}, {"text": "If sung.", "story_event": "sang"})"));
    ASSERT_TRUE(load(true).empty());
    const CutsceneData* intro = _cutscenes.get_cutscene("intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->panels[0].motion, CutscenePanelData::Motion::INK);
    EXPECT_EQ(intro->panels[0].duration, 4.0);
    EXPECT_EQ(intro->panel_lines(0, {}), std::vector<std::string>{"Always."});
    EXPECT_EQ(intro->panel_lines(0, {"sang"}), (std::vector<std::string>{"Always.", "If sung."}));
    // The one panel has index 0, so -1 and 1 are the nearest indices outside the range. Both give
    // an empty list.
    EXPECT_TRUE(intro->panel_lines(-1, {"sang"}).empty());
    EXPECT_TRUE(intro->panel_lines(1, {}).empty());
    EXPECT_FALSE(_cutscenes.has_cutscene("outro"));
}

TEST_F(CutsceneDatabaseTest, RuleIssues) {
    // "sang" is recorded by the location fixtures and "nobody" is not. Both lines are conditional,
    // so the file gets an unknown-event error and an empty-panel error.
    _root.write("data/cutscenes/a.json", cutscene("intro", R"({"text": "a", "story_event": "sang"}, {"text": "b", "story_event": "nobody"})"));
    _root.write("data/cutscenes/b.json", cutscene("intro", R"({"text": "a", "story_event": "sang"}, {"text": 3})"));
    // A panel without lines gets the same message as one whose lines are all conditional, since
    // neither has a line that is sure to show.
    _root.write("data/cutscenes/c.json", cutscene("outro", "", "amb_none"));
    EXPECT_EQ(testing::described(load(true)),
              (std::vector<std::string>{
                  "E data/cutscenes/a.json: intro: panels[0].lines[1].story_event: \"nobody\" is not recorded by any Whisper choice",
                  "E data/cutscenes/a.json: intro: panels[0].lines: every line is conditional; this would show an empty panel",
                  "E data/cutscenes/b.json: panels[0].lines[1].text: expected string, got 3",
                  "E data/cutscenes/b.json: intro: id: duplicate id, first defined in data/cutscenes/a.json",
                  "E data/cutscenes/c.json: outro: ambience: \"amb_none\" is not a sound in assets/manifest.json",
                  "E data/cutscenes/c.json: outro: panels[0].lines: every line is conditional; this would show an empty panel"}));
    // The id was defined in two files, but the errors keep both definitions out.
    EXPECT_FALSE(_cutscenes.has_cutscene("intro"));
}

TEST_F(CutsceneDatabaseTest, ASchemaIssueStopsTheRulesBelowIt) {
    // A line whose text is flagged leaves its panel uncountable, so no empty-panel error joins it.
    _root.write("data/cutscenes/a.json", cutscene("intro", R"({"text": "", "story_event": "sang"})"));
    // An issue at the document's root stops every rule of that document, the art check included.
    _root.write("data/cutscenes/b.json", R"({"id": "outro", "title": "T", "ambience": "amb_water", "colour": "red",
        "panels": [{"art_id": "cs_missing", "motion": "ink", "duration": 4, "lines": [{"text": "a"}]}]})");
    EXPECT_EQ(testing::described(load(true)),
              (std::vector<std::string>{"E data/cutscenes/a.json: panels[0].lines[0].text: length 0 is below the minimum of 1",
                                        "E data/cutscenes/b.json: unknown field \"colour\""}));
}

TEST_F(CutsceneDatabaseTest, WithoutLocationsEventsAreNotChecked) {
    // The first line is unconditional, so the unknown event is the one thing left to report when
    // the same file is loaded again with locations.
    _root.write("data/cutscenes/a.json", cutscene("intro", R"({"text": "a"}, {"text": "b", "story_event": "nobody"})"));
    EXPECT_TRUE(load(false).empty());
    EXPECT_EQ(testing::described(load(true)),
              std::vector<std::string>{"E data/cutscenes/a.json: intro: panels[0].lines[1].story_event: \"nobody\" is not recorded by any Whisper choice"});
}

}  // namespace
}  // namespace quennor
