/*
 * Checks the path of a run action given as JSON: its shape is tested first, a bad one becomes a
 * result of the type its callers expect, and an applied one is announced through the hub.
 * ActionShape reports a problem as text, with an empty text for a good action. RunActionResult
 * wraps either that text or the rules' own answer, and the hub passes the result to its listeners,
 * who may announce again from inside a call.
 */
#include "core/playtest/action_shape.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/playtest/run_actions_hub.h"
#include "platform/signal.h"

namespace quennor {
namespace {

TEST(ActionShapeTest, TheFirstProblemWinsWithTheProtocolsWords) {
    struct Case {
        const char* action;
        const char* problem;
    };
    // The rows also fix the order of the checks: the kind, then the number of fields, then their
    // names, then their values. So scene_pocket without an index is told what it takes, while
    // scene_pocket with "card" in its place has the right count and is told it needs index. 1.0
    // passes as whole and 1.5 does not; 1e300 has no fraction but is refused too. Strings are
    // quoted bare in the message, other values as compact JSON.
    const Case cases[] = {
        {R"({"kind": "advance"})", ""},
        {R"({"kind": "reward_take", "index": 1.0})", ""},
        {R"({"kind": "rest", "choice": "remove_madness", "card": -1})", ""},
        {R"({"kind": "act_next", "recovery": "rest_up", "card": 4})", ""},
        {R"({"kind": "scene_act", "index": 0, "action": {"kind": "evade", "choice": -1, "pay": "health"}})", ""},
        {R"({"index": 1})", "unknown kind null"},
        {R"({"kind": 3})", "unknown kind 3"},
        {R"({"kind": "Advance"})", "unknown kind Advance"},
        {"[1, 2]", "unknown kind null"},
        {R"({"kind": "advance", "index": 1})", R"(advance takes exactly ["kind"])"},
        {R"({"kind": "scene_pocket"})", R"(scene_pocket takes exactly ["kind", "index"])"},
        {R"({"kind": "scene_pocket", "card": 1})", "scene_pocket needs index"},
        {R"({"kind": "fight_play", "target": 0, "cards": 1})", "fight_play needs card"},
        {R"({"kind": "reward_take", "index": 1.5})", "reward_take: index must be a whole number, not 1.5"},
        {R"({"kind": "reward_take", "index": true})", "reward_take: index must be a whole number, not true"},
        {R"({"kind": "reward_take", "index": "1"})", "reward_take: index must be a whole number, not 1"},
        {R"({"kind": "reward_take", "index": 1e300})", "reward_take: index must be a whole number, not 1e+300"},
        {R"({"kind": "fight_play", "card": 2, "target": -1e300})",
         "fight_play: target must be a whole number, not -1e+300"},
        {R"({"kind": "scene_act", "index": 0, "action": {"kind": "choose", "choice": 2.5, "pay": "default"}})",
         R"(scene_act: not a Location action: {"kind":"choose","choice":2.5,"pay":"default"})"},
        {R"({"kind": "scene_act", "index": 0, "action": "resolve"})", "scene_act: not a Location action: resolve"},
        {R"({"kind": "scene_act", "index": 0, "action": {"kind": "RESOLVE", "choice": -1, "pay": "default"}})",
         R"(scene_act: not a Location action: {"kind":"RESOLVE","choice":-1,"pay":"default"})"},
        {R"({"kind": "scene_act", "index": 0, "action": {"kind": "resolve", "choice": -1, "pay": "default", "x": 1}})",
         R"(scene_act: not a Location action: {"kind":"resolve","choice":-1,"pay":"default","x":1})"},
        {R"({"kind": "rest", "choice": "Health", "card": -1})", "rest: no choice Health"},
        {R"({"kind": "rest", "choice": 0, "card": -1})", "rest: no choice 0"},
        {R"({"kind": "rest", "choice": "health", "card": 0.5})", "rest: card must be a whole number, not 0.5"},
        {R"({"kind": "act_next", "recovery": 2, "card": -1})", "act_next: recovery must be a recovery's id, not 2"},
    };
    for (const Case& c : cases) {
        // The expected texts list kind, choice and pay in the order they were written, so Json has
        // to keep insertion order; a type that sorts its keys would put choice first and fail
        // here.
        EXPECT_EQ(ActionShape::problem(Json::parse(c.action)), c.problem) << c.action;
    }
}

TEST(ActionShapeTest, EveryKindHasAShapeInProtocolOrder) {
    std::size_t i = 0;
    for (auto kind : RunActions::KINDS) {
        const ActionShape* shape = ActionShape::named(kind);
        // Must stop the test on null, since the next check reads through the pointer. A kind added
        // to KINDS without a shape is caught here.
        ASSERT_NE(shape, nullptr) << kind;
        EXPECT_EQ(shape->kind, kind);
        ++i;
    }
    // The loop alone would pass on an empty or shortened list; the count does not. Adding a kind
    // means raising this number.
    EXPECT_EQ(i, 20U);
    EXPECT_EQ(ActionShape::named("Scene_act"), nullptr);
}

TEST(RunActionResultTest, ABadActionCarriesTheTypeItsKindsCallersRead) {
    for (auto kind : {"scene_act", "scene_pocket", "scene_use_now", "scene_use_pocket", "scene_leave"}) {
        // The kind decides which type the result holds, so a caller that reads investigation()
        // after a scene action finds one even when the action was malformed. The outer refusal
        // says BAD_ACTION while the inner one uses the scene's own WRONG_ACTION.
        auto bad = RunActionResult::bad("no good", kind);
        ASSERT_NE(bad.investigation(), nullptr) << kind;
        EXPECT_EQ(bad.investigation()->refusal, InvestigationResult::Refusal::WRONG_ACTION);
        EXPECT_EQ(bad.investigation()->message, "no good");
        EXPECT_EQ(bad.refusal, RunActionResult::BAD_ACTION);
        EXPECT_FALSE(bad.ok);
    }
    ASSERT_NE(RunActionResult::bad("x", "fight_play").play(), nullptr);
    // A bad fight action must pick a refusal that PlayResult already has, and the two kinds
    // differ: INVALID_TARGET for a played card, NO_TARGET for the Pocket. A fresh result is built
    // per line and read while that temporary still lives.
    EXPECT_EQ(RunActionResult::bad("x", "fight_play").play()->refusal(), PlayResult::Refusal::INVALID_TARGET);
    EXPECT_EQ(RunActionResult::bad("x", "fight_use_pocket").play()->refusal(), PlayResult::Refusal::NO_TARGET);
    for (auto kind : {"fight_end_turn", "reward_take", "rest", "advance", "escape", "", "nonsense"}) {
        auto bad = RunActionResult::bad("x", kind);
        // Checked before std::get, which throws when the variant holds another type. Empty and
        // unknown kinds fall back to bool as well.
        ASSERT_TRUE(std::holds_alternative<bool>(bad.result)) << kind;
        EXPECT_FALSE(std::get<bool>(bad.result));
        EXPECT_EQ(bad.message, "x");
    }
}

TEST(RunActionResultTest, OfCarriesTheRulesAnswer) {
    EXPECT_EQ(RunActionResult::of(true).refusal, RunActionResult::NONE);
    EXPECT_TRUE(RunActionResult::of(true).ok);
    EXPECT_EQ(RunActionResult::of(false).refusal, RunActionResult::REFUSED);
    // A bare bool brings no reason along, so the message stays empty and the refusal is the
    // general REFUSED.
    EXPECT_EQ(RunActionResult::of(false).message, "");
    auto scene = RunActionResult::of(InvestigationResult::refused(InvestigationResult::Refusal::FIGHT_IN_PROGRESS,
                                                                  InvestigationResult::FIGHT_IN_PROGRESS_MESSAGE));
    EXPECT_FALSE(scene.ok);
    // Refusals are compared as plain numbers, 14 here and 6 below, so a change that shifts these
    // values fails the test even if the names stay.
    EXPECT_EQ(scene.refusal, 14);
    EXPECT_EQ(scene.message, "Finish the fight first.");
    auto play = RunActionResult::of(PlayResult::refused(PlayResult::Refusal::NOT_ENOUGH_ENERGY, "Not enough Energy."));
    EXPECT_EQ(play.refusal, 6);
    EXPECT_TRUE(RunActionResult::of(PlayResult::success()).ok);
}

TEST(RunActionsHubTest, NestedAnnouncementsRestoreTheOuterRunner) {
    RunActionsHub hub;
    // Made-up addresses that serve as identities. They may be compared and passed on but must not
    // be dereferenced.
    auto* outer = reinterpret_cast<StoryRunner*>(0x10);
    auto* inner = reinterpret_cast<StoryRunner*>(0x20);
    std::vector<std::string> heard;
    // Declared after the hub and the list, so it is destroyed before both of the things the
    // callback refers to.
    ConnectionOwner listener;
    hub.applied.connect(listener, [&](StoryRunner* runner, const Json& action, const RunActionResult&) {
        heard.push_back(action.at("kind").get<std::string>() + "@" + std::to_string(hub.announced) +
                        (hub.announcing == runner ? " current" : " stale"));
        // Only the outer runner triggers the nested call; without this condition the listener
        // would announce to itself without end. The check after it shows that the inner call put
        // the outer runner back.
        if (runner == outer) {
            hub.announce(inner, Json{{"kind", "fight_end_turn"}}, RunActionResult::of(true));
            heard.push_back(hub.announcing == outer ? "outer restored" : "outer lost");
        }
    });
    hub.announce(outer, Json{{"kind", "advance"}}, RunActionResult::of(true));
    EXPECT_EQ(heard, (std::vector<std::string>{"advance@1 current", "fight_end_turn@2 current", "outer restored"}));
    EXPECT_EQ(hub.announcing, nullptr);
    // The count is not restored as the runner is: two announcements were made, so it stays at 2.
    EXPECT_EQ(hub.announced, 2);
}

}  // namespace
}  // namespace quennor
