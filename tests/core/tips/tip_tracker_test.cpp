// The tip tracker on the fixture story: which tips are met, which notes fall due with which subject, in
// which order, and the action trigger's matching.

#include "core/tips/tip_tracker.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/combat/combat.h"
#include "core/combat/enemy.h"
#include "core/data/story_database.h"
#include "core/story/legal_actions.h"
#include "core/story/story_runner.h"
#include "core/tips/tip_trigger_resolver.h"
#include "tests/support/progression_content.h"
#include "tests/support/random_walk.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// Builds one entry of a tips file, with the id doubling as title. The trigger is given as JSON
// text. An empty subject leaves the field out altogether, because an entry that is no note may not
// have one.
Json tip(const std::string& id, const std::string& trigger, bool note, const std::string& subject = "") {
    Json entry = {{"id", id},     {"section", "investigating"}, {"title", id}, {"text", "Words."},
                  {"icon", "tip_survey"}, {"trigger", Json::parse(trigger)}, {"note", note}};
    if (!subject.empty()) {
        entry["subject"] = subject;
    }
    return entry;
}

// The order of the entries is part of the tests: when several tips are met at one moment, their
// signals are expected in this order. The scene_act trigger names no act, so any act on the scene
// matches it. The madness and rest tips have no moment at the start of the run and must stay
// silent there.
std::string tips_text() {
    return Json::array({tip("t_run", R"({"kind": "run_started"})", true, "docked"),
                        tip("t_clue", R"({"kind": "clue_on_row"})", true, "row"),
                        tip("t_acted", R"({"kind": "action", "actions": [{"kind": "scene_act"}]})", false),
                        tip("t_madness", R"({"kind": "sanity_threshold"})", true, "docked"),
                        tip("t_rest", R"({"kind": "rest_offered"})", true, "docked")})
        .dump();
}

// Holds a run on the fixture story and one log, in which met and due signals are written in the
// order they arrive. That single log is what lets a test check the order between the two signals.
// The runner is built from content, so content is declared before it and destroyed after it.
class TipTrackerTest : public ::testing::Test {
protected:
    TipTrackerTest() : content("[]", tips_text()) {
        runner = StoryRunner::new_story(content.story(), content.data(), 3);
    }
    // Connects the log but leaves attach to the test, because attach already sends signals for the
    // current state and a listener connected later would miss them. A test can also turn notes off
    // in between. The path is where the tracker saves the profile.
    std::unique_ptr<TipTracker> tracker_for(const std::string& path = "") {
        auto tracker = std::make_unique<TipTracker>(*runner, content.data(), profile, path);
        tracker->met.connect(*tracker, [this](const std::string& id) { heard.push_back("met " + id); });
        tracker->note_due.connect(*tracker, [this](const std::string& id, const Json& subject) {
            heard.push_back("due " + id + " " + json::print_compact(subject));
        });
        return tracker;
    }
    // Gives the row index of the first clue, or -1 when there is none. An action can change the
    // row, so the tests ask again after each one instead of keeping the old index.
    [[nodiscard]] int first_clue() const {
        const auto row = runner->scene()->row();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i]->type == LocationCardData::Type::CLUE) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Resolves the card at the index. It serves as the plain scene action that meets t_acted and
    // makes the tracker look at the state again.
    [[nodiscard]] Json skim(int index) const {
        return RunActions::scene_act(index, LocationAction::resolve());
    }

    testing::ProgressionContent content;
    std::unique_ptr<StoryRunner> runner;
    PlayerProfile profile;
    std::vector<std::string> heard;
};

TEST_F(TipTrackerTest, ANewRunWithAClueOnTheRowMeetsThenAnnouncesRunStartedAndClueInFileOrder) {
    testing::TempDir dir;
    const std::string path = dir.file("profile.json");
    const int clue = first_clue();
    ASSERT_GE(clue, 0);
    auto tracker = tracker_for(path);
    tracker->attach();
    // The subject is compared as printed text, so the order of its keys counts as well: kind comes
    // before index.
    const std::string row = R"({"kind":"row","index":)" + std::to_string(clue) + "}";
    EXPECT_EQ(heard, (std::vector<std::string>{"met t_run", "met t_clue", R"(due t_run {"kind":"docked"})",
                                               "due t_clue " + row}));
    // Reading the file back shows that the tracker itself has saved the met tips, in the order
    // they were met.
    EXPECT_EQ(PlayerProfile::load_from(path).tips_met(), (std::vector<std::string>{"t_run", "t_clue"}));

    // Another runner's action is not heard.
    heard.clear();
    // This runner is made with the same arguments, so the clue's index is valid for it too.
    // Actions on all runners are announced through one shared hub, and the tracker has to pick out
    // those of its own run.
    auto other = StoryRunner::new_story(content.story(), content.data(), 3);
    ASSERT_TRUE(RunActions::apply(other.get(), skim(clue)).ok);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(profile.has_met_tip("t_acted"));

    // Announced once per tracker (turning notes on while on forgets nothing); a tip that is no note is met by
    // its action and never falls due.
    tracker->attach();
    tracker->set_show_notes(true);
    ASSERT_TRUE(RunActions::apply(runner.get(), skim(clue)).ok);
    // A clue must still be on the row. Otherwise the missing second t_clue note would prove
    // nothing, as its trigger would have had no moment.
    ASSERT_GE(first_clue(), 0);
    // A single line also shows that the second attach has not made the tracker hear each action
    // twice.
    EXPECT_EQ(heard, std::vector<std::string>{"met t_acted"});
    tracker->detach();
}

TEST_F(TipTrackerTest, WithNotesOffTipsAreMetAndTheirNotesFallDueLaterOnceNotesAreOn) {
    auto tracker = tracker_for();
    tracker->set_show_notes(false);
    tracker->attach();
    // Notes being off holds back only the due signals. The tips still count as met in the profile,
    // so meeting a tip and announcing its note are tracked apart.
    EXPECT_EQ(heard, (std::vector<std::string>{"met t_run", "met t_clue"}));
    EXPECT_TRUE(profile.has_met_tip("t_clue"));

    heard.clear();
    tracker->set_show_notes(true);
    // Marked as seen in the profile after the tracker was attached, and the tracker must respect
    // it at the next action. That leaves t_clue as the only note to fall due.
    ASSERT_TRUE(profile.see_tip("t_run"));
    ASSERT_TRUE(RunActions::apply(runner.get(), skim(first_clue())).ok);
    ASSERT_GE(first_clue(), 0);  // the second note is still on the row
    // The index is taken after the action, since the note must point at the row as it now stands.
    // In the expected order the note follows t_acted: it falls due with the action, not when notes
    // are turned on.
    const std::string row = R"({"kind":"row","index":)" + std::to_string(first_clue()) + "}";
    // A seen note never falls due again.
    EXPECT_EQ(heard, (std::vector<std::string>{"met t_acted", "due t_clue " + row}));
    tracker->detach();
}

TEST_F(TipTrackerTest, ADockedThresholdTipKeepsItsSanityValue) {
    // The loss happens before the tracker exists, so the tip has to be found from the run's state
    // at attach, not from an event.
    runner->run().lose_sanity(10);  // 20 of 30: the 75 percent threshold (23 points) is crossed
    ASSERT_FALSE(runner->run().madness_triggered().empty());
    auto tracker = tracker_for();
    tracker->attach();
    // Searched for instead of compared as a whole log, because the start of the run sends its own
    // signals too. The value is a string in the subject: 75 percent of 30 is 22.5, rounded up to
    // 23.
    EXPECT_NE(std::find(heard.begin(), heard.end(), R"(due t_madness {"kind":"docked","values":{"sanity":"23"}})"),
              heard.end());
    tracker->detach();
}

TEST(TipTriggerTest, TheActionTriggerMatchesByKindAndActAndTheResolverHasThirteenKinds) {
    const auto resolver = TipTriggerResolver::create_default();
    for (const char* kind : {"run_started", "clue_on_row", "clue_going_cold", "leave_locked", "horror_on_row",
                             "summoned_on_row", "fight_started", "sanity_threshold", "madness_in_hand",
                             "consumable_on_row", "decay", "rest_offered", "action"}) {
        ASSERT_NE(resolver.handler_for(kind), nullptr) << kind;
        EXPECT_EQ(resolver.handler_for(kind)->kind, kind);
    }
    // An unknown kind gives a null handler, so callers have to check before they ask for a moment.
    EXPECT_EQ(resolver.handler_for("nope"), nullptr);

    // The 3 is no action object and must be passed over without spoiling the entries after it. The
    // last entry names no act, so its kind alone decides.
    const Json trigger = Json::parse(R"({"kind": "action", "actions": [3, {"kind": "scene_act", "act": "STUDY"},
                                                                       {"kind": "fight_end_turn"}]})");
    LocationAction misread = LocationAction::study();
    misread.misread = true;
    // A misread study still matches, because only kind and act are compared, while a note does not
    // match STUDY. The hand-written scene_act shows that the right kind and act are not enough:
    // its action lacks what RunActions puts there, and it must not match.
    const std::vector<std::pair<Json, bool>> cases = {
        {RunActions::scene_act(0, misread), true},
        {RunActions::scene_act(0, LocationAction::note()), false},
        {RunActions::fight_end_turn(), true},
        {Json::parse(R"({"kind": "scene_act", "index": 0, "action": {"kind": "STUDY"}})"), false},
        {Json::object(), false},
    };
    // With no runner no state trigger has a moment.
    const Json no_action = Json::object();
    // The runner and the content are both null here, so each handler asked below must cope with
    // that and answer that it has no moment.
    const TipTriggerContext nothing{nullptr, nullptr, &no_action, nullptr, &trigger};
    for (const char* kind : {"run_started", "clue_on_row", "clue_going_cold", "leave_locked", "fight_started",
                             "sanity_threshold", "madness_in_hand", "decay", "rest_offered"}) {
        EXPECT_EQ(resolver.handler_for(kind)->moment(nothing), Json()) << kind;
    }
    const TipTriggerHandler* handler = resolver.handler_for("action");
    for (const auto& [action, expected] : cases) {
        const TipTriggerContext ctx{nullptr, nullptr, &action, nullptr, &trigger};
        // The two empty answers differ: a null Json means no moment, while an empty object means
        // that the moment has come but has nothing to point at.
        EXPECT_EQ(handler->moment(ctx), expected ? Json::object() : Json()) << action.dump();
    }
}

// Row notes point at nothing while a horror is fought; a fight's note points at its first living enemy, or
// is docked when its tip says so.
TEST(TipTrackerFightTest, RowTriggersWaitOutAFightAndFightNotesPointAtTheEnemyOrDock) {
    // Two tips share the fight_started trigger and differ only in subject. Both must fall due in
    // the same fight, each with its own.
    const std::string tips = Json::array({tip("t_clue", R"({"kind": "clue_on_row"})", true, "row"),
                                          tip("t_fight", R"({"kind": "fight_started"})", true, "enemy"),
                                          tip("t_fight_docked", R"({"kind": "fight_started"})", true, "docked")})
                                 .dump();
    testing::ProgressionContent content("[]", tips);
    auto runner = StoryRunner::new_story(content.story(), content.data(), 3);
    PlayerProfile profile;
    TipTracker tracker(*runner, content.data(), profile, "");
    std::vector<std::string> due;
    tracker.note_due.connect(tracker, [&](const std::string& id, const Json& subject) {
        due.push_back(id + " " + json::print_compact(subject));
    });
    tracker.attach();
    ASSERT_EQ(due.size(), 1U);
    // rfind with position 0 tests for a prefix, which leaves the clue's index open.
    EXPECT_EQ(due.front().rfind("t_clue {\"kind\":\"row\"", 0), 0U) << due.front();

    // Turning notes off and on forgets the clue note, which is due again at its next moment: not in a fight.
    tracker.set_show_notes(false);
    tracker.set_show_notes(true);
    bool clue_again = false;
    const Json row_trigger = Json::parse(R"({"kind": "clue_on_row"})");
    // Plays until a fight starts, for at most 500 actions, so a run that never reaches one fails
    // at the combat check below instead of hanging.
    for (int limit = 500; !runner->combat() && limit > 0; --limit) {
        const auto legal = LegalActions::list(*runner);
        ASSERT_FALSE(legal.empty());
        // Engage a horror when one can be engaged, else take the first move.
        Json action = legal.front();
        for (const Json& listed : legal) {
            // The defaults let moves without an action object, or without a kind in it, pass
            // through as no match.
            if (listed.value("action", Json::object()).value("kind", "") == "engage") {
                action = listed;
                break;
            }
        }
        // Cleared before every action, so that after the loop the list holds just the notes of the
        // action that started the fight. This is why clue_again has to gather its answer along the
        // way.
        due.clear();
        ASSERT_TRUE(RunActions::apply(runner.get(), action).ok) << json::print_compact(action);
        clue_again = clue_again || (!due.empty() && due.front().rfind("t_clue ", 0) == 0);
    }
    EXPECT_TRUE(clue_again);
    ASSERT_NE(runner->combat(), nullptr);
    const Json empty = Json::object();
    const TipTriggerContext ctx{runner.get(), &content.data(), &empty, nullptr, &row_trigger};
    EXPECT_TRUE(ctx.fighting());
    // The predicate accepts every card, so -1 comes from the fight itself and not from a lack of
    // fitting cards.
    EXPECT_EQ(ctx.first_on_row([](const LocationCardData&) { return true; }), -1);
    // The whole list is compared, so a clue note sent along with the start of the fight would fail
    // here.
    EXPECT_EQ(due, (std::vector<std::string>{R"(t_fight {"kind":"enemy","index":0})",
                                             R"(t_fight_docked {"kind":"docked"})"}));
    tracker.detach();
}

// After every action of a few walks through the packaged story, the state triggers point where the run's own
// questions say: the first card going cold, the leave control only for the three locking refusals, and the
// first enemy that can be targeted.
TEST(TipTriggerTest, StateTriggersPointAtTheFirstFittingThingAfterEveryActionOfAWalk) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const StoryData& story = *data->stories->get_all().front();
    const auto resolver = TipTriggerResolver::create_default();
    const Json empty = Json::object();
    std::map<std::string, int> moments;
    // Works out the expected subject for three triggers straight from the run and compares it with
    // the handler's answer. Where nothing fits, the expected value stays null, which is how a
    // handler says that there is no moment.
    auto check = [&](const StoryRunner& runner) {
        const TipTriggerContext ctx{&runner, data.get(), &empty, nullptr, &empty};
        const InvestigationSceneState* scene = runner.scene();
        Json cold;
        if (scene && !ctx.fighting()) {
            for (int i = 0; i < static_cast<int>(scene->row().size()) && cold.is_null(); ++i) {
                cold = scene->going_cold(i) ? TipTriggerHandler::row_subject(i) : Json();
            }
        }
        EXPECT_EQ(resolver.handler_for("clue_going_cold")->moment(ctx), cold);

        using Refusal = InvestigationResult::Refusal;
        // Without a scene there is no refusal to look at. A refusal for any other reason than the
        // three below must not point at the leave control.
        const auto refusal = scene ? scene->can_leave() : std::nullopt;
        const bool locked = refusal && (refusal->refusal == Refusal::FINALE_AHEAD ||
                                        refusal->refusal == Refusal::MUST_FACE ||
                                        refusal->refusal == Refusal::KEY_CARDS_AHEAD);
        const Json leave = locked ? Json{{"kind", "leave"}} : Json();
        EXPECT_EQ(resolver.handler_for("leave_locked")->moment(ctx), leave);

        const Combat* fight = runner.combat();
        Json enemy;
        // A fight that is over, or not in the player's phase, gives no moment even though the
        // combat object is still there.
        if (fight && fight->outcome() == Combat::Outcome::IN_PROGRESS && fight->phase() == Combat::Phase::PLAYER) {
            int index = 0;
            const auto& enemies = fight->enemies();
            while (index < static_cast<int>(enemies.size()) &&
                   (enemies[static_cast<std::size_t>(index)]->is_dead() ||
                    enemies[static_cast<std::size_t>(index)]->untargetable())) {
                ++index;
            }
            // Dead and untargetable enemies are skipped: with a dead one, an untargetable one and
            // a living one the index is 2. If none can be targeted the search runs off the end and
            // the subject falls back to index 0.
            enemy = {{"kind", "enemy"}, {"index", index < static_cast<int>(enemies.size()) ? index : 0}};
        }
        EXPECT_EQ(resolver.handler_for("fight_started")->moment(ctx), enemy);
        // Counts how often each situation came up over all the walks. The counts past 0 matter
        // most: if the fitting card or enemy were first every time, a handler that simply answered
        // 0 would pass all the comparisons.
        moments["cold"] += cold.is_object() ? 1 : 0;
        moments["cold past 0"] += cold.is_object() && cold.at("index") != 0 ? 1 : 0;
        moments["locked"] += locked ? 1 : 0;
        moments["enemy past 0"] += enemy.is_object() && enemy.at("index") != 0 ? 1 : 0;
    };
    struct Listener : ConnectionOwner {};
    for (std::int64_t seed = 1; seed <= 3; ++seed) {
        Listener listener;
        // The hub announces actions of all runners, so the callback compares pointers. It stays
        // null, and nothing is checked, until the walk hands over its runner through the function
        // passed to random_walk.
        StoryRunner* watched = nullptr;
        RunActions::hub().applied.connect(listener, [&](StoryRunner* runner, const Json&, const RunActionResult&) {
            if (runner == watched) {
                check(*runner);
            }
        });
        auto walk = testing::random_walk(story, *data, seed * 7919, seed, 20000,
                                         [&](StoryRunner& runner) { watched = &runner; });
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
    }
    // The walks reach the moments that tell a first index from a later one.
    EXPECT_GT(moments["cold"], 0);
    EXPECT_GT(moments["locked"], 0);
    EXPECT_GT(moments["cold past 0"], 0);
    EXPECT_GT(moments["enemy past 0"], 0);
}

}  // namespace
}  // namespace quennor
