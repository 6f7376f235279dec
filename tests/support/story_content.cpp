/*
 * Builds a small playable story for tests out of JSON kept in the source. The constructor copies
 * the game data of the run test content, writes three locations and one investigator into a
 * temporary folder, loads them through the game's own databases, and then puts those databases
 * into the copy. The story is parsed straight from STORY, so its location and investigator ids
 * have to match the files written here. Card and enemy ids such as strike and imp come from the
 * run test content.
 */
#include "tests/support/story_content.h"

#include <gtest/gtest.h>

#include "core/data/investigator_database.h"
#include "core/data/investigator_validator.h"
#include "core/data/location_database.h"
#include "tests/support/content_root.h"

namespace quennor::testing {

namespace {

// Fills in the fields the three locations share, so a fixture spells out just its cards. The keys
// of `extra` are merged last and therefore replace a default of the same name.
Json location(const std::string& id, const std::string& cards, const std::string& extra = "{}") {
    Json deck = {{"id", id},
                 {"name", id},
                 {"story_id", "fixture"},
                 {"art_id", "loc_art"},
                 {"ambience", "amb_water"},
                 {"deal_size", 3},
                 {"cards", Json::parse(cards)}};
    deck.update(Json::parse(extra));
    return deck;
}

const char* STORY = R"({
    "id": "fixture", "name": "Fixture", "protagonist": "tester",
    "seasons": [
        {"id": "first", "name": "First", "locations": ["yard", "cellar"], "decay_cards": 1,
         "combat_ambience": "amb_water", "rest_text": "Rest."},
        {"id": "last", "name": "Last", "locations": ["tower"], "decay_cards": 1,
         "combat_ambience": "amb_water", "rest_text": "Never read."}
    ],
    "endings": [
        {"id": "curious", "name": "Curious", "text": "You looked.", "curiosity_min": 1},
        {"id": "plain", "name": "Plain", "text": "You went home."}
    ],
    "cut_short": {"name": "Cut short", "death": "Dead.", "insanity": "Mad."},
    "cutscenes": [],
    "leave_rules": {"key_cards": true, "strike_on_leave": true, "summons_block": true},
    "region": {"id": "fixture_region", "name": "Fixture Region"}
})";

}  // namespace

StoryContent::StoryContent() : _data(_content.data()), _story(StoryData::from_dict(Json::parse(STORY))) {
    // The note is the one clue here whose study costs Sanity (1) and pays more than a skim (2
    // Clues against 1); the clues of the other two locations give 1 Clue either way, for nothing.
    _dir.write("locations/yard.json", location("yard", R"([
        {"id": "yard_note", "name": "Note", "type": "clue", "text": "A note.", "art_id": "loc_art",
         "skim_clues": 1, "study_clues": 2, "study_sanity": 1, "copies": 2,
         "study_text": "Someone counted the bells."},
        {"id": "yard_lamp", "name": "Lamp", "type": "item", "text": "Oil.", "art_id": "loc_art",
         "use": {"kind": "restore_sanity", "amount": 2}}])")
                                          .dump());
    _dir.write("locations/cellar.json", location("cellar", R"([
        {"id": "cellar_dust", "name": "Dust", "type": "clue", "text": "Dust.", "art_id": "loc_art",
         "skim_clues": 1, "study_clues": 1, "study_sanity": 0},
        {"id": "cellar_rat", "name": "Rat", "type": "horror", "text": "Teeth.", "art_id": "loc_art",
         "enemies": ["imp"], "horror_damage": {"health": 1}, "evade": {"health": 1}, "avoid_clues": 1}])")
                                            .dump());
    _dir.write("locations/tower.json", location("tower", R"([
        {"id": "tower_bell", "name": "Bell", "type": "clue", "text": "Rust.", "art_id": "loc_art",
         "skim_clues": 1, "study_clues": 1, "study_sanity": 0},
        {"id": "tower_toll", "name": "Toll", "type": "horror", "text": "Ring.", "art_id": "loc_art",
         "enemies": [], "horror_damage": {"sanity": 1}, "survive_turns": 1}])")
                                           .dump());
    // The starting deck has 4 + 2 + 2 = 8 cards.
    _dir.write("investigators/tester.json", R"({"id": "tester", "name": "Tester", "archetype": "surveyor",
        "starting_deck": [{"card_id": "strike", "copies": 4}, {"card_id": "guard", "copies": 2},
                          {"card_id": "bright", "copies": 2}], "art_id": "art"})");

    auto locations = std::make_shared<LocationDatabase>();
    auto issues = locations->load_directory((_dir.path() / "locations").string(), _data.cards.get(), nullptr,
                                            _data.enemies.get());
    auto investigators = std::make_shared<InvestigatorDatabase>();
    auto more = investigators->load_directory((_dir.path() / "investigators").string(), _data.cards.get(),
                                              InvestigatorValidator());
    issues.insert(issues.end(), more.begin(), more.end());
    // ADD_FAILURE marks the running test as failed but does not leave the constructor, so the
    // object is still completed with whatever was loaded.
    if (ValidationIssue::has_errors(issues)) {
        ADD_FAILURE() << "story fixture does not load: " << described(issues).front();
    }
    // Swapped in after both loads, which still read cards and enemies from `_data`. Only the
    // pointers of this copy change; `_content` keeps its own databases.
    _data.locations = locations;
    _data.investigators = investigators;
}

}  // namespace quennor::testing
