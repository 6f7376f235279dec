/*
 * Checks the plain values that pass between a scene and its callers. An action is written to a
 * dictionary and read back under strict rules, and that form deliberately carries less than the
 * object does. The results and the leave cost are built by hand, so no scene or run is needed
 * here.
 */
#include "core/investigation/location_action.h"

#include <gtest/gtest.h>

#include "core/investigation/investigation_result.h"
#include "core/investigation/leave_cost.h"

namespace quennor {
namespace {

using Kind = LocationAction::Kind;
using Pay = LocationAction::Pay;

TEST(LocationActionTest, FromDictTakesExactlyTheThreeKeysInLowerCaseAndAWholeChoice) {
    struct Case {
        const char* dict;
        std::optional<LocationAction> expected;
    };
    // Reading is all or nothing: a missing key, an extra key or a capital letter gives nullopt. A
    // choice may be written as 2.0 because it is whole, but 2.5, "2" and true are refused. The
    // range is that of a signed 64-bit integer: -9223372036854775808 is its lowest value and
    // passes, while 9223372036854775808 is one above its highest and must not wrap round to a
    // negative choice.
    const Case cases[] = {
        {R"({"kind": "evade", "choice": -1, "pay": "sanity"})", LocationAction::evade(Pay::SANITY)},
        {R"({"kind": "choose", "choice": 2.0, "pay": "default"})", LocationAction::choose(2)},
        {R"({"kind": "choose", "choice": -9223372036854775808, "pay": "default"})", LocationAction::choose(INT64_MIN)},
        {R"({"kind": "Evade", "choice": -1, "pay": "sanity"})", std::nullopt},
        {R"({"kind": "evade", "choice": -1, "pay": "SANITY"})", std::nullopt},
        {R"({"kind": "evade", "choice": -1, "pay": "sanity", "x": 1})", std::nullopt},
        {R"({"kind": "evade", "choice": -1})", std::nullopt},
        {R"({"kind": "dig", "choice": -1, "pay": "default"})", std::nullopt},
        {R"({"kind": "choose", "choice": 2.5, "pay": "default"})", std::nullopt},
        {R"({"kind": "choose", "choice": 1e300, "pay": "default"})", std::nullopt},
        {R"({"kind": "choose", "choice": 9223372036854775808, "pay": "default"})", std::nullopt},
        {R"({"kind": "choose", "choice": "2", "pay": "default"})", std::nullopt},
        {R"({"kind": "choose", "choice": true, "pay": "default"})", std::nullopt},
        {R"({"kind": 3, "choice": 0, "pay": "default"})", std::nullopt},
        {R"(["kind", "choice", "pay"])", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocationAction::from_dict(Json::parse(c.dict)), c.expected) << c.dict;
    }
}

TEST(LocationActionTest, DictionaryFormLeavesThePriceAndTheMisreadBehind) {
    EXPECT_EQ(LocationAction::evade(Pay::SANITY).to_dict(),
              Json::parse(R"({"kind": "evade", "choice": -1, "pay": "sanity"})"));
    // The price of 3 lives only in the object. After the round trip it is 0, so a price must not
    // be taken from an action that was read back.
    const LocationAction prepared = LocationAction::prepare(3);
    EXPECT_EQ(prepared.to_dict(), Json::parse(R"({"kind": "prepare", "choice": -1, "pay": "default"})"));
    const auto back = LocationAction::from_dict(prepared.to_dict());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, Kind::PREPARE);
    EXPECT_EQ(back->clues, 0);

    LocationAction study = LocationAction::study();
    study.misread = true;
    // A copy keeps the misread mark, whereas the dictionary form drops it, so an action read back
    // counts as not misread.
    const LocationAction copy = study.copy();
    EXPECT_TRUE(copy.misread);
    EXPECT_EQ(copy, study);
    EXPECT_FALSE(LocationAction::from_dict(study.to_dict())->misread);
}

TEST(LocationActionTest, ResultsAndLeaveCosts) {
    const auto refused =
        InvestigationResult::refused(InvestigationResult::Refusal::NO_SUCH_CARD, "There is no card there.");
    EXPECT_FALSE(refused.succeeded());
    EXPECT_TRUE(refused.fight_enemies.empty());
    EXPECT_FALSE(refused.revealed);
    EXPECT_FALSE(refused.asks_for_fight());
    EXPECT_TRUE(InvestigationResult::success().succeeded());
    // Having no enemies doesn't make it less of a fight: asks_for_fight must not be worked out
    // from the list being empty.
    const auto fight = InvestigationResult::fight({}, 2);
    EXPECT_TRUE(fight.asks_for_fight());
    EXPECT_EQ(fight.exposed_turns, 2);
    // Ties the count to the last reason. A reason added after KEY_CARDS_AHEAD fails here unless
    // the count is moved along with it.
    EXPECT_EQ(static_cast<int>(InvestigationResult::Refusal::KEY_CARDS_AHEAD), InvestigationResult::REFUSAL_COUNT - 1);

    LeaveCost cost;
    // Each pair is Health, then Sanity: 3 + 1 gives 4 and 1 + 0 gives 1. An entry with index -1
    // counts towards the totals too, and the indices keep the order of adding.
    cost.add(nullptr, 0, {3, 1});
    cost.add(nullptr, -1, {1, 0});
    EXPECT_EQ(cost.total_health(), 4);
    EXPECT_EQ(cost.total_sanity(), 1);
    EXPECT_EQ(cost.indices, (std::vector<int>{0, -1}));
}

}  // namespace
}  // namespace quennor
