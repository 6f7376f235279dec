#pragma once
// A packaged tree of Expedition content for tests: a story "mere" with a region of three legs, four location
// decks (a spring deck of every card kind, one whose whisper is hidden, one with no whisper or clue, one
// holding only its finale) and the Expedition "survey". The location and story databases are loaded into
// `data`; the Expedition itself is left to the test.

#include <memory>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/data/story_database.h"
#include "core/data/validation_issue.h"
#include "tests/support/content_root.h"

namespace quennor::testing {

class ExpeditionFixture {
public:
    static constexpr const char* SURVEY_PATH = "data/expeditions/survey.json";

    ExpeditionFixture() {
        _root.write("assets/ui/icons/bell.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        _root.copy_fixture("expeditions/data", "data");
        auto locations = std::make_shared<LocationDatabase>();
        load_issues = locations->load_directory(files::packaged("data/locations"));
        auto stories = std::make_shared<StoryDatabase>();
        Issues story_issues = stories->load_directory(files::packaged("data/stories"), nullptr, locations.get());
        load_issues.insert(load_issues.end(), story_issues.begin(), story_issues.end());
        data.locations = locations;
        data.stories = stories;
    }

    // The Expedition document as packaged in the tree.
    [[nodiscard]] static Json survey() {
        return Json::parse(*files::read_text(files::packaged(SURVEY_PATH)));
    }

    GameData data;
    Issues load_issues;

private:
    ContentRoot _root{{"loc_art"}, {"amb_water"}};
};

}  // namespace quennor::testing
