/*
 * Collects the actions open to the player as Json values, without applying any. Each helper
 * appends to one shared list for its part of the game and adds nothing when that part isn't
 * active, so the order is fixed: scene, fight, reward, rest, then advance. DeadEnd reads an empty
 * list as a run with no way on.
 */
#include "core/story/legal_actions.h"

#include <nlohmann/json.hpp>

#include "core/combat/combat.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/location_action.h"
#include "core/playtest/run_actions.h"
#include "core/story/season_rest.h"
#include "core/story/story_runner.h"

namespace quennor {

namespace {

// Cards are named by their position in the row, so the entries hold only for the row as it stands
// now.
void add_scene(const InvestigationSceneState& scene, std::vector<Json>& into) {
    const int row_size = static_cast<int>(scene.row().size());
    for (int index = 0; index < row_size; ++index) {
        for (const LocationAction& action : scene.actions(index)) {
            if (!scene.can_act(index, action)) {
                into.push_back(RunActions::scene_act(index, action));
            }
        }
        if (scene.can_pocket(index)) {
            into.push_back(RunActions::scene_pocket(index));
        }
        for (int target : scene.use_now_targets(index)) {
            into.push_back(RunActions::scene_use_now(index, target));
        }
    }
    for (int target : scene.pocket_targets()) {
        into.push_back(RunActions::scene_use_pocket(target));
    }
    if (!scene.can_leave()) {
        into.push_back(RunActions::scene_leave());
    }
}

// In the player's phase the list always ends with the end of the turn, so it is never empty there;
// in other phases nothing is added.
void add_fight(const Combat& combat, const RunState& run, std::vector<Json>& into) {
    if (combat.phase() != Combat::Phase::PLAYER) {
        return;
    }
    const auto& enemies = combat.enemies();
    // A card playable without a target gives one entry and its targets aren't tried. Otherwise it
    // gives one for each enemy it can be played on: with three enemies, of which the first and
    // last are accepted, the entries carry 0 and 2, the positions in enemies().
    for (const CardRef& card : run.deck().get_pile(DeckState::Pile::HAND)) {
        if (combat.can_play(card).played()) {
            into.push_back(RunActions::fight_play(card));
            continue;
        }
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            if (combat.can_play(card, enemies[i]).played()) {
                into.push_back(RunActions::fight_play(card, static_cast<std::int64_t>(i)));
            }
        }
    }
    for (const CardRef& target : combat.pocket_targets()) {
        into.push_back(RunActions::fight_use_pocket(target));
    }
    into.push_back(RunActions::fight_end_turn());
}

// Three choices give three takes and a skip, plus steadying when the runner allows it. The skip is
// there even with no choices.
void add_reward(const StoryRunner& runner, std::vector<Json>& into) {
    const CardReward* reward = runner.reward();
    if (!reward || reward->taken()) {
        return;
    }
    for (std::size_t i = 0; i < reward->choices().size(); ++i) {
        into.push_back(RunActions::reward_take(static_cast<std::int64_t>(i)));
    }
    into.push_back(RunActions::reward_skip());
    if (runner.can_steady()) {
        into.push_back(RunActions::reward_steady());
    }
}

void add_rest(const StoryRunner& runner, std::vector<Json>& into) {
    const CardDatabase* cards = runner.card_database();
    if (!runner.rest() || !cards || runner.run().is_over()) {
        return;
    }
    const RunState& run = runner.run();
    for (SeasonRest::Choice choice : SeasonRest::available(run, *cards)) {
        // These two choices need a card, so they give one entry for each card that qualifies, and
        // none when no card does, even though the choice itself is available.
        if (choice == SeasonRest::Choice::REMOVE_MADNESS || choice == SeasonRest::Choice::UPGRADE) {
            const auto cards_for = choice == SeasonRest::Choice::REMOVE_MADNESS ? SeasonRest::removable(run, *cards)
                                                                                : SeasonRest::upgradable(run, *cards);
            for (const CardRef& card : cards_for) {
                into.push_back(RunActions::rest(choice, card));
            }
        } else {
            into.push_back(RunActions::rest(choice));
        }
    }
}

}  // namespace

std::vector<Json> LegalActions::list(const StoryRunner& runner) {
    std::vector<Json> legal;
    if (const InvestigationSceneState* scene = runner.scene()) {
        add_scene(*scene, legal);
    }
    if (const Combat* combat = runner.combat()) {
        add_fight(*combat, runner.run(), legal);
    }
    add_reward(runner, legal);
    add_rest(runner, legal);
    // The map, the shop and the recoveries between acts join with the Expedition; a story has none of them.
    const StoryRunner::Step step = runner.next_step();
    // A pending step counts as something to do, so it alone keeps the list from being empty.
    if (step != StoryRunner::Step::NONE && step != StoryRunner::Step::BETWEEN_ACTS) {
        legal.push_back(RunActions::advance());
    }
    return legal;
}

}  // namespace quennor
