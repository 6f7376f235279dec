/*
 * Makes the starting states for the story fuzz targets and turns such states back into runners.
 * story_states loads the content once, lets a random walk produce a list of actions, and has
 * keep_moments replay that list to save a state at each chosen moment. restore_runner goes the
 * other way, from fragments to a runner, and stops with null at the first refusal.
 * check_rebuilds_alike joins both directions by saving, restoring and saving again, then comparing
 * the two saves.
 */
#include "tests/fuzz/story_states.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/combat/combat.h"
#include "core/data/document_field.h"
#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/data/story_database.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/run_actions.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/random_walk.h"

namespace quennor::fuzzing {

namespace {

// The walk's seeds: the first one the random walk test uses.
constexpr std::int64_t RUN_SEED = 7919;
constexpr std::int64_t WALK_SEED = 1;

// Keeps the first state of each kind met while the recorded actions are replayed one by one.
void keep_moments(StoryStates& packaged, const std::vector<Json>& actions) {
    // The run seed has to be the one the walk was made with, or the recorded actions would meet a
    // different run and could be refused below.
    auto runner = StoryRunner::new_story(*packaged.story, *packaged.data, RUN_SEED);
    if (!runner) {
        fail("the packaged story does not start");
    }
    constexpr std::size_t NEXT = 40;
    std::size_t done = 0;
    // The first state under a name wins, so the calls in the loop can repeat freely. The lambda
    // reads done by reference: it counts the actions already applied, so the kept actions start
    // with the first one not yet applied. With 100 actions and done at 80, the remaining 20 are
    // kept; for "end" the list is empty.
    auto keep = [&](const std::string& name) {
        for (const auto& kept : packaged.names) {
            if (kept == name) {
                return;
            }
        }
        packaged.names.push_back(name);
        packaged.states.push_back(testing::state_of(*runner));
        const auto from = actions.begin() + static_cast<std::ptrdiff_t>(done);
        packaged.next_actions.emplace_back(from,
                                           from + static_cast<std::ptrdiff_t>(std::min(NEXT, actions.size() - done)));
    };
    keep("start");
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!RunActions::apply(runner.get(), actions[i]).ok) {
            fail("a recorded action of the packaged story is refused on replay");
        }
        // Set before any keep of this round, because the state after action i is followed by
        // action i + 1.
        done = i + 1;
        // A combat that already has an outcome doesn't count as a fight state.
        if (runner->combat() && runner->combat()->outcome() == Combat::Outcome::IN_PROGRESS) {
            keep("fight");
        }
        if (runner->reward()) {
            keep("reward");
        }
        if (runner->rest()) {
            keep("rest");
        }
        if (runner->season_index() > 0 && runner->scene()) {
            keep("later-season");
        }
        // With 9 actions this is index 4, the state after the fifth action.
        if (i == actions.size() / 2) {
            keep("halfway");
        }
    }
    keep("end");
}

// Gives nothing for a value that isn't a whole number or lies below zero, so the caller can tell a
// bad field from index 0.
std::optional<int> index_field(const Json& object, const char* key) {
    const auto value = json::whole_int(document_field(object, key));
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

const StoryData* story_named(const GameData& data, const std::string& id) {
    for (const StoryData* story : data.stories->get_all()) {
        if (story->id == id) {
            return story;
        }
    }
    return nullptr;
}

}  // namespace

const StoryStates& story_states() {
    // The lambda runs on the first call only, and later calls share the same result. Calling it
    // from the fuzzer's initialiser keeps the loading and the walk out of the first input.
    static const StoryStates packaged = [] {
        StoryStates made;
        // The root comes before load_all, so that the content is read from the source tree.
        files::set_packaged_root(source_root());
        made.data = GameData::load_all();
        if (!made.data->issues.empty()) {
            fail("the packaged content has issues");
        }
        const auto stories = made.data->stories->get_all();
        if (stories.empty()) {
            fail("the packaged content has no story");
        }
        made.story = stories.front();
        const auto walk = testing::random_walk(*made.story, *made.data, RUN_SEED, WALK_SEED);
        if (!walk.failure.empty()) {
            fail("the packaged story's walk failed: " + walk.failure);
        }
        keep_moments(made, walk.actions);
        return made;
    }();
    return packaged;
}

Json saved_part(const StoryRunner& runner) {
    Json state = testing::state_of(runner);
    state.erase("finished");
    return state;
}

std::unique_ptr<StoryRunner> restore_runner(const Json& state, const StoryStates& packaged) {
    const GameData& data = *packaged.data;
    const Json& position = document_field(state, "runner");
    const auto season = index_field(position, "season");
    const auto location_index = index_field(position, "location");
    const Json& rest = document_field(state, "rest");
    const Json& greyed = document_field(state, "greyed");
    // These kinds are checked before anything is built; get<bool>() near the end would throw on a
    // value that is not a boolean.
    if (!season || !location_index || !rest.is_boolean() || !greyed.is_array()) {
        return nullptr;
    }
    const StoryData* story = story_named(data, json::string_or(position, "id"));
    auto run = RunState::restored(*data.balance, *data.cards, data.locations.get(), document_field(state, "run"));
    if (!run) {
        return nullptr;
    }
    // Scene, fight and reward must all work on the runner's own RunState. The reference is taken
    // before run is moved; the move passes on ownership and leaves the object where it is.
    RunState& run_ref = *run;
    std::unique_ptr<InvestigationSceneState> scene;
    const Json& saved_scene = document_field(state, "scene");
    // A null fragment means there was no scene, which is valid; only a scene that is present and
    // cannot be restored refuses the state. The fight and the reward follow the same rule.
    if (!saved_scene.is_null()) {
        auto location = data.locations->get_deck(json::string_or(saved_scene, "location"));
        scene = InvestigationSceneState::restored(
            location, run_ref, *data.locations, saved_scene, nullptr, data.madness.get(),
            StoryRunner::horror_study_for(story, *season, *data.balance), StoryRunner::leave_rules_for(story));
        if (!scene) {
            return nullptr;
        }
    }
    // From here the runner owns the run, so its null check has to stay ahead of the fight and
    // reward, which still use run_ref.
    auto runner = StoryRunner::restored(story, *season, *location_index, std::move(run), std::move(scene), &data);
    if (!runner) {
        return nullptr;
    }
    std::unique_ptr<Combat> combat;
    const Json& saved_fight = document_field(state, "fight");
    if (!saved_fight.is_null()) {
        combat = Combat::restored(saved_fight, run_ref, data);
        if (!combat) {
            return nullptr;
        }
    }
    std::optional<CardReward> reward;
    const Json& saved_reward = document_field(state, "reward");
    if (!saved_reward.is_null()) {
        reward = CardReward::restored(saved_reward, run_ref);
        if (!reward) {
            return nullptr;
        }
    }
    runner->restore_fight(std::move(combat), std::move(reward));
    runner->restore_rest(rest.get<bool>(), document_strings(greyed));
    return runner;
}

void check_rebuilds_alike(const StoryRunner& runner, const StoryStates& packaged) {
    // Both sides are compared as saved_part gives them, so the finished flag cannot make two equal
    // runners differ.
    const Json saved = saved_part(runner);
    auto again = restore_runner(saved, packaged);
    if (!again) {
        fail("a runner's own fragments are refused: " + json::print_compact(saved));
    }
    if (saved_part(*again) != saved) {
        fail("a runner's fragments rebuild another: " + json::print_compact(saved));
    }
}

}  // namespace quennor::fuzzing
