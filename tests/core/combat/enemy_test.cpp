/*
 * Checks enemies one at a time, without a fight around them: how a scale changes health and
 * amounts, how intents are chosen and shown, and how damage, block, heat and statuses interact. An
 * enemy is built from a shared record plus a scale, and the amounts it shows are worked out from
 * both and its current heat. Signals are collected as text, so their order counts and a call that
 * changes nothing must leave no line. Random draws are checked by comparing generator states.
 */
#include "core/combat/enemy.h"

#include <gtest/gtest.h>

#include "core/combat/enemy_scale.h"
#include "core/rng.h"
#include "platform/log.h"
#include "tests/support/run_content.h"

namespace quennor {
namespace {

using Type = IntentData::Type;

TEST(EnemyScaleTest, HealthRoundsUpAndCombinedPercentsRoundHalvesUp) {
    // Scaled from 10: 111 percent is 11.1 and becomes 12, 101 percent is 10.1 and becomes 11, so
    // even a small fraction counts as a full point.
    const std::vector<std::pair<int, int>> health = {{100, 10}, {111, 12}, {115, 12}, {150, 15}, {101, 11}};
    for (const auto& [percent, expected] : health) {
        EXPECT_EQ(EnemyScale(percent).health_for(10), expected) << percent;
    }
    // Percents multiply, 110 x 115 / 100 = 126.5 and up to 127, while the attack and horror
    // bonuses add: 1 + 3 and 2 + 4.
    EXPECT_EQ(EnemyScale(110, 1, 2).times(EnemyScale(115, 3, 4)), EnemyScale(127, 4, 6));
    EXPECT_EQ(EnemyScale(110).times(EnemyScale(105)).health_percent, 116);  // 115.5
    EXPECT_EQ(EnemyScale(101).times(EnemyScale(101)).health_percent, 102);  // 102.01
    EXPECT_EQ(EnemyScale(107).times(EnemyScale(107)).health_percent, 114);  // 114.49
    const EnemyScale bonus(100, 2, 3);
    EXPECT_EQ(bonus.amount_for(Type::ATTACK, 6), 8);
    EXPECT_EQ(bonus.amount_for(Type::HORROR, 6), 9);
    EXPECT_EQ(bonus.amount_for(Type::BLOCK, 6), 6);
    EXPECT_EQ(EnemyScale::restored(bonus.to_save()), bonus);
    log::Capture capture;
    // Refused for the missing horror_bonus; the next one for a health_percent too large for an
    // int. Each refusal logs one line.
    EXPECT_FALSE(EnemyScale::restored(Json{{"health_percent", 100}, {"attack_bonus", 1}}).has_value());
    EXPECT_FALSE(EnemyScale::restored(Json{{"health_percent", 1e10}, {"attack_bonus", 1}, {"horror_bonus", 0}}));
    EXPECT_EQ(capture.err().size(), 2u);
}

class EnemyTest : public ::testing::Test {
protected:
    static std::vector<std::string> words(const std::vector<IntentData>& intents) {
        std::vector<std::string> out;
        for (const auto& intent : intents) {
            out.push_back(IntentData::type_name(intent.type) + " " + std::to_string(intent.amount));
        }
        return out;
    }
    testing::RunContent _content;
    Rng _rng{21};
};

TEST_F(EnemyTest, ScaledIntentsChangeOnlyAttackAndHorrorAndLeaveTheRecordAlone) {
    Enemy brute(*_content.enemy("brute"), EnemyScale(115, 2, 1));
    // 20 health at 115 percent is 23. The attack goes from 8 to 10 and the horror from 5 to 6 by
    // their bonuses; the block stays 5.
    EXPECT_EQ(brute.max_health(), 23);
    EXPECT_EQ(words(brute.intents()), (std::vector<std::string>{"attack 10", "block 5", "horror 6"}));
    // The record is shared by enemies of this kind, so a scale must not be written into it.
    EXPECT_EQ(_content.enemy("brute")->intents[0].amount, 8);
    // The last argument is the starting health. More than the maximum is cut down to it, 50 to 20,
    // and 0 makes an enemy that is dead from the start.
    Enemy hurt(*_content.enemy("brute"), EnemyScale::none(), 50);
    EXPECT_EQ(hurt.health(), 20);
    Enemy weak(*_content.enemy("brute"), EnemyScale::none(), 0);
    EXPECT_TRUE(weak.is_dead());
}

TEST_F(EnemyTest, SequenceEnemyCyclesWithoutDrawingAndRevealsFromTheChosenIntent) {
    Enemy brute(*_content.enemy("brute"));
    EXPECT_EQ(words(brute.revealed_pattern()), (std::vector<std::string>{"attack 8", "block 5", "horror 5"}));
    const auto before = _rng.state();
    std::vector<std::string> chosen;
    for (int turn = 0; turn < 4; ++turn) {
        chosen.push_back(words({*brute.choose_intent(_rng)}).front());
        // The pattern is shown from the intent in force: after the second choice it begins with
        // the block and wraps round to the attack.
        if (turn == 1) {
            EXPECT_EQ(words(brute.revealed_pattern()), (std::vector<std::string>{"block 5", "horror 5", "attack 8"}));
        }
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"attack 8", "block 5", "horror 5", "attack 8"}));
    EXPECT_EQ(words(brute.revealed_pattern()), (std::vector<std::string>{"attack 8", "block 5", "horror 5"}))
        << "the first intent chosen starts the pattern";
    EXPECT_EQ(_rng.state(), before);
}

TEST_F(EnemyTest, WeightedEnemyRollsOnceOverItsWeightsAndRevealsEveryIntentWithHeat) {
    for (std::int64_t seed = 0; seed < 12; ++seed) {
        Rng rng(seed);
        Rng probe(seed);
        // The probe makes the one roll expected over the total weight of 4: 1 is the attack, 2 to
        // 4 the horror. Equal states afterwards show that no second draw was made.
        const auto roll = probe.draw(1, 4);
        Enemy cultist(*_content.enemy("cultist"));
        EXPECT_EQ(cultist.choose_intent(rng)->type, roll == 1 ? Type::ATTACK : Type::HORROR) << roll;
        EXPECT_EQ(rng.state(), probe.state());
    }
    testing::RunContent content({}, {Json::parse(R"({"id": "warm", "name": "Warm", "max_health": 9, "art_id": "art",
        "intent_order": "weighted", "heat": {"start": 2},
        "intents": [{"type": "attack", "amount": 6, "weight": 1}, {"type": "block", "amount": 3, "weight": 1},
                    {"type": "horror", "amount": 1, "weight": 1}]})"),
                                        Json::parse(R"({"id": "lone", "name": "Lone", "max_health": 9, "art_id": "art",
        "intent_order": "weighted", "intents": [{"type": "attack", "amount": 2, "weight": 1}]})")});
    Enemy warm(*content.enemy("warm"));
    // Heat 2 is added to the attack, 6 to 8, and to the horror, 1 to 3, but not to the block.
    // Before a choice the whole list is shown, in record order.
    EXPECT_EQ(words(warm.revealed_pattern()), (std::vector<std::string>{"attack 8", "block 3", "horror 3"}));
    // A weight total of 1 still costs its draw, so the later draws stay where they were.
    Enemy lone(*content.enemy("lone"));
    Rng rng(5);
    Rng probe(5);
    (void)probe.draw(1, 1);
    EXPECT_EQ(lone.choose_intent(rng)->amount, 2);
    EXPECT_EQ(rng.state(), probe.state());
}

TEST_F(EnemyTest, HeatRaisesTheShownAmountAndEachWoundingBlowCoolsIt) {
    Enemy hot(*_content.enemy("hot"));
    std::vector<std::string> events;
    hot.heat_changed.connect(
        [&](int old, int now) { events.push_back("heat " + std::to_string(old) + "->" + std::to_string(now)); });
    hot.health_changed.connect(
        [&](int old, int now) { events.push_back("health " + std::to_string(old) + "->" + std::to_string(now)); });
    hot.block_changed.connect(
        [&](int old, int now) { events.push_back("block " + std::to_string(old) + "->" + std::to_string(now)); });
    // Base 6 plus heat 3. The wound then cools the heat to 1, and the intent already chosen shows
    // 7 at once, without a new choice.
    EXPECT_EQ(hot.choose_intent(_rng)->amount, 9);
    EXPECT_EQ(hot.take_damage(4), 4);
    EXPECT_EQ(hot.intent()->amount, 7);
    hot.gain_block(5);
    // Fully blocked, so it is no wound and the heat stays at 1.
    EXPECT_EQ(hot.take_damage(5), 0);
    hot.heat_up();
    EXPECT_EQ(hot.intent()->amount, 8);
    EXPECT_EQ(events,
              (std::vector<std::string>{"heat 3->1", "health 30->26", "block 0->5", "block 5->0", "heat 1->2"}));
    events.clear();
    // Returns the health really lost, 26 of the 40. The dead enemy then ignores heat_up().
    EXPECT_EQ(hot.take_damage(40), 26);
    EXPECT_EQ(events, std::vector<std::string>{"health 26->0"}) << "a killing blow keeps the heat";
    hot.heat_up();
    EXPECT_EQ(hot.heat(), 2);
    // The enemy checks refuse such a record; the enemy bounds it all the same.
    const EnemyData blaze = EnemyData::from_dict(Json::parse(R"({"id": "blaze", "name": "Blaze", "max_health": 9,
        "intent_order": "sequence", "heat": {"start": 60}, "intents": [{"type": "attack", "amount": 1}]})"));
    EXPECT_EQ(Enemy(blaze).heat(), Enemy::MAX_HEAT);
}

TEST_F(EnemyTest, ExposedCountsBeforeBlockAndNegativeAmountsAreRefused) {
    Enemy brute(*_content.enemy("brute"));
    brute.apply_status("exposed", 1);
    brute.gain_block(4);
    // Exposed first, then block: 6 becomes 9, and 9 - 4 = 5. Taking the block off first would give
    // 3.
    EXPECT_EQ(brute.take_damage(6), 5);
    log::Capture capture;
    EXPECT_EQ(brute.take_damage(-1), 0);
    EXPECT_EQ(brute.heal(-2), 0);
    brute.gain_block(-3);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"Enemy: amount must not be negative (got -1)",
                                                       "Enemy: amount must not be negative (got -2)",
                                                       "Enemy: amount must not be negative (got -3)"}));
    // Returns what was healed, not what was asked: the 5 lost above. It also shows that the
    // refused negative calls left the health alone.
    EXPECT_EQ(brute.heal(100), 5);
}

TEST_F(EnemyTest, BlockAbsorbsToTheLastPointAndClearsBeforeTheNextAction) {
    Enemy brute(*_content.enemy("brute"));
    std::vector<std::string> events;
    brute.block_changed.connect(
        [&](int old, int now) { events.push_back("block " + std::to_string(old) + "->" + std::to_string(now)); });
    brute.gain_block(1);
    EXPECT_EQ(brute.take_damage(3), 2);
    brute.gain_block(1);
    brute.clear_block();
    // With no block left, neither a second clear nor a gain of 0 reports a change; the expected
    // list has no line for them.
    brute.clear_block();
    brute.gain_block(0);
    EXPECT_EQ(brute.block(), 0);
    brute.gain_block(6);
    brute.clear_block();
    EXPECT_EQ(brute.block(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"block 0->1", "block 1->0", "block 0->1", "block 1->0", "block 0->6",
                                                "block 6->0"}));
}

TEST_F(EnemyTest, ADeadEnemyTakesNothingMore) {
    Enemy imp(*_content.enemy("imp"));
    EXPECT_EQ(imp.take_damage(5), 5);
    ASSERT_TRUE(imp.is_dead());
    // Connected after the killing blow, so the count covers just the calls below.
    int signals = 0;
    imp.health_changed.connect([&](int, int) { ++signals; });
    imp.block_changed.connect([&](int, int) { ++signals; });
    imp.status_changed.connect([&](const std::string&, int, int) { ++signals; });
    imp.died.connect([&] { ++signals; });
    EXPECT_EQ(imp.take_damage(3), 0);
    EXPECT_EQ(imp.heal(3), 0);
    imp.gain_block(3);
    imp.apply_status("exposed", 2);
    EXPECT_EQ(imp.choose_intent(_rng), nullptr);
    EXPECT_EQ(imp.health(), 0);
    EXPECT_EQ(imp.block(), 0);
    EXPECT_EQ(imp.statuses().stacks("exposed"), 0);
    EXPECT_EQ(signals, 0);
}

TEST_F(EnemyTest, SavedAndCopiedEnemiesShowTheSameHeatedIntentAndCarryOnAlike) {
    Enemy hot(*_content.enemy("hot"), EnemyScale(120, 1, 0));
    hot.choose_intent(_rng);
    hot.take_damage(3);
    hot.apply_status("exposed", 2);
    hot.set_summoned(true);
    auto twin = hot.copy();
    // restore() fills an enemy that already exists, so it is built with the same record and scale
    // first.
    Enemy restored(*_content.enemy("hot"), EnemyScale(120, 1, 0));
    ASSERT_TRUE(restored.restore(hot.to_save()));
    for (const Enemy* e : {twin.get(), &restored}) {
        EXPECT_EQ(e->to_save(), hot.to_save());
        ASSERT_NE(e->intent(), nullptr);
        EXPECT_EQ(e->intent()->amount, hot.intent()->amount);
    }
    EXPECT_EQ(twin->take_damage(5), hot.take_damage(5));
    EXPECT_EQ(restored.choose_intent(_rng)->amount, twin->choose_intent(_rng)->amount);
    log::Capture capture;
    Json broken = hot.to_save();
    broken["intent"] = 7;
    EXPECT_FALSE(restored.restore(broken));
    EXPECT_EQ(capture.err(), std::vector<std::string>{"Enemy: saved enemy hot is malformed"});
}

}  // namespace
}  // namespace quennor
