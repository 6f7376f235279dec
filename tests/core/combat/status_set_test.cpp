/*
 * Exercises StatusSet without a fight: applying stacks, counting them down, saving and restoring
 * them, and changing damage through the handlers of a StatusRegistry. A status has a total and a
 * fresh part of that total. count_down() takes one stack if any of them is old, and afterwards the
 * fresh ones count as old. Changes are observed through status_changed, which Recorder collects,
 * and refusals through log::Capture.
 */
#include "core/combat/status_set.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "core/combat/exposed_status.h"
#include "platform/log.h"

namespace quennor {
namespace {

using Change = std::tuple<std::string, int, int>;

// The connected lambda holds this, so a Recorder must stay where it was built and outlive any
// further change to the set. It sees only changes made after it was constructed.
struct Recorder {
    explicit Recorder(StatusSet& set) {
        set.status_changed.connect([this](const std::string& s, int from, int to) { changes.emplace_back(s, from, to); });
    }
    std::vector<Change> changes;
};

// The raise is amount / 2 in whole numbers, so 5 becomes 5 + 2 = 7 and 1 stays 1. Stacks measure
// how long the status lasts, not how strong it is, hence the same table for 1 and 3.
TEST(StatusSetTest, ExposedAddsHalfRoundedDownWhateverTheStacks) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 7}};
    for (int stacks : {1, 3}) {
        StatusSet set;
        set.apply(ExposedStatus::ID, stacks);
        for (auto [amount, taken] : cases) {
            EXPECT_EQ(set.modify_damage_taken(amount), taken) << amount << " with " << stacks;
        }
    }
    EXPECT_EQ(StatusSet().modify_damage_taken(5), 5);
}

TEST(StatusSetTest, RefusedAppliesPrintTheirLineAndChangeNothing) {
    StatusSet set;
    Recorder recorder(set);
    log::Capture capture;
    // Zero stacks are ignored without a line, which is why three refused applies print only two.
    set.apply("exposed", 0);
    set.apply("dazed", 2);
    set.apply("exposed", -1);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"StatusSet: unknown status \"dazed\"",
                                                        "StatusSet: stacks must not be negative (got -1)"}));
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_TRUE(set.ids().empty());
}

TEST(StatusSetTest, CountDownLeavesFreshStacksForTheirFirstTurn) {
    StatusSet set;
    Recorder recorder(set);
    set.apply("exposed", 2, true);
    std::vector<int> seen;
    for (int turn = 0; turn < 3; ++turn) {
        set.count_down();
        seen.push_back(set.stacks("exposed"));
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(set.ids().empty());
    // Three signals for one apply and three count downs: the first count down only ages the
    // stacks, and an unchanged total is not signalled.
    EXPECT_EQ(recorder.changes, (std::vector<Change>{{"exposed", 0, 2}, {"exposed", 2, 1}, {"exposed", 1, 0}}));
}

// Starts as 1 old and 2 fresh, 3 in all. The first count down takes the old one and leaves 2, and
// the next two take those, now old as well.
TEST(StatusSetTest, OldStacksUnderFreshOnesStillCountDown) {
    StatusSet set;
    set.apply("exposed", 1);
    set.apply("exposed", 2, true);
    set.count_down();
    EXPECT_EQ(set.stacks("exposed"), 2);
    set.count_down();
    set.count_down();
    EXPECT_EQ(set.stacks("exposed"), 0);
}

TEST(StatusSetTest, ASavedSetRestoresSilentlyAndCountsDownTheSame) {
    StatusSet original;
    original.apply("exposed", 1);
    original.apply("exposed", 2, true);
    Json saved = original.to_save();
    // stacks is the whole total and fresh the part of it still to be spared, so 1 old and 2 fresh
    // are saved as 3 and 2.
    EXPECT_EQ(saved, Json::parse(R"([{"status": "exposed", "stacks": 3, "fresh": 2}])"));

    StatusSet restored;
    Recorder recorder(restored);
    restored.restore(saved);
    EXPECT_TRUE(recorder.changes.empty());
    // Equal saves after one step show that the fresh part was restored too, not just the total.
    original.count_down();
    restored.count_down();
    EXPECT_EQ(restored.to_save(), original.to_save());
}

// If the save lost the fresh part, the restored set would drop to 1 here instead of staying at 2.
TEST(StatusSetTest, RestoredFreshStacksSurviveTheirFirstCountDown) {
    StatusSet original;
    original.apply("exposed", 2, true);
    Json saved = original.to_save();
    StatusSet restored;
    restored.restore(saved);
    EXPECT_EQ(restored.to_save(), saved);
    restored.count_down();
    EXPECT_EQ(restored.stacks("exposed"), 2);
}

TEST(StatusSetTest, CountsSaturateAndACeilingApplyChangesNothing) {
    constexpr int MAX = std::numeric_limits<int>::max();
    // A crafted save with fresh above stacks keeps fresh to the stacks; a later fresh apply cannot overflow.
    StatusSet set;
    set.restore(Json::parse(R"([{"status": "exposed", "stacks": 3, "fresh": 1e300}])"));
    EXPECT_EQ(set.to_save(), Json::parse(R"([{"status": "exposed", "stacks": 3, "fresh": 3}])"));
    // restore() replaces what the set held: the total is 3 again, not 6.
    set.restore(Json::parse(R"([{"status": "exposed", "stacks": 3, "fresh": 2147483647}])"));
    EXPECT_EQ(set.to_save(), Json::parse(R"([{"status": "exposed", "stacks": 3, "fresh": 3}])"));
    // 3 + (MAX - 3) is exactly MAX for both counts, which reaches the ceiling without passing it.
    set.apply("exposed", MAX - 3, true);
    EXPECT_EQ(set.to_save(), Json::parse(R"([{"status": "exposed", "stacks": 2147483647, "fresh": 2147483647}])"));

    // Connected only now, so it records just the applies made at the ceiling. Those change nothing
    // and must not signal.
    Recorder recorder(set);
    set.apply("exposed", 5, true);
    set.apply("exposed", 1);
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(set.stacks("exposed"), MAX);

    StatusSet partly;
    partly.apply("exposed", MAX - 1);
    Recorder partial(partly);
    // Only 1 of the 10 stacks fits under MAX, and fresh grows by that 1 alone, so it never counts
    // stacks that were not added.
    partly.apply("exposed", 10, true);
    EXPECT_EQ(partial.changes, (std::vector<Change>{{"exposed", MAX - 1, MAX}}));
    EXPECT_EQ(partly.to_save()[0]["fresh"], 1);
}

TEST(StatusSetTest, ExposedDamageStaysWithinRange) {
    StatusSet set;
    set.apply("exposed", 1);
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    EXPECT_EQ(set.modify_damage_taken(1'431'655'765), MAX);  // one past 2147483647 once half is added
    // The half is 715827882, which gives 2147483646. An input one higher has the same rounded-down
    // half and lands on MAX.
    EXPECT_EQ(set.modify_damage_taken(1'431'655'764), 2'147'483'646);
    EXPECT_EQ(set.modify_damage_taken(MAX), MAX);
    // A negative amount gets no half added; doing so to MIN would leave the int range.
    EXPECT_EQ(set.modify_damage_taken(MIN), MIN);
}

TEST(StatusSetTest, RestoreSkipsMalformedEntriesWithAnErrorLine) {
    StatusSet set;
    log::Capture capture;
    // The first three entries are dropped with a line each: stacks out of range, an unknown status
    // and a value that is no object. The last one is kept, its negative fresh raised to 0 without
    // a line.
    set.restore(Json::parse(R"([{"status": "exposed", "stacks": 1e300}, {"status": "dazed", "stacks": 1}, 7,
                                {"status": "exposed", "stacks": 2, "fresh": -4}])"));
    EXPECT_EQ(capture.err().size(), 3u);
    EXPECT_EQ(set.to_save(), Json::parse(R"([{"status": "exposed", "stacks": 2, "fresh": 0}])"));
}

TEST(StatusSetTest, TheRegistryReplacesASecondRegistration) {
    struct Halving : StatusHandler {
        int modify_damage_taken(int amount, int) const override { return amount / 2; }
    };
    auto registry = StatusRegistry::create_default();
    EXPECT_TRUE(registry->has_status("exposed"));
    EXPECT_FALSE(registry->has_status("dazed"));
    // The second handler takes the place of the first rather than joining it: 9 becomes 9 / 2 = 4,
    // where the default exposed would give 13.
    registry->register_("exposed", std::make_shared<Halving>());
    StatusSet set(registry);
    set.apply("exposed", 1);
    EXPECT_EQ(set.modify_damage_taken(9), 4);
}

}  // namespace
}  // namespace quennor
