#include "tests/support/random_walk.h"

#include <nlohmann/json.hpp>

#include "core/playtest/run_actions.h"
#include "core/rng.h"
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
    if (action.at("kind") != "rest" || action.at("card") != RunActions::NONE) {
        return true;
    }
    const RunState& run = runner.run();
    const bool health_lower = run.health() * run.max_sanity() <= run.sanity() * run.max_health();
    return action.at("choice") == (health_lower ? "health" : "sanity");
}

const Json& pick(const std::vector<Json>& legal, const StoryRunner& runner, Rng& rng) {
    std::vector<const Json*> choices;
    for (const Json& action : legal) {
        if (action.at("kind") != "fight_end_turn" && wanted(action, runner)) {
            choices.push_back(&action);
        }
    }
    if (choices.empty()) {
        return legal.front();
    }
    std::vector<const Json*> aimed;
    for (const Json* action : choices) {
        if (action->at("kind") == "fight_play" && action->at("target") != RunActions::NONE) {
            aimed.push_back(action);
        }
    }
    if (!aimed.empty() && rng.draw(1, 3) > 1) {
        choices = aimed;
    }
    return *choices[static_cast<std::size_t>(rng.draw(std::int64_t{0}, static_cast<std::int64_t>(choices.size()) - 1))];
}

bool ended(const StoryRunner& runner) {
    return runner.is_finished() || runner.run().is_over();
}

void close(WalkResult& result) {
    result.finished = result.runner->is_finished();
    result.over = result.runner->run().is_over();
    result.state = state_of(*result.runner);
}

}  // namespace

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
    return state;
}

WalkResult random_walk(const StoryData& story, const GameData& data, std::int64_t seed, std::int64_t walk_seed,
                       int max_actions) {
    WalkResult result;
    result.runner = StoryRunner::new_story(story, data, seed);
    if (!result.runner) {
        result.failure = "the story did not start";
        return result;
    }
    StoryRunner& runner = *result.runner;
    Rng rng(walk_seed);
    while (!ended(runner)) {
        if (static_cast<int>(result.actions.size()) >= max_actions) {
            result.failure = "no end after " + std::to_string(max_actions) + " actions";
            break;
        }
        Json action;
        if (DeadEnd::is_dead_end(&runner)) {
            ++result.dead_ends;
            action = RunActions::escape();
        } else {
            const auto legal = LegalActions::list(runner);
            if (legal.empty()) {
                result.failure = "nothing to do and no dead end: " + json::print_compact(state_of(runner));
                break;
            }
            action = pick(legal, runner, rng);
        }
        const RunActionResult applied = RunActions::apply(&runner, action);
        if (!applied.ok) {
            result.failure = json::print_compact(action) + " was listed but refused: " + applied.message;
            break;
        }
        result.actions.push_back(std::move(action));
    }
    close(result);
    return result;
}

WalkResult replay(const StoryData& story, const GameData& data, std::int64_t seed, const std::vector<Json>& actions) {
    WalkResult result;
    result.runner = StoryRunner::new_story(story, data, seed);
    if (!result.runner) {
        result.failure = "the story did not start";
        return result;
    }
    for (const Json& action : actions) {
        const RunActionResult applied = RunActions::apply(result.runner.get(), action);
        if (!applied.ok) {
            result.failure = json::print_compact(action) + " was refused on replay: " + applied.message;
            break;
        }
        result.actions.push_back(action);
    }
    close(result);
    return result;
}

}  // namespace quennor::testing
