/*
 * Checks how LoreDatabase loads the lore files and ties them to what gives each entry: a Clue card
 * with a lore_id, or an achievement. The fixture loads the location decks first, a test writes its
 * lore files, and load() then hands the decks and achievement ids to the database. Loading without
 * locations leaves out the checks that need both sides.
 */
#include "core/data/lore_database.h"

#include <gtest/gtest.h>

#include "core/data/location_database.h"
#include "core/data/lore_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

class LoreDatabaseTest : public ::testing::Test {
protected:
    // Runs before each test, so the decks of the fixture are already loaded when a test begins. A
    // test that adds deck files must load _locations again before it calls load().
    LoreDatabaseTest() : _root({"loc_art", "enemy_acolyte"}, {"amb_water"}) {
        _root.copy_fixture("enemies/valid", "data/enemies");
        _root.copy_fixture("locations/valid", "data/locations");  // its ferry_log names lore_log
        (void)_locations.load_directory(files::packaged("data/locations"));
    }
    // Without locations the database gets a null pointer, and neither unknown lore_ids nor entries
    // that nothing gives are reported.
    Issues load(bool with_locations, const std::vector<std::string>& achievement_ids = {}) {
        return _lore.load_directory(files::packaged(LoreValidator::DEFAULT_DIRECTORY), LoreValidator(),
                                    with_locations ? &_locations : nullptr, achievement_ids);
    }

    ContentRoot _root;
    LocationDatabase _locations;
    LoreDatabase _lore;
};

// The files are written b, a, c, but the entries of mere come back in the order of the file names:
// lore_log from a.json, then lore_late from b.json.
TEST_F(LoreDatabaseTest, EntriesByStoryInFileOrder) {
    _root.write("data/lore/b.json", R"({"story_id": "mere", "entries": [{"id": "lore_late", "title": "L", "text": "x"}]})");
    _root.write("data/lore/a.json", R"({"story_id": "mere", "entries": [{"id": "lore_log", "title": "Log", "text": "x"}]})");
    _root.write("data/lore/c.json", R"({"story_id": "other", "entries": [{"id": "lore_else", "title": "E", "text": "x"}]})");
    // No Clue card names lore_late or lore_else, so they must be passed as achievement ids to load
    // without an issue. They still stay out of clue_lore_ids().
    ASSERT_TRUE(load(true, {"lore_late", "lore_else"}).empty());
    auto mere = _lore.for_story("mere");
    ASSERT_EQ(mere.size(), 2u);
    EXPECT_EQ(mere[0]->id, "lore_log");
    EXPECT_EQ(mere[1]->id, "lore_late");
    EXPECT_EQ(_lore.get_entry("lore_else")->story_id, "other");
    EXPECT_EQ(_lore.clue_lore_ids(), std::vector<std::string>{"lore_log"});
    EXPECT_EQ(_lore.size(), 3u);
}

// By deck file the ids come as lore_log, lore_z, lore_a, and in the lore file as lore_z, lore_log,
// lore_a. Neither order is sorted, so the expected list can't come about by chance.
TEST_F(LoreDatabaseTest, ClueLoreIdsAreSortedWhateverTheFileOrder) {
    _root.write("data/locations/c_cellar.json", R"({"id": "cellar", "name": "C", "story_id": "mere", "art_id": "loc_art",
        "ambience": "amb_water", "cards": [{"id": "cellar_z", "name": "Z", "type": "clue", "text": "t", "art_id": "loc_art",
                                            "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "lore_id": "lore_z"}]})");
    _root.write("data/locations/d_attic.json", R"({"id": "attic", "name": "A", "story_id": "mere", "art_id": "loc_art",
        "ambience": "amb_water", "cards": [{"id": "attic_a", "name": "A", "type": "clue", "text": "t", "art_id": "loc_art",
                                            "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "lore_id": "lore_a"}]})");
    ASSERT_TRUE(_locations.load_directory(files::packaged("data/locations")).empty());
    _root.write("data/lore/a.json", R"({"story_id": "mere", "entries": [{"id": "lore_z", "title": "Z", "text": "x"},
                                                                        {"id": "lore_log", "title": "L", "text": "x"},
                                                                        {"id": "lore_a", "title": "A", "text": "x"}]})");
    ASSERT_TRUE(load(true).empty());
    EXPECT_EQ(_lore.clue_lore_ids(), (std::vector<std::string>{"lore_a", "lore_log", "lore_z"}));
}

TEST_F(LoreDatabaseTest, ReferencesAndEntriesNothingGives) {
    _root.write("data/lore/a.json", R"({"story_id": "mere", "entries": [{"id": "lore_orphan", "title": "O", "text": "x"},
                                                                        {"id": "lore_orphan", "title": "O", "text": "x"}]})");
    // The repeated entry is told once as a duplicate and once, not twice, as an entry that nothing
    // gives. lore_log is reported against the deck that names it, since that is where the
    // reference stands.
    EXPECT_EQ(testing::described(load(true)),
              (std::vector<std::string>{
                  "E data/lore/a.json: lore_orphan: entries[1].id: duplicate id, first defined in data/lore/a.json",
                  "E data/locations/a_ferry.json: ferry_log: lore_id: \"lore_log\" is not a lore entry",
                  "E data/lore/a.json: lore_orphan: id: nothing gives it: no Clue card or achievement names it"}));
    // Nothing is kept from a load with errors.
    EXPECT_EQ(_lore.size(), 0u);
    EXPECT_EQ(testing::described(load(false)),
              std::vector<std::string>{"E data/lore/a.json: lore_orphan: entries[1].id: duplicate id, first defined in data/lore/a.json"});
}

}  // namespace
}  // namespace quennor
