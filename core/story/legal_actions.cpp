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

void add_fight(const Combat& combat, const RunState& run, std::vector<Json>& into) {
    if (combat.phase() != Combat::Phase::PLAYER) {
        return;
    }
    const auto& enemies = combat.enemies();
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

void add_map(const StoryRunner& runner, std::vector<Json>& into) {
    const ExpeditionState* expedition = runner.expedition();
    if (!expedition || runner.run().is_over()) {
        return;
    }
    for (int index : expedition->choices()) {
        into.push_back(RunActions::map_choose(index));
    }
}

void add_shop(const StoryRunner& runner, std::vector<Json>& into) {
    if (!runner.is_shopping()) {
        return;
    }
    const ShopState& shop = *runner.shop();
    for (std::size_t i = 0; i < shop.cards.size(); ++i) {
        if (runner.shop_refusal(ShopState::CARD, static_cast<int>(i)).empty()) {
            into.push_back(RunActions::shop_buy_card(static_cast<std::int64_t>(i)));
        }
    }
    for (std::size_t i = 0; i < shop.pocket.size(); ++i) {
        if (runner.shop_refusal(ShopState::POCKET, static_cast<int>(i)).empty()) {
            into.push_back(RunActions::shop_buy_pocket(static_cast<std::int64_t>(i)));
        }
    }
    if (runner.shop_refusal(ShopState::REMOVE, static_cast<int>(RunActions::NONE)).empty()) {
        for (const CardRef& card : runner.run().deck().all_cards()) {
            into.push_back(RunActions::shop_remove(card));
        }
    }
    into.push_back(RunActions::shop_leave());
}

void add_step(const StoryRunner& runner, std::vector<Json>& into) {
    const StoryRunner::Step step = runner.next_step();
    if (step == StoryRunner::Step::NONE) {
        return;
    }
    if (step != StoryRunner::Step::BETWEEN_ACTS) {
        into.push_back(RunActions::advance());
        return;
    }
    for (const ExpeditionRecovery& recovery : runner.recoveries()) {
        if (!runner.recovery_refusal(recovery.id).empty()) {
            continue;
        }
        if (recovery.kind == ExpeditionRecovery::REMOVE_MADNESS) {
            for (const CardRef& card : runner.madness_cards()) {
                into.push_back(RunActions::act_next(recovery.id, card->instance_id()));
            }
        } else {
            into.push_back(RunActions::act_next(recovery.id));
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
    add_map(runner, legal);
    add_shop(runner, legal);
    add_step(runner, legal);
    return legal;
}

}  // namespace quennor
