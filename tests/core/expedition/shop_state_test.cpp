/*
 * Checks how ShopState picks a refusal, sets prices, draws its stock and goes through a save. The
 * refusal test fills a shop by hand, while the others take rules and cards from a shared fixture.
 * Stock is drawn from the random generator inside a RunState, so a draw moves that generator on
 * and a repeat needs a new run with the same seed.
 */
#include "core/expedition/shop_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "core/data/card_data.h"
#include "core/expedition/expedition_data.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "platform/log.h"
#include "tests/support/expedition_fixture.h"

namespace quennor {
namespace {

// Holds the content tree and the expedition read from the survey. Runs made by run() are locals of
// a test body, so they end before the balance and cards they were built from.
class ShopStateTest : public ::testing::Test {
protected:
    ShopStateTest() : _expedition(ExpeditionData::from_dict(testing::ExpeditionFixture::survey())) {}

    std::unique_ptr<RunState> run(const std::string& investigator, std::int64_t seed) const {
        return std::make_unique<RunState>(*_tree.data.balance, *_tree.data.cards, investigator,
                                          std::vector<std::string>{"d_splint"}, seed);
    }

    testing::ExpeditionFixture _tree;
    ExpeditionData _expedition;
};

TEST(ShopRefusalTest, TheFirstRefusalThatAppliesIsGiven) {
    ShopState shop;
    shop.cards = {{"tonic", 10, false}, {"lancet", 5, true}};
    shop.pocket = {{"tea", 8, false}, {"oil", 8, true}};
    shop.removal_price = 15;
    struct Case {
        const char* kind;
        int index;
        int gold;
        bool pocket_full;
        const char* expected;
    };
    // Rows that fail several checks at once fix their order. Index -1 and 2 lie just outside the
    // two offers. The sold card with 0 gold is SOLD, and the pocket item at 8 with 0 gold and a
    // full pocket is POCKET_FULL, so gold is looked at last. Exactly the price is enough: 9 fails
    // against 10, 10 passes. A full pocket does not stop a card, and a removal ignores its index,
    // here 7.
    const Case cases[] = {
        {ShopState::CARD, -1, 99, false, ShopState::NOT_FOR_SALE},
        {ShopState::CARD, 2, 99, false, ShopState::NOT_FOR_SALE},
        {ShopState::CARD, 1, 0, false, ShopState::SOLD},
        {ShopState::CARD, 0, 9, true, ShopState::NOT_ENOUGH_GOLD},
        {ShopState::CARD, 0, 10, true, ""},
        {ShopState::POCKET, -1, 99, false, ShopState::NOT_FOR_SALE},
        {ShopState::POCKET, 1, 0, true, ShopState::SOLD},
        {ShopState::POCKET, 0, 0, true, ShopState::POCKET_FULL},
        {ShopState::POCKET, 0, 7, false, ShopState::NOT_ENOUGH_GOLD},
        {ShopState::POCKET, 0, 8, false, ""},
        {ShopState::REMOVE, 0, 14, false, ShopState::NOT_ENOUGH_GOLD},
        {ShopState::REMOVE, 7, 15, true, ""},
        {"relic", 0, 99, false, ShopState::NOT_FOR_SALE},
        {"", 0, 99, false, ShopState::NOT_FOR_SALE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shop.refusal(c.kind, c.index, c.gold, c.pocket_full), c.expected)
            << c.kind << " " << c.index << " gold " << c.gold;
    }
    // With 0 gold both reasons hold, and the used removal is named before the missing gold.
    shop.removal_used = true;
    EXPECT_EQ(shop.refusal(ShopState::REMOVE, 0, 0, false), ShopState::REMOVAL_USED);
}

TEST_F(ShopStateTest, RefusalWordsAndPrices) {
    const ExpeditionShopRules& rules = _expedition.shop;
    EXPECT_EQ(rules.refusal_words(""), "");
    EXPECT_EQ(rules.refusal_words(ShopState::SOLD), "Gone.");
    // A refusal without words in the rules comes back as its own key.
    EXPECT_EQ(rules.refusal_words(ShopState::POCKET_FULL), ShopState::POCKET_FULL);

    const CardDatabase& cards = *_tree.data.cards;
    EXPECT_EQ(ShopState::card_price(rules, *cards.get_card("n_lamp")), 10);
    EXPECT_EQ(ShopState::card_price(rules, *cards.get_card("d_lancet")), 20);
    EXPECT_EQ(ShopState::card_price(rules, *cards.get_card("d_relic")), 30);
    // A rarity the rules do not price costs 0.
    EXPECT_EQ(ShopState::card_price(rules, *cards.get_card("d_splint")), 0);
    // A copy, so the fixture's rules keep their prices: with common alone priced, d_relic falls
    // from 30 to 0.
    ExpeditionShopRules common_only = rules;
    common_only.card_prices = {{"common", 10}};
    EXPECT_EQ(ShopState::card_price(common_only, *cards.get_card("d_relic")), 0);
}

TEST_F(ShopStateTest, StockDrawsCardsOfTheInvestigatorAndConsumablesOfTheLocations) {
    auto player = run("doctor", 4);
    const std::int64_t before = player->rng().state();
    const ShopState shop = ShopState::stock(_expedition, {"d_relic"}, {"green", "mill", "weir"}, _tree.data, *player);
    EXPECT_NE(player->rng().state(), before);

    // The doctor's and neutral cards that weigh anything; the unlocked achievement card among them.
    const std::map<std::string, int> priced = {{"d_tonic", 10}, {"d_lancet", 20}, {"n_lamp", 10}, {"d_relic", 30}};
    // Four cards are priced but three are stocked, so the draw leaves one out. The loop checks
    // membership instead of naming the cards, and the set shows that none came twice.
    ASSERT_EQ(shop.cards.size(), 3u);
    std::set<std::string> ids;
    for (const auto& offer : shop.cards) {
        ASSERT_EQ(priced.count(offer.card_id), 1u) << offer.card_id;
        EXPECT_EQ(offer.price, priced.at(offer.card_id));
        EXPECT_FALSE(offer.sold);
        ids.insert(offer.card_id);
    }
    EXPECT_EQ(ids.size(), 3u);
    ASSERT_EQ(shop.pocket.size(), 2u);
    const std::set<std::string> consumables = {"g_tea", "m_oil", "w_charm"};
    EXPECT_NE(shop.pocket[0].card_id, shop.pocket[1].card_id);
    for (const auto& offer : shop.pocket) {
        EXPECT_EQ(consumables.count(offer.card_id), 1u) << offer.card_id;
        EXPECT_EQ(offer.price, 8);
    }
    EXPECT_EQ(shop.removal_price, 15);
    EXPECT_FALSE(shop.removal_used);

    // The same seed stocks the same shop.
    auto twin = run("doctor", 4);
    // The first run cannot serve again here, because its generator has moved on.
    EXPECT_EQ(ShopState::stock(_expedition, {"d_relic"}, {"green", "mill", "weir"}, _tree.data, *twin), shop);
}

TEST_F(ShopStateTest, StockWithFewCandidates) {
    ExpeditionData roomy = _expedition;
    roomy.shop.cards = 9;
    roomy.shop.pocket_items = 9;
    auto player = run("doctor", 1);
    // Without the achievement card three cards weigh anything; each is stocked once. The bed has no item.
    const ShopState shop = ShopState::stock(roomy, {}, {"green", "bed"}, _tree.data, *player);
    std::set<std::string> ids;
    for (const auto& offer : shop.cards) {
        ids.insert(offer.card_id);
    }
    EXPECT_EQ(ids, (std::set<std::string>{"d_tonic", "d_lancet", "n_lamp"}));
    EXPECT_EQ(shop.cards.size(), 3u);
    ASSERT_EQ(shop.pocket.size(), 1u);
    EXPECT_EQ(shop.pocket[0].card_id, "g_tea");
    EXPECT_TRUE(ShopState::stock(roomy, {}, {"bed"}, _tree.data, *player).pocket.empty());

    // An investigator the content lacks: an error line, and only neutral cards.
    log::Capture capture;
    // The capture opens before the run is made, so the single error expected below covers both the
    // RunState and the stock call.
    auto stranger = run("stranger", 1);
    const ShopState neutral = ShopState::stock(roomy, {}, {}, _tree.data, *stranger);
    ASSERT_EQ(neutral.cards.size(), 1u);
    EXPECT_EQ(neutral.cards[0].card_id, "n_lamp");
    EXPECT_EQ(capture.err().size(), 1u);
}

TEST_F(ShopStateTest, SaveAndRestore) {
    auto player = run("doctor", 9);
    ShopState shop = ShopState::stock(_expedition, {"d_relic"}, {"green", "mill", "weir"}, _tree.data, *player);
    // Both flags leave their defaults, so a save that dropped either would fail the comparison.
    shop.cards[1].sold = true;
    shop.removal_used = true;
    const Json saved = shop.to_save();
    EXPECT_EQ(saved["cards"][1],
              (Json{{"card_id", shop.cards[1].card_id}, {"price", shop.cards[1].price}, {"sold", true}}));
    const ShopState again = ShopState::restored(saved);
    EXPECT_EQ(again, shop);
    EXPECT_EQ(again.to_save(), saved);

    log::Capture capture;
    const ShopState odd = ShopState::restored(Json::parse(
        R"({"cards": [{"card_id": 4, "price": 1e30, "sold": "yes"}, 3], "pocket": {}, "removal_price": -2.5,
            "removal_used": 1})"));
    // The bare 3 still makes an entry, so the list keeps its length.
    ASSERT_EQ(odd.cards.size(), 2u);
    // Each unusable field falls back alone: the number 4 as id gives an empty string, 1e30 as
    // price gives 0, and "yes" is no bool. In the same way -2.5 gives a removal price of 0 and the
    // number 1 gives false.
    EXPECT_EQ(odd.cards[0], (ShopState::Offer{"", 0, false}));
    EXPECT_TRUE(odd.pocket.empty());
    EXPECT_EQ(odd.removal_price, 0);
    EXPECT_FALSE(odd.removal_used);
    EXPECT_EQ(ShopState::restored(Json::array()), ShopState());
    EXPECT_EQ(capture.err().size(), 2u);
}

}  // namespace
}  // namespace quennor
