#include "tests/support/random_walk.h"

#include <nlohmann/json.hpp>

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
    result.state = SaveManager::to_save(*result.runner);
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

std::string round_trip_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                            const std::vector<Json>& actions, int window) {
    auto runner = StoryRunner::new_story(story, data, seed);
    if (!runner) {
        return "the story did not start";
    }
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
        SaveLoadResult loaded = SaveManager::load_document(documents[at], "memory", data, SaveManager::Kind::STORY);
        if (loaded.status != SaveLoadResult::Status::LOADED) {
            return where + "the save did not load: " + loaded.summary();
        }
        StoryRunner& copy = *loaded.runner;
        if (SaveManager::to_save(copy) != documents[at]) {
            return where + "the loaded runner saves another document";
        }
        if (finished[at]) {
            // The finished flag is not saved: the run comes back before its final advance.
            if (copy.is_finished() || copy.next_step() != StoryRunner::Step::END) {
                return where + "a finished story did not come back offering its end";
            }
            continue;
        }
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

}  // namespace quennor::testing
