#pragma once
// A packaged tree of Expedition content for tests: a story "mere" with a region of three legs, four location
// decks (a spring deck of every card kind, one whose whisper is hidden, one with no whisper or clue, one
// holding only its finale), a few cards of every rarity, the investigator "doctor" and the Expedition
// "survey". The cards, investigators, locations and stories are loaded into `data` with the test balance of
// RunContent; the Expedition itself is left to the test.

#include <memory>
#include <nlohmann/json.hpp>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/investigator_validator.h"
#include "core/data/location_database.h"
#include "core/data/story_database.h"
#include "core/data/validation_issue.h"
#include "tests/support/content_root.h"
#include "tests/support/run_content.h"

namespace quennor::testing {

class ExpeditionFixture {
public:
    static constexpr const char* SURVEY_PATH = "data/expeditions/survey.json";

    ExpeditionFixture() {
        _root.write("assets/ui/icons/bell.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        _root.copy_fixture("expeditions/data", "data");
        auto cards = std::make_shared<CardDatabase>();
        load_issues = cards->load_directory(files::packaged("data/cards"), CardValidator());
        auto investigators = std::make_shared<InvestigatorDatabase>();
        append(
            investigators->load_directory(files::packaged("data/investigators"), cards.get(), InvestigatorValidator()));
        auto locations = std::make_shared<LocationDatabase>();
        append(locations->load_directory(files::packaged("data/locations")));
        auto stories = std::make_shared<StoryDatabase>();
        append(stories->load_directory(files::packaged("data/stories"), nullptr, locations.get()));
        data.cards = cards;
        data.balance = std::make_shared<BalanceData>(RunContent::balance());
        data.investigators = investigators;
        data.locations = locations;
        data.stories = stories;
    }

    // The Expedition document as packaged in the tree.
    [[nodiscard]] static Json survey() { return Json::parse(*files::read_text(files::packaged(SURVEY_PATH))); }

    GameData data;
    Issues load_issues;

private:
    void append(const Issues& issues) { load_issues.insert(load_issues.end(), issues.begin(), issues.end()); }

    ContentRoot _root{{"loc_art"}, {"amb_water"}};
};

}  // namespace quennor::testing
