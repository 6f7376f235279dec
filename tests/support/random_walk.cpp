/*
 * Picks, applies, replays and checks whole runs of actions on a story runner. The walks share one
 * loop: stop if the run has ended, escape a dead end, otherwise let walk_pick choose from the
 * legal list, apply the choice and record it. The choices come from a generator of their own,
 * apart from the run's seed, so a recorded list can be applied again to a fresh runner of the same
 * seed. The backtracking walk uses this to step back, and the round-trip check to compare the
 * saves of a loaded runner with those of the original.
 */
#include "tests/support/random_walk.h"

#include <nlohmann/json.hpp>

#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/run_actions.h"
#include "core/rng.h"
#include "core/save/save_manager.h"
#include "core/story/dead_end.h"
#include "core/story/legal_actions.h"
#include "core/story/story_runner.h"

namespace quennor::testing {

namespace {

// A purely random player dies within the first locations, so the walker plays a little like a person: it
// ends a turn only when it can play nothing else, at a rest it mends the lower of health and sanity (or takes
// a card choice), and in a fight it aims at an enemy two times in three when it can. Everything else is a
// uniform pick among the listed actions.
bool wanted(const Json& action, const StoryRunner& runner) {
    // Actions of other kinds pass, as do rests that carry a card; a rest without a card goes on to
    // the comparison below.
    if (action.at("kind") != "rest" || action.at("card") != RunActions::NONE) {
        return true;
    }
    const RunState& run = runner.run();
    // Compares the two shares by cross-multiplying, which avoids the rounding of integer division.
    // With health 20 of 50 and sanity 15 of 40 it tests 800 <= 750, so sanity is the lower. A tie
    // goes to health.
    const bool health_lower = run.health() * run.max_sanity() <= run.sanity() * run.max_health();
    return action.at("choice") == (health_lower ? "health" : "sanity");
}

// Needs a list that is not empty, which callers check first. The result refers to an element of
// `legal`, so the list must outlive it or the action must be copied.
const Json& walk_pick(const std::vector<Json>& legal, const StoryRunner& runner, Rng& rng) {
    std::vector<const Json*> choices;
    for (const Json& action : legal) {
        if (action.at("kind") != "fight_end_turn" && wanted(action, runner)) {
            choices.push_back(&action);
        }
    }
    // Nothing is left when the list holds only turn ends and unwanted rests; the first entry then
    // keeps the walk moving.
    if (choices.empty()) {
        return legal.front();
    }
    std::vector<const Json*> aimed;
    for (const Json* action : choices) {
        if (action->at("kind") == "fight_play" && action->at("target") != RunActions::NONE) {
            aimed.push_back(action);
        }
    }
    // Draws 2 and 3 of 1 to 3 narrow the choice, which is two in three; on a 1 the aimed plays
    // stay among the others. No number is drawn when there is nothing to aim at, so the sequence
    // of draws depends on the lists met.
    if (!aimed.empty() && rng.draw(1, 3) > 1) {
        choices = aimed;
    }
    // The size is made signed before 1 is taken off, and both bounds are 64-bit so that they have
    // the same type. `choices` has at least one entry here.
    return *choices[static_cast<std::size_t>(rng.draw(std::int64_t{0}, static_cast<std::int64_t>(choices.size()) - 1))];
}

// The two flags are separate: finished means the end was reached, over means the run was lost.
// Either one stops a walk.
bool ended(const StoryRunner& runner) {
    return runner.is_finished() || runner.run().is_over();
}

// Runs after failed walks too, so the flags and the save document describe the point where the
// runner stopped. It leaves `failure` and `actions` alone.
void close(WalkResult& result) {
    result.finished = result.runner->is_finished();
    result.over = result.runner->run().is_over();
    result.state = SaveManager::to_save(*result.runner);
}

}  // namespace

// The start keeps a pointer to `expedition`, which must outlive it. A database that is absent
// leaves its list empty.
ExpeditionStart everything_unlocked(const GameData& data, const ExpeditionData& expedition) {
    ExpeditionStart start{&expedition, {}, {}};
    if (data.locations) {
        for (const auto& deck : data.locations->get_all()) {
            start.unlocked.push_back(deck->id);
        }
    }
    if (data.cards) {
        for (const auto& card : data.cards->get_all()) {
            start.card_pool.push_back(card->id());
        }
    }
    return start;
}

// Each key is written even when its part is absent, as null, so two states have the same keys and
// a part that only one of them holds shows up as a difference.
Json state_of(const StoryRunner& runner) {
    Json state = Json::object();
    state["runner"] = runner.to_save();
    state["run"] = runner.run().to_save();
    state["scene"] = runner.scene() ? runner.scene()->to_save() : Json();
    state["fight"] = runner.combat() ? runner.combat()->to_save() : Json();
    state["reward"] = runner.reward() ? runner.reward()->to_save() : Json();
    state["rest"] = runner.rest();
    state["greyed"] = runner.rest_greyed();
    state["finished"] = runner.is_finished();
    state["expedition"] = runner.expedition() ? runner.expedition()->to_save() : Json();
    return state;
}

namespace {

// Expects a result with a runner and without actions, since the size of the action list is also
// the count held against max_actions; escapes count too.
void walk(WalkResult& result, std::int64_t walk_seed, int max_actions) {
    StoryRunner& runner = *result.runner;
    Rng rng(walk_seed);
    while (!ended(runner)) {
        if (static_cast<int>(result.actions.size()) >= max_actions) {
            result.failure = "no end after " + std::to_string(max_actions) + " actions";
            break;
        }
        // A copy is kept because the legal list that walk_pick refers into is gone after the else
        // block.
        Json action;
        // Comes before the legal list is asked for, so an empty list further down means a stuck
        // walk rather than a dead end.
        if (DeadEnd::is_dead_end(&runner)) {
            ++result.dead_ends;
            action = RunActions::escape();
        } else {
            const auto legal = LegalActions::list(runner);
            if (legal.empty()) {
                result.failure = "nothing to do and no dead end: " + json::print_compact(state_of(runner));
                break;
            }
            action = walk_pick(legal, runner, rng);
        }
        const RunActionResult applied = RunActions::apply(&runner, action);
        if (!applied.ok) {
            result.failure = json::print_compact(action) + " was listed but refused: " + applied.message;
            break;
        }
        // Recorded only once it was applied: a refused action appears in `failure`, never in the
        // list, so the list can be replayed as it is. The move comes last because the message
        // above still needs the action.
        result.actions.push_back(std::move(action));
    }
    // The breaks above lead here as well, so a failed walk also reports its last state.
    close(result);
}

// Applies the list without asking whether the run has ended or met a dead end. Recorded escapes
// are applied like other actions, so dead_ends stays 0 in a replay.
void replay_on(WalkResult& result, const std::vector<Json>& actions) {
    for (const Json& action : actions) {
        const RunActionResult applied = RunActions::apply(result.runner.get(), action);
        if (!applied.ok) {
            result.failure = json::print_compact(action) + " was refused on replay: " + applied.message;
            break;
        }
        result.actions.push_back(action);
    }
    close(result);
}

// Null stands for a start without an Expedition; callers turn it into their "did not start"
// message.
std::unique_ptr<StoryRunner> new_runner(const ExpeditionStart& start, const GameData& data, std::int64_t seed) {
    if (!start.expedition) {
        return nullptr;
    }
    return StoryRunner::new_expedition(*start.expedition, data, seed, start.unlocked, start.card_pool, {});
}

// A walk or replay from a runner `make` builds; `on_start` sees it first, then `run` goes on from there.
template <typename Make, typename Run>
WalkResult from(Make make, Run run, const char* not_started, const WalkStart& on_start = {}) {
    // Without a runner the result carries only the failure: on_start and run are not called, and
    // the state stays null.
    WalkResult result;
    result.runner = make();
    if (!result.runner) {
        result.failure = not_started;
        return result;
    }
    if (on_start) {
        on_start(*result.runner);
    }
    run(result);
    return result;
}

}  // namespace

// `stop` is called before each action, the first included, and once more after the last one
// allowed: n applied actions mean n + 1 calls. A callback that counts states, such as the one in
// recorded_runs.cpp, depends on this.
bool play_until(StoryRunner& runner, std::int64_t walk_seed, const std::function<bool(const StoryRunner&)>& stop,
                int max_actions) {
    Rng rng(walk_seed);
    for (int done = 0; done < max_actions; ++done) {
        // Tested before the end of the run, so an action that both satisfies `stop` and ends the
        // run gives true.
        if (stop(runner)) {
            return true;
        }
        if (ended(runner)) {
            return false;
        }
        Json action;
        if (DeadEnd::is_dead_end(&runner)) {
            action = RunActions::escape();
        } else {
            const auto legal = LegalActions::list(runner);
            if (legal.empty()) {
                return false;
            }
            action = walk_pick(legal, runner, rng);
        }
        if (!RunActions::apply(&runner, action).ok) {
            return false;
        }
    }
    return stop(runner);
}

// Going back means a new runner of the same seed and a replay of the kept part of `actions`. The
// counters are not wound back: a dead end in a dropped stretch stays counted, and escapes applied
// again on the way back are not counted twice.
BacktrackingWalk backtracking_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                   std::int64_t walk_seed, int backtracks, int finale_replays, int max_actions) {
    BacktrackingWalk walked;
    std::unique_ptr<StoryRunner> runner = StoryRunner::new_story(story, data, seed);
    if (!runner) {
        walked.failure = "the story did not start";
        return walked;
    }
    std::vector<Json> actions;
    // Where each location's scene opened (an index into actions), and the location.
    struct Arrival {
        std::size_t at;
        const LocationDeckData* location;
    };
    // The entry for the start, at index 0, is never removed, so arrivals.back() can be used
    // throughout. Its location is null when the runner opens without a scene.
    std::vector<Arrival> arrivals{{0, runner->scene() ? &runner->scene()->location() : nullptr}};
    Rng rng(walk_seed);
    int applied_count = 0;
    int replays = 0;
    for (;;) {
        const bool lost = runner->run().is_over();
        if (runner->is_finished() || lost) {
            // Stays true once set, even if a later attempt at the last location is lost.
            walked.finished = walked.finished || !lost;
            // A lost run steps back to a recent location; a finished one plays its last location again.
            const bool again = lost ? walked.backtracks < backtracks : walked.finale_replays < finale_replays;
            // A used-up allowance is the normal end of the walk and leaves `failure` empty.
            if (!again) {
                break;
            }
            ++(lost ? walked.backtracks : walked.finale_replays);
            // 1 returns to the start of the current location, 2 to that of the one before. With
            // arrivals at 0, 12 and 30, a 2 leaves 0 and 12 and cuts the actions to the first 12;
            // a 1 keeps all three and the first 30. The size check keeps the first arrival in
            // place.
            const std::size_t back = lost && arrivals.size() > 1 && rng.draw(0, 1) == 1 ? 2 : 1;
            arrivals.resize(arrivals.size() - back + 1);
            actions.resize(arrivals.back().at);
            runner = StoryRunner::new_story(story, data, seed);
            for (const Json& action : actions) {
                if (!RunActions::apply(runner.get(), action).ok) {
                    walked.failure = json::print_compact(action) + " was refused on the way back";
                    return walked;
                }
            }
            // Each return gets a walk seed of its own, for lost and finished runs alike: with
            // walk_seed 7 the first uses 218 and the second 219.
            rng = Rng(walk_seed * 31 + ++replays);
            continue;
        }
        // Counts new actions over all attempts together; those replayed on the way back are left
        // out.
        if (applied_count++ >= max_actions) {
            walked.failure = "no end after " + std::to_string(max_actions) + " actions";
            return walked;
        }
        Json action;
        if (DeadEnd::is_dead_end(runner.get())) {
            ++walked.dead_ends;
            const LocationDeckData* here = runner->scene() ? &runner->scene()->location() : nullptr;
            if (here && !here->finale.empty()) {
                // The count goes up each time, but only the first such dead end sets the
                // location's name.
                if (walked.finale_dead_ends++ == 0) {
                    walked.finale_location = here->id;
                }
            }
            action = RunActions::escape();
        } else {
            const auto legal = LegalActions::list(*runner);
            if (legal.empty()) {
                walked.failure = "nothing to do and no dead end";
                return walked;
            }
            action = walk_pick(legal, *runner, rng);
        }
        const RunActionResult applied = RunActions::apply(runner.get(), action);
        if (!applied.ok) {
            walked.failure = json::print_compact(action) + " was listed but refused: " + applied.message;
            return walked;
        }
        actions.push_back(std::move(action));
        const LocationDeckData* now = runner->scene() ? &runner->scene()->location() : nullptr;
        // The action is already in the list, so the size is the index of the first action taken at
        // the new location. A moment without a scene, or a scene of the same location, adds no
        // arrival.
        if (now && now != arrivals.back().location) {
            arrivals.push_back({actions.size(), now});
            walked.reached_finale = walked.reached_finale || !now->finale.empty();
        }
    }
    return walked;
}

WalkResult random_walk(const StoryData& story, const GameData& data, std::int64_t seed, std::int64_t walk_seed,
                       int max_actions, const WalkStart& on_start) {
    // The lambdas may capture by reference because `from` calls both before it returns.
    return from([&] { return StoryRunner::new_story(story, data, seed); },
                [&](WalkResult& result) { walk(result, walk_seed, max_actions); }, "the story did not start", on_start);
}

WalkResult replay(const StoryData& story, const GameData& data, std::int64_t seed, const std::vector<Json>& actions,
                  const WalkStart& on_start) {
    return from([&] { return StoryRunner::new_story(story, data, seed); },
                [&](WalkResult& result) { replay_on(result, actions); }, "the story did not start", on_start);
}

WalkResult random_walk(const ExpeditionStart& start, const GameData& data, std::int64_t seed, std::int64_t walk_seed,
                       int max_actions, const WalkStart& on_start) {
    return from([&] { return new_runner(start, data, seed); },
                [&](WalkResult& result) { walk(result, walk_seed, max_actions); }, "the Expedition did not start",
                on_start);
}

WalkResult replay(const ExpeditionStart& start, const GameData& data, std::int64_t seed,
                  const std::vector<Json>& actions) {
    return from([&] { return new_runner(start, data, seed); }, [&](WalkResult& result) { replay_on(result, actions); },
                "the Expedition did not start");
}

namespace {

// Works in two passes: the original is played through first, giving documents[k] after k actions,
// so there is one more document than actions. Then each document is loaded and the copy is held
// against the ones that follow.
std::string round_trip_from(std::unique_ptr<StoryRunner> runner, const GameData& data, const std::vector<Json>& actions,
                            int window, SaveManager::Kind kind) {
    // The documents of every state of the original, and whether it was finished there.
    std::vector<Json> documents{SaveManager::to_save(*runner)};
    std::vector<bool> finished{runner->is_finished()};
    for (const Json& action : actions) {
        if (!RunActions::apply(runner.get(), action).ok) {
            return json::print_compact(action) + " was refused on replay";
        }
        documents.push_back(SaveManager::to_save(*runner));
        finished.push_back(runner->is_finished());
    }
    for (std::size_t at = 0; at < documents.size(); ++at) {
        const std::string where = "after " + std::to_string(at) + " actions: ";
        SaveLoadResult loaded = SaveManager::load_document(documents[at], "memory", data, kind);
        if (loaded.status != SaveLoadResult::Status::LOADED) {
            return where + "the save did not load: " + loaded.summary();
        }
        StoryRunner& copy = *loaded.runner;
        // Checked before any action, so that a loss in loading is told apart from a runner that
        // goes another way later.
        if (SaveManager::to_save(copy) != documents[at]) {
            return where + "the loaded runner saves another document";
        }
        if (finished[at] && kind == SaveManager::Kind::EXPEDITION) {
            // An Expedition keeps its finished flag in its state.
            if (!copy.is_finished()) {
                return where + "a finished Expedition came back unfinished";
            }
            continue;
        }
        if (finished[at]) {
            // A story's finished flag is not saved: the run comes back before its final advance.
            if (copy.is_finished() || copy.next_step() != StoryRunner::Step::END) {
                return where + "a finished story did not come back offering its end";
            }
            continue;
        }
        // The window is cut at the end of the list: at state 8 of 10 actions a window of 5 ends at
        // 10. This keeps documents[next + 1] in range. A window of 0 checks only the load and the
        // save after it.
        const std::size_t end = window < 0 ? actions.size() : std::min(actions.size(), at + static_cast<std::size_t>(window));
        for (std::size_t next = at; next < end; ++next) {
            if (!RunActions::apply(&copy, actions[next]).ok) {
                return where + json::print_compact(actions[next]) + " was refused by the loaded runner";
            }
            if (SaveManager::to_save(copy) != documents[next + 1]) {
                return where + "the loaded runner went another way at " + json::print_compact(actions[next]);
            }
        }
    }
    return "";
}

}  // namespace

// The actions must come from a walk with the same story, data and seed; otherwise the first pass
// may find one refused.
std::string round_trip_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                            const std::vector<Json>& actions, int window) {
    auto runner = StoryRunner::new_story(story, data, seed);
    if (!runner) {
        return "the story did not start";
    }
    return round_trip_from(std::move(runner), data, actions, window, SaveManager::Kind::STORY);
}

std::string round_trip_walk(const ExpeditionStart& start, const GameData& data, std::int64_t seed,
                            const std::vector<Json>& actions, int window) {
    auto runner = new_runner(start, data, seed);
    if (!runner) {
        return "the Expedition did not start";
    }
    return round_trip_from(std::move(runner), data, actions, window, SaveManager::Kind::EXPEDITION);
}

}  // namespace quennor::testing
