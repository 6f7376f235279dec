/*
 * Tests how location files become decks and cards, how the database indexes them, and how
 * illusions behave. The fixture copies card, enemy and location files into a content root and
 * loads cards, then enemies, because each later load looks things up in the earlier ones. Tests
 * may add a location file before they call load(), which reads the directory as a whole. The last
 * two tests need no files and build cards directly with LocationCardData::from_dict.
 */
#include "core/data/location_database.h"

#include <gtest/gtest.h>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/enemy_database.h"
#include "core/data/enemy_validator.h"
#include "core/run_view.h"
#include "platform/log.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// A run with a fixed sanity and maximum; the other values are constants, so a result can differ
// only through the sanity pair.
class FakeRun : public RunView {
public:
    FakeRun(int sanity, int max_sanity) : _sanity(sanity), _max_sanity(max_sanity) {}
    int sanity() const override { return _sanity; }
    int max_sanity() const override { return _max_sanity; }
    int curiosity() const override { return 0; }
    bool has_story_event(const std::string&) const override { return false; }

private:
    int _sanity;
    int _max_sanity;
};

class LocationDatabaseTest : public ::testing::Test {
protected:
    // The ids given to _root are the ones the content may name as art and ambience. Files have to
    // be copied before the loads below read them.
    LocationDatabaseTest() : _root({"loc_art", "enemy_acolyte", "enemy_keeper"}, {"amb_water"}) {
        _root.copy_fixture("content_cards", "data/cards");
        _root.copy_fixture("enemies/valid", "data/enemies");
        _root.copy_fixture("locations/valid", "data/locations");
        (void)_cards.load_directory(files::packaged("data/cards"), CardValidator());
        (void)_enemies.load_directory(files::packaged("data/enemies"), &_cards, EnemyValidator());
    }

    Issues load() {
        // The validator lives only for this one call, so the database must not need it afterwards.
        LocationValidator validator;
        return _locations.load_directory(files::packaged("data/locations"), &_cards, &validator, &_enemies);
    }

    ContentRoot _root;
    CardDatabase _cards;
    EnemyDatabase _enemies;
    LocationDatabase _locations;
};

TEST_F(LocationDatabaseTest, BuildsDecksWithDefaultsAndEveryKind) {
    auto issues = load();
    // The message is built only when the assertion fails, so front() is never called on an empty
    // list.
    ASSERT_TRUE(issues.empty()) << testing::described(issues).front();
    ASSERT_EQ(_locations.get_all().size(), 2u);
    auto ferry = _locations.get_deck("ferry");
    ASSERT_NE(ferry, nullptr);
    EXPECT_EQ(ferry->deal_size, 4);
    EXPECT_EQ(ferry->resolves_per_deal, 3);
    EXPECT_EQ(ferry->key_cards, std::vector<std::string>{"ferry_log"});
    EXPECT_EQ(ferry->cards[0]->copies, 1);
    EXPECT_EQ(ferry->cards[2]->copies, 2);

    // get_card() returns the base type; the cast gives null if the card was built as another kind.
    auto lamp = std::dynamic_pointer_cast<const LocationItemData>(_locations.get_card("ferry_lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->is_consumable());
    EXPECT_EQ(lamp->use_amount, 2);
    auto coin = std::dynamic_pointer_cast<const LocationItemData>(_locations.get_card("chapel_coin"));
    EXPECT_FALSE(coin->is_consumable());
    EXPECT_EQ(coin->grant_gold, 5);
    EXPECT_EQ(coin->grant_card_id, "c_brace");

    auto drowned = std::dynamic_pointer_cast<const LocationHorrorData>(_locations.get_card("ferry_drowned"));
    ASSERT_NE(drowned, nullptr);
    EXPECT_TRUE(drowned->summoned);
    EXPECT_FALSE(drowned->is_endured());
    EXPECT_EQ(drowned->evade, (LocationCostData{0, 1}));
    EXPECT_EQ(drowned->avoid_clues, 0);

    auto vigil = std::dynamic_pointer_cast<const LocationHorrorData>(_locations.get_card("chapel_vigil"));
    EXPECT_FALSE(vigil->summoned);
    EXPECT_TRUE(vigil->is_endured());
    // Turns count from 1. Turn 0 and a turn without text give an empty string, so callers need no
    // range check.
    EXPECT_EQ(vigil->turn_line(0), "");
    EXPECT_EQ(vigil->turn_line(1), "One.");
    EXPECT_EQ(vigil->turn_line(3), "");
}

TEST_F(LocationDatabaseTest, IndexesNestedCardsAndIllusions) {
    ASSERT_TRUE(load().empty());
    EXPECT_NE(_locations.get_card("ferry_voice"), nullptr);
    // Nested cards belong to the deck of the card that holds them; the same pointer is expected,
    // not an equal copy.
    EXPECT_EQ(_locations.deck_of("ferry_drowned"), _locations.get_deck("ferry"));  // two levels down
    EXPECT_EQ(_locations.deck_of("chapel_font"), _locations.get_deck("chapel"));
    EXPECT_EQ(_locations.story_events(), (std::vector<std::string>{"answered", "sang"}));
    // Each reference keeps the source file beside the card and lore ids, so a later check can name
    // the place.
    EXPECT_EQ(_locations.clue_lore_refs(),
              (std::vector<ClueLoreRef>{{files::packaged("data/locations/a_ferry.json"), "ferry_log", "lore_log"}}));

    auto illusion = std::dynamic_pointer_cast<LocationIllusionData>(LocationCardData::from_dict(
        Json::parse(R"({"id": "il_face", "name": "Face", "type": "illusion", "text": "t", "art_id": "a",
                        "looks_like": "clue", "met_text": "m"})")));
    ASSERT_NE(illusion, nullptr);
    // Building a card does not register it; it can be found only after add_illusions().
    EXPECT_EQ(_locations.get_card("il_face"), nullptr);
    _locations.add_illusions({illusion});
    EXPECT_EQ(_locations.get_card("il_face"), illusion);
    // An illusion is found by id but belongs to no deck, so callers must allow for null here.
    EXPECT_EQ(_locations.deck_of("il_face"), nullptr);
}

TEST_F(LocationDatabaseTest, AClueInsideAHiddenCardGivesItsLoreReference) {
    // The clue exists only under contains, so collecting references from the top-level cards alone
    // would miss lore_diary.
    _root.write("data/locations/c_cellar.json", R"({"id": "cellar", "name": "C", "story_id": "mere", "art_id": "loc_art",
        "ambience": "amb_water", "cards": [{"id": "cellar_chest", "name": "Chest", "type": "hidden", "text": "t",
            "art_id": "loc_art", "reveal_clues": 1,
            "contains": {"id": "cellar_diary", "name": "Diary", "type": "clue", "text": "t", "art_id": "loc_art",
                         "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "lore_id": "lore_diary"}}]})");
    auto issues = load();
    ASSERT_TRUE(issues.empty()) << testing::described(issues).front();
    EXPECT_EQ(_locations.clue_lore_refs(),
              (std::vector<ClueLoreRef>{{files::packaged("data/locations/a_ferry.json"), "ferry_log", "lore_log"},
                                        {files::packaged("data/locations/c_cellar.json"), "cellar_diary", "lore_diary"}}));
}

TEST_F(LocationDatabaseTest, OneErrorAnywhereBuildsNothing) {
    // Only an id is given, so required fields are missing. The valid files beside it must then
    // yield no decks, cards or story events either.
    _root.write("data/locations/c_broken.json", R"({"id": "broken"})");
    auto issues = load();
    EXPECT_TRUE(ValidationIssue::has_errors(issues));
    EXPECT_TRUE(_locations.get_all().empty());
    EXPECT_EQ(_locations.get_card("ferry_log"), nullptr);
    EXPECT_TRUE(_locations.story_events().empty());
}

TEST(LocationIllusionTest, OnlyAClueLikeIllusionBelowHalfSanityIsMarked) {
    auto make = [](const char* look) {
        // The raw text stops just after the opening quote of looks_like; look and the closing
        // characters finish the object.
        return std::dynamic_pointer_cast<LocationIllusionData>(LocationCardData::from_dict(Json::parse(
            std::string(R"({"id": "i", "name": "I", "type": "illusion", "text": "t", "art_id": "a", "met_text": "m",
                            "looks_like": ")") + look + "\"}")));
    };
    auto clue = make("clue");
    auto horror = make("horror");
    // Half is not below half: 5 of 10 stays unmarked, 4 of 10 is marked. The horror look stays
    // unmarked even at 0.
    EXPECT_FALSE(clue->marked(FakeRun(5, 10)));
    EXPECT_TRUE(clue->marked(FakeRun(4, 10)));
    EXPECT_FALSE(horror->marked(FakeRun(0, 10)));
}

TEST(LocationCardDataTest, UnknownTypeIsAnErrorLineAndNull) {
    // Has to exist before the calls below, since it collects the lines logged while it is alive.
    log::Capture capture;
    EXPECT_EQ(LocationCardData::from_dict(Json::parse(R"({"id": "x", "type": "ghost"})")), nullptr);
    // A null document is handled like an unknown type: a null result and one line in the log,
    // which makes two in all.
    EXPECT_EQ(LocationCardData::from_dict(Json()), nullptr);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "LocationCardData: unknown card type \"ghost\"");
}

}  // namespace
}  // namespace quennor
