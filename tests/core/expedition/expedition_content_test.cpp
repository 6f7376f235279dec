/*
 * Checks how the content of an expedition is chosen: act seeds, gold and enemy scales, regions,
 * bosses, locations, station decks and fights. The first tests share a small made-up data tree and
 * build an expedition from its survey document, which a test may change before it is parsed. Most
 * calls pass ids down a chain, from unlocked locations to those of a leg or row, and from these to
 * a deck or an enemy. Calls that draw take a seed or a shared Rng, so results that depend on luck
 * are checked over many draws. The last test runs the same chain over the packaged data.
 */
#include "core/expedition/expedition_content.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "core/data/card_data.h"
#include "core/data/expedition_boss.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/region_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/map_generator.h"
#include "core/rng.h"
#include "tests/support/expedition_fixture.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Ids = ExpeditionContent::Ids;

// Ids in deck order, repeats included, so that comparing the result also checks the order of the
// cards.
std::vector<std::string> card_ids(const LocationDeckData& deck) {
    std::vector<std::string> ids;
    for (const auto& card : deck.cards) {
        ids.push_back(card->id);
    }
    return ids;
}

// GoogleTest builds a new object of this class for each test, so no test sees what another did to
// the tree.
class ExpeditionContentTest : public ::testing::Test {
protected:
    // Applies the change to the JSON before parsing, so the record is built from the changed
    // document as a loaded one would be. The default change is an empty function, which would
    // throw if called, hence the test before the call.
    ExpeditionData survey(const std::function<void(Json&)>& change = {}) const {
        Json document = testing::ExpeditionFixture::survey();
        if (change) {
            change(document);
        }
        return ExpeditionData::from_dict(document);
    }

    testing::ExpeditionFixture _tree;
};

// Act n gets the n-th output of the generator started at the seed, so acts 1 and 2 of seed 0 are
// its first two outputs. Act 0 must give back the seed itself, even at both ends of the 64-bit
// range.
TEST(ExpeditionActSeedTest, ActZeroIsTheSeedAndLaterActsAreSplitMixOutputs) {
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{987654321},
                              std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(ExpeditionContent::act_seed(seed, 0), seed);
    }
    // The published SplitMix64 outputs, read as signed 64-bit numbers.
    EXPECT_EQ(ExpeditionContent::act_seed(0, 1), static_cast<std::int64_t>(0xe220a8397b1dcdafULL));
    // The same value as the hex literal above: that number is over 2^63, so reading it as signed
    // subtracts 2^64 and makes it negative.
    EXPECT_EQ(ExpeditionContent::act_seed(0, 1), INT64_C(-2152535657050944081));
    EXPECT_EQ(ExpeditionContent::act_seed(0, 2), INT64_C(7960286522194355700));
    EXPECT_EQ(ExpeditionContent::act_seed(-1, 1), INT64_C(-1956407806741107680));
    EXPECT_EQ(ExpeditionContent::act_seed(123456789, 3), INT64_C(3534771765162737125));
}

TEST_F(ExpeditionContentTest, RowRulesGoldAndScales) {
    // Kept in a named variable because row_rule returns pointers into its difficulty list, which
    // would dangle once a temporary was gone.
    const ExpeditionData expedition = survey();
    // Rows are clamped to the list: -3 gives the first rule and 99 the last. Only an empty list
    // gives no rule, so callers need to handle null for that case alone.
    EXPECT_EQ(ExpeditionContent::row_rule(expedition, -3), &expedition.difficulty.front());
    EXPECT_EQ(ExpeditionContent::row_rule(expedition, 2), &expedition.difficulty[2]);
    EXPECT_EQ(ExpeditionContent::row_rule(expedition, 99), &expedition.difficulty.back());
    EXPECT_EQ(ExpeditionContent::row_rule(survey([](Json& d) { d["difficulty"] = Json::array(); }), 0), nullptr);

    // Act 1 scales gold by 150 percent: 7.5 rounds to 8 and 13.5 to 14; act 0 (100 percent) leaves the pair.
    EXPECT_EQ(ExpeditionContent::act_gold(expedition, 1, {5, 9}), (WholePair{8, 14}));
    // Halves round away from zero on the negative side too: -5 times 150 percent is -7.5, which
    // becomes -8.
    EXPECT_EQ(ExpeditionContent::act_gold(expedition, 1, {-5, 0}), (WholePair{-8, 0}));
    EXPECT_EQ(ExpeditionContent::act_gold(expedition, 0, {5, 9}), (WholePair{5, 9}));
    // An act past the end of the list leaves the pair as it is, just as a scale of 100 percent
    // does.
    EXPECT_EQ(ExpeditionContent::act_gold(expedition, 7, {5, 9}), (WholePair{5, 9}));
    EXPECT_EQ(ExpeditionContent::node_gold(expedition, 1, 1), (WholePair{8, 14}));
    // Without a row rule there is no pair to scale, so the gold is zero and not some default
    // amount.
    EXPECT_EQ(ExpeditionContent::node_gold(survey([](Json& d) { d["difficulty"] = Json::array(); }), 1, 1),
              (WholePair{0, 0}));

    EXPECT_EQ(expedition.acts[1].scale(), EnemyScale(110, 1, 0));
    struct Case {
        int act;
        int row;
        bool elite;
        EnemyScale expected;
    };
    // Percentages multiply while the other two figures add up. Row 0 (90, 0, 0) in act 1 (110, 1,
    // 0) gives 99 percent, 1 and 0; an elite station then multiplies by 150 percent and adds 1 to
    // both figures, which gives 149, 2 and 1.
    const Case cases[] = {
        {0, 0, false, EnemyScale(90, 0, 0)},   // row 90 % times act 100 %
        {1, 0, false, EnemyScale(99, 1, 0)},   // 90 % times 110 %
        {1, 0, true, EnemyScale(149, 2, 1)},   // 99 % times 150 % is 148.5, rounded half away from zero
        {2, 9, false, EnemyScale(150, 2, 2)},  // the last row's 125 % times 120 %
        {5, 3, false, EnemyScale(125, 1, 1)},  // no such act: the row alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpeditionContent::node_scale(expedition, c.act, c.row, c.elite), c.expected)
            << c.act << " " << c.row << " " << c.elite;
    }
    // With neither a row rule nor an act 9 nothing is left to scale by, and the result equals the
    // neutral scale.
    EXPECT_EQ(ExpeditionContent::node_scale(survey([](Json& d) { d["difficulty"] = Json::array(); }), 9, 0, false),
              EnemyScale::none());
}

TEST_F(ExpeditionContentTest, RegionsAndBosses) {
    const RegionData* mere = ExpeditionContent::region_named(_tree.data, "mere_region");
    ASSERT_NE(mere, nullptr);
    EXPECT_EQ(mere->story_id, "mere");
    EXPECT_EQ(ExpeditionContent::region_named(_tree.data, "elsewhere"), nullptr);
    // The unknown id "nowhere" is passed over, and the one region is found through "weir" alone.
    EXPECT_EQ(ExpeditionContent::regions_at(_tree.data, {"weir", "nowhere"}), std::vector<const RegionData*>{mere});
    EXPECT_TRUE(ExpeditionContent::regions_of(_tree.data, {"other"}).empty());

    // One region is given without a draw, whatever the seed; none for none.
    for (std::int64_t seed : {0, 1, -77}) {
        EXPECT_EQ(ExpeditionContent::region_for({mere}, seed), mere);
    }
    EXPECT_EQ(ExpeditionContent::region_for({}, 3), nullptr);
    // Several: the draw depends on the seed alone, and every region can be drawn.
    RegionData a;
    RegionData b;
    RegionData c;
    const std::vector<const RegionData*> three = {&a, &b, &c};
    std::set<const RegionData*> drawn;
    for (std::int64_t seed = 0; seed < 64; ++seed) {
        const RegionData* first = ExpeditionContent::region_for(three, seed);
        EXPECT_EQ(ExpeditionContent::region_for(three, seed), first);
        drawn.insert(first);
    }
    EXPECT_EQ(drawn.size(), 3u);

    // An empty region id searches without regard to region, while a named one limits the search to
    // that region. So "boss_eel" is found under "mere_region" but not under "elsewhere".
    const ExpeditionBoss* eel = ExpeditionContent::find_boss(_tree.data, "", "boss_eel");
    ASSERT_NE(eel, nullptr);
    EXPECT_EQ(eel->id, "boss_eel");
    EXPECT_EQ(ExpeditionContent::find_boss(_tree.data, "mere_region", "boss_eel"), eel);
    EXPECT_EQ(ExpeditionContent::find_boss(_tree.data, "elsewhere", "boss_eel"), nullptr);
    EXPECT_EQ(ExpeditionContent::find_boss(_tree.data, "", "boss_none"), nullptr);

    // A GameData built by default has nothing loaded, and the lookups must answer null here too.
    GameData no_stories;
    EXPECT_EQ(ExpeditionContent::region_named(no_stories, "mere_region"), nullptr);
    EXPECT_EQ(ExpeditionContent::find_boss(no_stories, "", "boss_eel"), nullptr);
}

TEST_F(ExpeditionContentTest, LocationsOfLegsRegionsAndRows) {
    const RegionData* mere = ExpeditionContent::region_named(_tree.data, "mere_region");
    ASSERT_NE(mere, nullptr);
    // The order matters: the results below follow this list, and "unknown", which has no location
    // behind it, drops out of them.
    const Ids unlocked = {"bed", "weir", "green", "unknown", "mill"};
    EXPECT_EQ(ExpeditionContent::leg_locations(unlocked, _tree.data, &mere->legs[1]), (Ids{"weir", "mill"}));
    // None of the leg's own locations is unlocked: the unlocked ones of the same story.
    EXPECT_EQ(ExpeditionContent::leg_locations({"green", "bed"}, _tree.data, &mere->legs[2]), (Ids{"green", "bed"}));
    EXPECT_TRUE(ExpeditionContent::leg_locations(unlocked, _tree.data, nullptr).empty());
    EXPECT_EQ(ExpeditionContent::region_locations(unlocked, _tree.data, mere), (Ids{"bed", "weir", "green", "mill"}));
    EXPECT_TRUE(ExpeditionContent::region_locations(unlocked, _tree.data, nullptr).empty());

    EXPECT_EQ(ExpeditionContent::season_of(_tree.data, "mill"), 0);
    EXPECT_EQ(ExpeditionContent::season_of(_tree.data, "bed"), 2);
    // -1 stands for a location that is not found, which keeps it apart from season 0, a real one.
    EXPECT_EQ(ExpeditionContent::season_of(_tree.data, "unknown"), -1);
    ExpeditionRowRule rule;
    rule.seasons = {1, 2};
    // "green" and "mill" fall away because their seasons are neither 1 nor 2.
    EXPECT_EQ(ExpeditionContent::row_locations(unlocked, _tree.data, &rule), (Ids{"bed", "weir"}));
    // No location in the row's seasons: those of the latest season found.
    rule.seasons = {5, 6};
    // The latest season among the unlocked locations is 2, that of "bed", so the row still has a
    // place to draw from. Only an empty list of locations leaves a row empty.
    EXPECT_EQ(ExpeditionContent::row_locations(unlocked, _tree.data, &rule), (Ids{"bed"}));
    EXPECT_TRUE(ExpeditionContent::row_locations({}, _tree.data, &rule).empty());
}

TEST_F(ExpeditionContentTest, ShortDecksTakeAWhisperAClueAndOneHorror) {
    Rng rng(11);
    // Room for every card: all playable cards but the horrors after the first, each once.
    const ExpeditionData roomy = survey([](Json& d) { d["short_deck_cards"] = 40; });
    // Which horror gets in is up to the draw, so twenty seeds are tried. The total is the same
    // each time: five other cards and one of the four horrors make six, far below the target of
    // 40.
    for (int seed = 0; seed < 20; ++seed) {
        Rng draws(seed);
        auto deck = ExpeditionContent::short_deck({"green"}, _tree.data, roomy, draws, 0);
        ASSERT_TRUE(deck);
        // A multiset, so that a card dealt twice would count as 2 and fail the check for exactly
        // one.
        std::multiset<std::string> ids;
        int horrors = 0;
        for (const auto& card : deck->cards) {
            ids.insert(card->id);
            EXPECT_EQ(card->copies, 1) << card->id;
            const std::set<std::string> horror_ids = {"g_hounds", "g_moths", "g_fog", "g_stone"};
            horrors += horror_ids.count(card->id) > 0 ? 1 : 0;
        }
        EXPECT_EQ(horrors, 1);
        for (const char* id : {"g_register", "g_pump", "g_widow", "g_tea", "g_chain"}) {
            EXPECT_EQ(ids.count(id), 1u) << id;
        }
        EXPECT_EQ(deck->cards.size(), 6u);
        EXPECT_EQ(deck->id, "green");
        EXPECT_EQ(deck->deal_size, 4);
        EXPECT_EQ(deck->key_cards, std::vector<std::string>{"g_register"});
        // A station deck carries no finale, whatever its location has. It does keep the key cards
        // it contains.
        EXPECT_TRUE(deck->finale.empty());
    }
    // A short target: the whisper and a clue come first.
    auto small = ExpeditionContent::short_deck({"green"}, _tree.data,
                                               survey([](Json& d) { d["short_deck_cards"] = 2; }), rng, 0);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->cards.size(), 2u);
    std::set<std::string> kinds;
    for (const auto& card : small->cards) {
        kinds.insert(card->id == "g_widow" ? "whisper" : card->id);
    }
    EXPECT_EQ(kinds.count("whisper"), 1u);
    // With a target of 2 and the whisper in one place, one clue is left, so exactly one of the two
    // clue cards may be there. The sum of the two counts is therefore 1.
    EXPECT_TRUE(kinds.count("g_register") + kinds.count("g_pump") == 1u);
    // A deck whose only card is its finale is no station deck; no deck at all gives none.
    EXPECT_FALSE(ExpeditionContent::short_deck({"bed", "unknown"}, _tree.data, roomy, rng, 0));
    EXPECT_FALSE(ExpeditionContent::whisper_deck({"bed"}, _tree.data, rng));
}

TEST_F(ExpeditionContentTest, WhisperDecksEnemiesAndConsumables) {
    Rng rng(5);
    // The mill's whisper is hidden, so only the green deals one.
    for (int i = 0; i < 10; ++i) {
        auto deck = ExpeditionContent::whisper_deck({"mill", "green"}, _tree.data, rng);
        ASSERT_TRUE(deck);
        EXPECT_EQ(deck->id, "green");
        EXPECT_EQ(card_ids(*deck), std::vector<std::string>{"g_widow"});
        // The key card "g_register" is not in this deck, so it must not be listed as one of its
        // key cards either.
        EXPECT_TRUE(deck->key_cards.empty());
    }
    EXPECT_FALSE(ExpeditionContent::whisper_deck({"mill"}, _tree.data, rng));

    // Horrors to fight: not endured, not hidden; each first enemy once.
    const ExpeditionData expedition = survey();
    std::set<std::string> enemies;
    for (int i = 0; i < 40; ++i) {
        // Forty draws let both enemies of "green" turn up. Comparing the whole set then also shows
        // that nothing endured or hidden was drawn.
        enemies.insert(ExpeditionContent::fight_enemy({"green", "mill", "bed"}, _tree.data, expedition, rng, 0));
    }
    EXPECT_EQ(enemies, (std::set<std::string>{"hound", "moth"}));
    // Row 0 draws from the spring (the mill), which has nothing to fight: the whole list is used.
    EXPECT_EQ(ExpeditionContent::fight_enemy({"mill", "weir"}, _tree.data, expedition, rng, 0), "eel");
    EXPECT_EQ(ExpeditionContent::fight_enemy({"weir", "green"}, _tree.data, expedition, rng, 2), "eel");
    // Neither location has a horror to fight, so widening the search to the whole list does not
    // help, and the empty string reports that no enemy was found.
    EXPECT_EQ(ExpeditionContent::fight_enemy({"mill", "bed"}, _tree.data, expedition, rng, 0), "");

    std::vector<std::string> items;
    // Items come in the order of the given locations, not sorted. "green" is given twice but its
    // tea is listed once, and "bed" adds nothing.
    for (const auto& item : ExpeditionContent::consumables({"weir", "green", "mill", "bed", "green"}, _tree.data)) {
        items.push_back(item->id);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"w_charm", "g_tea", "m_oil"}));
}

TEST_F(ExpeditionContentTest, SavedDecksAreTakenWholeOrRefusedWhole) {
    const LocationDatabase& locations = *_tree.data.locations;
    // The cards keep their saved order with one copy each. Key cards are not part of the save:
    // they are worked out from the cards present, so only "g_register" is listed.
    auto deck = ExpeditionContent::saved_deck(Json::parse(R"({"location": "green", "cards": ["g_tea", "g_register"]})"),
                                              locations);
    ASSERT_TRUE(deck);
    EXPECT_EQ(card_ids(*deck), (std::vector<std::string>{"g_tea", "g_register"}));
    EXPECT_EQ(deck->cards[0]->copies, 1);
    EXPECT_EQ(deck->key_cards, std::vector<std::string>{"g_register"});

    // One bad entry is enough to refuse the deck, as with the number 3 beside the good
    // "g_register". A repeated card, an unknown location, a missing key, a card list that is no
    // array and a save that is no object are refused too.
    const char* refused[] = {
        R"({"location": "green", "cards": ["g_tea", "g_tea"]})",
        R"({"location": "bed", "cards": ["b_sleeper"]})",
        R"({"location": "green", "cards": ["g_register", "w_eel"]})",
        R"({"location": "green", "cards": ["g_lurker"]})",
        R"({"location": "green", "cards": ["g_register", 3]})",
        R"({"location": "nowhere", "cards": []})",
        R"({"location": "green", "cards": "g_tea"})",
        R"({"cards": ["g_tea"]})",
        R"([])",
    };
    for (const char* saved : refused) {
        EXPECT_FALSE(ExpeditionContent::saved_deck(Json::parse(saved), locations)) << saved;
    }
}

TEST(PackagedExpeditionTest, TheFenSurveyCanFillEveryStation) {
    // Comes before load_all and stays in scope to the end of the test, because loading looks for
    // its files under the packaged root.
    testing::PackagedRoot real(testing::source_root());
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    ASSERT_EQ(data->expeditions->get_all().size(), 1u);
    const ExpeditionData& fen = *data->expeditions->get_all().front();
    EXPECT_EQ(fen.id, "fen_survey");
    EXPECT_EQ(fen.investigator, "tobias_wren");
    ASSERT_TRUE(data->investigators->has_investigator(fen.investigator));

    // Nothing is sold for 0 by accident: every rarity the rewards can offer has a price.
    for (const char* rarity : ExpeditionShopRules::RARITIES) {
        EXPECT_GT(fen.shop.card_prices.count(rarity), 0u) << rarity;
    }
    // These two rarities need no price as long as no reward offers them. A missing weight and a
    // weight of 0 count the same here.
    for (auto rarity : {CardData::Rarity::STARTER, CardData::Rarity::SPECIAL}) {
        auto weight = data->balance->card_reward_weights.find(CardData::rarity_name(rarity));
        EXPECT_TRUE(weight == data->balance->card_reward_weights.end() || weight->second == 0);
    }

    Ids unlocked;
    for (const auto& deck : data->locations->get_all()) {
        unlocked.push_back(deck->id);
    }
    const RegionData* region = ExpeditionContent::region_for(ExpeditionContent::regions_at(*data, unlocked), 42);
    ASSERT_NE(region, nullptr);
    // Guards the loop below, which uses the act number as an index into the legs. More legs than
    // acts would do no harm.
    ASSERT_GE(region->legs.size(), fen.acts.size());
    EXPECT_FALSE(ExpeditionContent::consumables(unlocked, *data).empty());
    Rng rng(42);
    for (std::size_t act = 0; act < fen.acts.size(); ++act) {
        const RegionLeg& leg = region->legs[act];
        EXPECT_TRUE(ExpeditionContent::find_boss(*data, region->id, leg.boss)) << leg.id;
        // The map has its own generator, seeded by act, so the decks and enemies drawn from rng do
        // not change its layout.
        Rng map_rng(ExpeditionContent::act_seed(42, static_cast<int>(act)));
        auto map = MapGenerator::generate_with(fen.map, map_rng);
        ASSERT_TRUE(map) << act;
        const Ids here = ExpeditionContent::leg_locations(unlocked, *data, &leg);
        ASSERT_FALSE(here.empty()) << leg.id;
        EXPECT_TRUE(ExpeditionContent::whisper_deck(here, *data, rng)) << leg.id;
        // Stops one row short, since the last row belongs to the boss, which find_boss has already
        // covered.
        for (int row = 0; row + 1 < map->row_count(); ++row) {
            EXPECT_TRUE(ExpeditionContent::short_deck(here, *data, fen, rng, row)) << leg.id << " row " << row;
            EXPECT_NE(ExpeditionContent::fight_enemy(here, *data, fen, rng, row), "") << leg.id << " row " << row;
        }
    }
}

}  // namespace
}  // namespace quennor
