/*
 * Loads the enemy fixtures through EnemyDatabase and checks the resulting records, the links
 * between enemies and the result of a failed load. Cards are loaded first and passed in so that
 * card references can be resolved. One further test builds EnemyData straight from JSON, without
 * the database or its validator.
 */
#include "core/data/enemy_database.h"

#include <gtest/gtest.h>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/enemy_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

TEST(EnemyDatabaseTest, LoadsInFileOrderAndLinksSummonsToLaterFiles) {
    ContentRoot root({"enemy_acolyte", "enemy_keeper"}, {});
    root.copy_fixture("content_cards", "data/cards");
    root.copy_fixture("enemies/valid", "data/enemies");
    CardDatabase cards;
    (void)cards.load_directory(files::packaged("data/cards"), CardValidator());
    ASSERT_EQ(cards.size(), 4u);

    EnemyDatabase enemies;
    auto issues = enemies.load_directory(files::packaged("data/enemies"), &cards, EnemyValidator());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(issues.empty()) << testing::described(issues).front();
    // File order decides, not the id: "keeper" comes first although "acolyte" sorts before it.
    EXPECT_EQ(enemies.ids(), (std::vector<std::string>{"keeper", "acolyte"}));

    const EnemyData* keeper = enemies.get_enemy("keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->has_heat());
    EXPECT_EQ(keeper->intent_order, EnemyData::IntentOrder::SEQUENCE);
    EXPECT_EQ(keeper->intents[0].type, IntentData::Type::SUMMON);
    // The link is the database's own record, not a copy. It can be set only once the later file
    // with the acolyte has been read.
    EXPECT_EQ(keeper->intents[0].summoned, enemies.get_enemy("acolyte"));
    EXPECT_EQ(keeper->intents[0].max_alive, 2);
    EXPECT_EQ(keeper->intents[1].pile, DeckState::Pile::DRAW);

    const EnemyData* acolyte = enemies.get_enemy("acolyte");
    EXPECT_FALSE(acolyte->has_heat());
    EXPECT_EQ(acolyte->intent_order, EnemyData::IntentOrder::WEIGHTED);
    EXPECT_EQ(acolyte->intents[0].pile, DeckState::Pile::DISCARD);  // no "pile": discard
    EXPECT_EQ(acolyte->intents[1].weight, 0);
    EXPECT_EQ(acolyte->intents[2].pile, DeckState::Pile::HAND);
    EXPECT_FALSE(enemies.has_enemy("nobody"));
}

TEST(EnemyDatabaseTest, StaysEmptyAfterAnError) {
    ContentRoot root({"enemy_acolyte", "enemy_keeper"}, {});
    root.copy_fixture("enemies/valid", "data/enemies");
    root.write("data/enemies/broken.json", "{");
    EnemyDatabase enemies;
    // With no card database the cards are not looked up, so the syntax error is the single issue.
    auto issues = enemies.load_directory(files::packaged("data/enemies"), nullptr, EnemyValidator());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(enemies.size(), 0u);
    // The keeper's own file is good, but one broken file in the folder withholds them all.
    EXPECT_EQ(enemies.get_enemy("keeper"), nullptr);
}

TEST(EnemyDataTest, OnlyAStartOrPerTurnHeatShowsHeat) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"per_hit": 2})", false},
        {R"({"start": 1})", true},
        {R"({"per_turn": 1})", true},
    };
    for (const auto& [heat, shown] : cases) {
        // from_dict accepts an empty intents list, which the validator would refuse.
        auto enemy = EnemyData::from_dict(Json::parse(
            std::string(R"({"id": "e", "name": "E", "max_health": 5, "art_id": "a", "intent_order": "sequence",
                            "intents": [], "heat": )") + heat + "}"));
        EXPECT_EQ(enemy.has_heat(), shown) << heat;
    }
}

}  // namespace
}  // namespace quennor
