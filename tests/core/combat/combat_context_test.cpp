/*
 * Checks the player's side of a fight: how block and resolve soften damage and horror before they
 * reach the run, and how energy is spent. Each test creates a run with small round limits, places
 * a CombatContext on it and records the signals of both in one list, so the order between them can
 * be compared. A signal is expected only for a real change of a value.
 */
#include "core/combat/combat_context.h"

#include <gtest/gtest.h>

#include "core/run_state.h"
#include "platform/log.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor {
namespace {

class CombatContextTest : public ::testing::Test {
protected:
    // The limits are set before the run is built from them. Health starts at 20, and the
    // thresholds are percentages of the given maximum sanity.
    std::unique_ptr<RunState> make_run(int max_sanity, std::vector<int> thresholds) {
        BalanceData balance = testing::RunContent::balance();
        balance.max_health = 20;
        balance.max_sanity = max_sanity;
        balance.madness_threshold_percents = std::move(thresholds);
        auto run = std::make_unique<RunState>(balance, _content.cards(), "tester", std::vector<std::string>{}, 1);
        _events.watch(*run);
        return run;
    }
    // Called after a test has given its starting block or resolve where those signals should stay
    // out of the list. The run is already being watched since make_run.
    void watch(CombatContext& combat) {
        auto line = [this](const char* name) {
            return [this, name](int old, int now) {
                _events.add(std::string(name) + " " + std::to_string(old) + "->" + std::to_string(now));
            };
        };
        combat.block_changed.connect(_events, line("block"));
        combat.resolve_changed.connect(_events, line("resolve"));
        combat.energy_changed.connect(_events, line("energy"));
        combat.status_changed.connect(_events, [this](const std::string& id, int old, int now) {
            _events.add(id + " " + std::to_string(old) + "->" + std::to_string(now));
        });
    }

    testing::RunContent _content;
    testing::RunEvents _events;
};

TEST_F(CombatContextTest, BlockAbsorbsDamageAfterStatusesAndTheRestCostsHealth) {
    struct Case {
        int block;
        bool exposed;
        int attack;
        int lost;
        std::vector<std::string> lines;
    };
    // Exposed works on the attack before block does, and fractions are dropped: 7 becomes 10.5 and
    // costs 10, while 1 becomes 1.5 and takes 1 from the block of 4. In the first row 5 of 8
    // points are absorbed and 3 reach health. An attack of 0 sends nothing.
    const std::vector<Case> cases = {
        {5, false, 8, 3, {"block 5->0", "health 20->17"}},
        {10, false, 8, 0, {"block 10->2"}},
        {0, true, 7, 10, {"health 20->10"}},
        {4, true, 1, 0, {"block 4->3"}},
        {0, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "block " << c.block << " attack " << c.attack);
        auto run = make_run(10, {50});
        CombatContext combat(*run, &_content.cards());
        combat.gain_block(c.block);
        if (c.exposed) {
            combat.apply_status("exposed", 1);
        }
        watch(combat);
        _events.clear();
        EXPECT_EQ(combat.damage_player(c.attack), c.lost);
        EXPECT_EQ(_events.lines, c.lines);
    }
}

TEST_F(CombatContextTest, ResolveAbsorbsHorrorAndWhatGetsThroughCanCrossAThreshold) {
    auto run = make_run(10, {50});
    CombatContext combat(*run, &_content.cards());
    combat.gain_resolve(2);
    watch(combat);
    // Resolve takes 2 of the 5 points, and the other 3 lower sanity from 10 to 7. Half of 10 is 5,
    // so no threshold is reached yet.
    EXPECT_EQ(combat.horror_player(5), 3);
    EXPECT_EQ(run->madness_cards(), 0);
    // With resolve used up, both points get through. Landing exactly on 5 already counts as
    // crossing and brings one madness card.
    EXPECT_EQ(combat.horror_player(2), 2);
    EXPECT_EQ(run->madness_cards(), 1);
    EXPECT_EQ(combat.horror_player(0), 0) << "no horror costs nothing";
    EXPECT_EQ(run->deck().pile_size(DeckState::Pile::DISCARD), 1);
    // Stops the test here if the count differs, as the lines below are read by index. Four lines
    // also mean that the horror of 0 sent none.
    ASSERT_EQ(_events.lines.size(), 4u);
    EXPECT_EQ(_events.lines[0], "resolve 2->0");
    EXPECT_EQ(_events.lines[1], "sanity 10->7");
    EXPECT_EQ(_events.lines[2], "sanity 7->5");
    // Just the start is compared, because which madness card arrives is not part of this rule.
    EXPECT_TRUE(_events.lines[3].starts_with("madness 50 m_")) << _events.lines[3];
}

TEST_F(CombatContextTest, EnergyBlockAndResolveChangeOnlyWhenTheyReallyChange) {
    auto run = make_run(10, {50});
    // The last argument is the starting energy, so setting it to 3 below changes nothing.
    CombatContext combat(*run, &_content.cards(), {}, 3);
    watch(combat);
    log::Capture capture;
    EXPECT_TRUE(combat.spend_energy(0));
    // Asking for more than there is fails without taking the 3 that are left, and without a log
    // line. Negative amounts are logged instead and change nothing.
    EXPECT_FALSE(combat.spend_energy(4));
    combat.set_energy(3);
    combat.clear_block_and_resolve();
    combat.gain_block(0);
    combat.gain_energy(-1);
    EXPECT_EQ(combat.damage_player(-2), 0);
    EXPECT_TRUE(_events.lines.empty());
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"CombatContext: amount must not be negative (got -1)",
                                                       "CombatContext: amount must not be negative (got -2)"}));
    combat.gain_block(2);
    combat.gain_resolve(1);
    EXPECT_TRUE(combat.spend_energy(2));
    combat.clear_block_and_resolve();
    // Clearing sends block before resolve, and spending 2 of 3 energy leaves 1. The earlier calls
    // added no lines, so this is the complete list.
    EXPECT_EQ(_events.lines,
              (std::vector<std::string>{"block 0->2", "resolve 0->1", "energy 3->1", "block 2->0", "resolve 1->0"}));
}

}  // namespace
}  // namespace quennor
