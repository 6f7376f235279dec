#pragma once
// The one door by which every player action enters the game. An action is a plain dictionary {"kind", …}
// made by the builders below and applied by `apply`: its shape is checked exactly, it is routed to the
// scene, the fight or the runner, and a successful one is announced on the hub before `apply` returns.
// Because actions are plain data, a recorded list applied to a runner built from the same seed plays the
// same game again.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/enemy.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions_hub.h"
#include "core/story/season_rest.h"
#include "platform/json.h"

namespace quennor {

class Combat;
class InvestigationSceneState;
struct LocationAction;
class StoryRunner;

class RunActions {
public:
    // Every action kind, in protocol order.
    static constexpr std::array<std::string_view, 20> KINDS = {
        "scene_act",     "scene_pocket",   "scene_use_now",    "scene_use_pocket", "scene_leave",
        "fight_play",    "fight_end_turn", "fight_use_pocket", "reward_take",      "reward_skip",
        "reward_steady", "rest",           "map_choose",       "shop_buy_card",    "shop_buy_pocket",
        "shop_remove",   "shop_leave",     "act_next",         "advance",          "escape"};

    static constexpr std::int64_t NONE = -1;          // no card, no target, no enemy
    static constexpr std::int64_t NOT_IN_FIGHT = -2;  // an enemy that is not in this fight

    static constexpr const char* UNKNOWN_KIND = "unknown kind %s";
    static constexpr const char* TAKES_EXACTLY = "%s takes exactly %s";
    static constexpr const char* NEEDS_FIELD = "%s needs %s";
    static constexpr const char* NOT_WHOLE = "%s: %s must be a whole number, not %s";
    static constexpr const char* NOT_LOCATION_ACTION = "scene_act: not a Location action: %s";
    static constexpr const char* NO_CHOICE = "rest: no choice %s";
    static constexpr const char* NOT_RECOVERY = "act_next: recovery must be a recovery's id, not %s";
    static constexpr const char* NO_SCENE = "%s: no scene";
    static constexpr const char* NO_FIGHT = "%s: no fight";
    static constexpr const char* NO_RUNNER = "%s: no runner";
    static constexpr const char* NO_CARD = "%s: no card %d in the deck";
    static constexpr const char* ENEMY_NOT_IN_FIGHT = "That enemy isn't in this fight.";
    static constexpr const char* NO_ENEMY = "fight_play: no enemy %d";
    static constexpr const char* ONLY_FIGHT = "only a fight action applies to a fight: %s";
    static constexpr const char* ONLY_SCENE = "only a scene action applies to a scene: %s";

    // The process-wide hub, made on first use.
    [[nodiscard]] static RunActionsHub& hub();

    // The runner's scene and fight; a null runner has neither.
    static RunActionResult apply(StoryRunner* runner, const Json& action);
    // For a fight or scene that no runner holds: only its own kinds; announced with no runner.
    static RunActionResult apply_in_fight(Combat* combat, const Json& action);
    static RunActionResult apply_in_scene(InvestigationSceneState* scene, const Json& action);

    // The first problem with the action's shape, or "" for a well-formed action.
    [[nodiscard]] static std::string shape_problem(const Json& action);

    // The enemy's index in the fight, NONE for no enemy, NOT_IN_FIGHT when the fight does not hold it.
    [[nodiscard]] static std::int64_t enemy_index(const Combat& combat, const EnemyRef& enemy);

    [[nodiscard]] static Json scene_act(std::int64_t index, const LocationAction& action);
    [[nodiscard]] static Json scene_pocket(std::int64_t index);
    [[nodiscard]] static Json scene_use_now(std::int64_t index, std::int64_t target = NONE);
    [[nodiscard]] static Json scene_use_pocket(std::int64_t target = NONE);
    [[nodiscard]] static Json scene_leave();
    [[nodiscard]] static Json fight_play(const CardRef& card, std::int64_t target = NONE);
    [[nodiscard]] static Json fight_end_turn();
    [[nodiscard]] static Json fight_use_pocket(const CardRef& card = nullptr);
    [[nodiscard]] static Json reward_take(std::int64_t index);
    [[nodiscard]] static Json reward_skip();
    [[nodiscard]] static Json reward_steady();
    [[nodiscard]] static Json rest(SeasonRest::Choice choice, const CardRef& card = nullptr);
    [[nodiscard]] static Json map_choose(std::int64_t index);
    [[nodiscard]] static Json shop_buy_card(std::int64_t index);
    [[nodiscard]] static Json shop_buy_pocket(std::int64_t index);
    [[nodiscard]] static Json shop_remove(const CardRef& card);
    [[nodiscard]] static Json shop_leave();
    [[nodiscard]] static Json act_next(const std::string& recovery, std::int64_t card = NONE);
    [[nodiscard]] static Json advance();
    [[nodiscard]] static Json escape();
};

}  // namespace quennor
