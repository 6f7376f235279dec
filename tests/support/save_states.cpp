/*
 * Replays seeded random walks of the first packaged story and turns the states they pass through
 * into save documents. The walk and its replay start from the same run seed, so the recorded
 * actions fit the new runner. The kill test plays the same walk in a forked child and checks what
 * the parent loads afterwards against the set of those documents. The content behind it all is
 * loaded once and shared.
 */
#include "tests/support/save_states.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/map_generator.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "core/data/story_database.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "tests/support/random_walk.h"

namespace quennor::testing {

std::shared_ptr<const GameData> packaged_content() {
    // The static pointer keeps the content alive until the process ends, so references handed out
    // by the functions below stay valid between tests.
    static const std::shared_ptr<const GameData> data = GameData::load_all();
    return data;
}

const GameData& packaged_data() { return *packaged_content(); }

const StoryData& first_story() {
    return *packaged_data().stories->get_all().front();
}

std::vector<Json> walk_documents(std::int64_t seed) {
    // The run seed here must equal the one given to new_story below, or the actions would be
    // applied to a different run; seed 2 gives 15838 in both places.
    const WalkResult walk = random_walk(first_story(), packaged_data(), seed * 7919, seed);
    std::vector<Json> documents;
    auto runner = StoryRunner::new_story(first_story(), packaged_data(), seed * 7919);
    documents.push_back(SaveManager::to_save(*runner));
    for (const Json& action : walk.actions) {
        // A refused action ends the replay and keeps the documents so far; a walk of 5 accepted
        // actions gives 6 documents, counting the start.
        if (!RunActions::apply(runner.get(), action).ok) {
            break;
        }
        documents.push_back(SaveManager::to_save(*runner));
    }
    return documents;
}

Json expedition_document(std::int64_t seed) {
    const GameData& data = packaged_data();
    const ExpeditionData& expedition = *data.expeditions->get_all().front();
    Rng rng(seed);
    auto map = MapGenerator::generate_with(expedition.map, rng);
    std::vector<std::string> locations;
    for (const auto& deck : data.locations->get_all()) {
        locations.push_back(deck->id);
    }
    auto regions = ExpeditionContent::regions_at(data, locations);
    auto state = ExpeditionState::begun(expedition, std::move(*map), locations, {}, regions.empty() ? nullptr : regions.front());
    auto run = RunState::for_investigator(*data.investigators->get_investigator(expedition.investigator),
                                          *data.balance, *data.cards, seed);
    // A new story's save serves as the frame, and four of its members are then replaced. The rest
    // stay as SaveManager wrote them, so the document keeps the shape of a full save.
    Json document = SaveManager::to_save(*StoryRunner::new_story(first_story(), data, seed));
    document["story"] = Json{{"id", ""}, {"season", 0}, {"location", 0}};
    document["run"] = run->to_save();
    document["scene"] = nullptr;
    document["expedition"] = state.to_save();
    return document;
}

std::string kill_while_saving(const std::string& path, std::int64_t seed, int kills, std::int64_t pause_seed) {
    const GameData& data = packaged_data();
    const std::vector<Json> documents = walk_documents(seed);
    const WalkResult walk = random_walk(first_story(), data, seed * 7919, seed);
    // Documents are kept as dumped text, so a loaded state can be looked up by plain string
    // comparison.
    std::set<std::string> written;
    for (const Json& document : documents) {
        written.insert(document.dump());
    }
    {
        // Puts the start state at the path, so that even the first child replaces an existing
        // save.
        auto first = StoryRunner::new_story(first_story(), data, seed * 7919);
        if (SaveManager::save(*first, path) != WriteError::OK) {
            return "the first save failed";
        }
    }
    // Fixes the starting points and pauses, but how far a child gets before its kill still depends
    // on the machine.
    Rng pauses(pause_seed);
    std::set<std::string> seen;
    for (int round = 0; round < kills; ++round) {
        // Each child takes up the walk at a point of its own, so that the kills meet many different states.
        const auto from = static_cast<std::size_t>(
            pauses.draw(std::int64_t{0}, static_cast<std::int64_t>(walk.actions.size()) - 1));
        // The child says on this pipe when its first save is whole, so that a slow start (a loaded machine, a
        // sanitizer build) cannot leave every kill finding the save it started from.
        int started[2];
        if (pipe(started) != 0) {
            return "no pipe";
        }
        const pid_t child = fork();
        if (child < 0) {
            return "no child process";
        }
        if (child == 0) {
            // The child plays the walk over and over, saving after every action from `from` on, until it is
            // killed.
            ::close(started[0]);
            bool told = false;
            // The starting point holds for the first pass alone: with from at 5, that pass saves
            // from action 5 on and later passes from action 0. The loop has no end of its own, so
            // the child never returns into the test.
            for (std::size_t start = from;; start = 0) {
                auto runner = StoryRunner::new_story(first_story(), data, seed * 7919);
                for (std::size_t at = 0; at < walk.actions.size(); ++at) {
                    if (!RunActions::apply(runner.get(), walk.actions[at]).ok ||
                        (at >= start && SaveManager::save(*runner, path) != WriteError::OK)) {
                        // Leaves without running the test process's exit handlers or flushing its
                        // copied output buffers.
                        _exit(3);
                    }
                    if (at >= start && !told) {
                        // Stays false when the write fails, so the next save tries again.
                        told = ::write(started[1], "s", 1) == 1;
                    }
                }
            }
        }
        ::close(started[1]);
        char byte = 0;
        // Blocks until the child reports, or returns 0 when the child exits first. That end of
        // file arrives because the parent has just closed its own writing end.
        const bool saved_once = ::read(started[0], &byte, 1) == 1;
        ::close(started[0]);
        if (!saved_once) {
            waitpid(child, nullptr, 0);
            return "the child stopped before its first save";
        }
        // Between 0.2 and 20 milliseconds, so kills land at different points of the save cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(pauses.draw(std::int64_t{200}, std::int64_t{20000})));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes to the path while it is loaded.
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            return "the child stopped by itself (status " + std::to_string(status) + ")";
        }
        SaveLoadResult loaded = SaveManager::load_save(path, data, SaveManager::Kind::STORY);
        if (loaded.status != SaveLoadResult::Status::LOADED) {
            return "kill " + std::to_string(round) + ": the save did not load: " + loaded.summary();
        }
        // The loaded runner is saved again and that text compared, so loading has to bring back
        // the whole state and not merely succeed.
        const std::string state = SaveManager::to_save(*loaded.runner).dump();
        if (!written.contains(state)) {
            return "kill " + std::to_string(round) + ": the save holds a state the child never wrote";
        }
        seen.insert(state);
    }
    // Kills that always found the same state would have tested nothing.
    if (kills >= 10 && seen.size() < 3) {
        // Variety is asked for from 10 kills up: 10 kills that met 2 states fail, while 9 that met
        // 1 pass.
        return "the kills found only " + std::to_string(seen.size()) + " different states";
    }
    return "";
}

std::optional<Json> first_document(const std::function<bool(const Json&)>& wanted) {
    // Stops at the first match, but each seed tried is walked to its end first, so a condition
    // that nothing meets costs all 40 walks.
    for (std::int64_t seed = 1; seed <= 40; ++seed) {
        for (const Json& document : walk_documents(seed)) {
            if (wanted(document)) {
                return document;
            }
        }
    }
    return std::nullopt;
}

}  // namespace quennor::testing
