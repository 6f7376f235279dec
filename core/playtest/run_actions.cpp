/*
 * Takes a JSON action from shape check to game call. The three apply functions fill a Targets with
 * what the caller has, carried_out checks the shape and that the action's group has its target,
 * and routed picks the call by kind. The later steps read fields without checking them again, so
 * the shape check has to come first. A success goes to the shared hub before the result is
 * returned. The builders at the end write the field names that routed reads.
 */
#include "core/playtest/run_actions.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/combat/combat.h"
#include "core/expedition/shop_state.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/location_action.h"
#include "core/playtest/action_shape.h"
#include "core/playtest/run_action_result.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "platform/format.h"

namespace quennor {

namespace {

using Group = ActionShape::Group;

std::int64_t action_number(const Json& action, const char* field) {
    return ActionShape::number(action, field);
}

// Rule operations take int positions; anything outside int is outside every row, list and fight anyway.
int position(std::int64_t value) {
    // A bare cast could wrap: 4294967296 would become 0 and name the first entry, while clamping
    // gives 2147483647, which the rule can turn down.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

CardRef card_with_id(const RunState* run, std::int64_t id) {
    if (!run) {
        return nullptr;
    }
    for (const CardRef& card : run->deck().all_cards()) {
        if (card->instance_id() == id) {
            return card;
        }
    }
    return nullptr;
}

// A refused purchase or removal carries the shop's words for why, read after the attempt.
RunActionResult shop_result(const StoryRunner& runner, bool done, const char* offer_kind, int index) {
    RunActionResult result = RunActionResult::of(done);
    if (!done) {
        result.message = runner.shop_refusal(offer_kind, index);
    }
    return result;
}

// Where an action goes: any of these may be null.
struct Targets {
    // Stays null for a fight or scene applied on its own, so runner kinds are refused there and
    // the hub is told of no runner.
    StoryRunner* runner = nullptr;
    InvestigationSceneState* scene = nullptr;
    Combat* combat = nullptr;
    // Supplies the deck for card lookups and the pocket for noted_card; it comes from whichever of
    // runner, fight or scene was given.
    RunState* run = nullptr;
};

// Picks the location card an action names: the row entry at the index for three scene kinds, the
// run's pocket for the two pocket kinds. An index outside the row, such as 3 in a row of three,
// gives null here and leaves the refusal to the rule.
std::shared_ptr<const LocationCardData> noted_card(const Targets& to, std::string_view kind, const Json& action) {
    if (kind == "scene_act" || kind == "scene_pocket" || kind == "scene_use_now") {
        // The scene can't be null here, because carried_out has already turned away scene kinds
        // without one.
        const auto row = to.scene->row();
        const std::int64_t index = action_number(action, "index");
        if (index >= 0 && index < static_cast<std::int64_t>(row.size())) {
            return row[static_cast<std::size_t>(index)];
        }
        return nullptr;
    }
    if ((kind == "scene_use_pocket" || kind == "fight_use_pocket") && to.run) {
        return to.run->pocket();
    }
    return nullptr;
}

// Looks the action's "card" up; `found` is false for an id that no pile holds (-1 is no card and found).
CardRef looked_up(const Targets& to, const Json& action, bool& found) {
    const std::int64_t id = action_number(action, "card");
    // Without a run the search gives null, so every id except -1 then counts as not found.
    CardRef card = id == RunActions::NONE ? nullptr : card_with_id(to.run, id);
    found = id == RunActions::NONE || card != nullptr;
    return card;
}

// Turns each kind into one call on the game and wraps the answer. It relies on carried_out for the
// shape and the target: scene, combat and runner are dereferenced without a test, so a kind's
// group in its ActionShape must match the target its branch uses.
RunActionResult routed(const Targets& to, const ActionShape& shape, const Json& action) {
    const std::string_view kind = shape.kind;
    const std::string kind_text(kind);
    // Used before the rule is called, so an unknown card id leaves the game as it was and counts
    // as BAD_ACTION, not as a rule's refusal.
    auto missing_card = [&](std::int64_t id) {
        return RunActionResult::bad(format(RunActions::NO_CARD, kind_text, id), kind);
    };
    bool found = true;
    if (kind == "scene_act") {
        // The dereference on the next line relies on the shape check having accepted this value as
        // a location action.
        auto location_action = LocationAction::from_dict(action.at("action"));
        return RunActionResult::of(to.scene->act(position(action_number(action, "index")), *location_action));
    }
    if (kind == "scene_pocket") {
        return RunActionResult::of(to.scene->pocket(position(action_number(action, "index"))));
    }
    if (kind == "scene_use_now") {
        return RunActionResult::of(
            to.scene->use_now(position(action_number(action, "index")), position(action_number(action, "target"))));
    }
    if (kind == "scene_use_pocket") {
        return RunActionResult::of(to.scene->use_pocket(position(action_number(action, "target"))));
    }
    if (kind == "scene_leave") {
        return RunActionResult::of(to.scene->leave());
    }
    if (kind == "fight_play") {
        CardRef card = looked_up(to, action, found);
        if (!found) {
            return missing_card(action_number(action, "card"));
        }
        const std::int64_t target = action_number(action, "target");
        // Tested before the range check so that -2 gets its own words; otherwise it would be
        // reported as a missing enemy number.
        if (target == RunActions::NOT_IN_FIGHT) {
            return RunActionResult::bad(RunActions::ENEMY_NOT_IN_FIGHT, kind);
        }
        const auto& enemies = to.combat->enemies();
        // With two enemies, -1, 0 and 1 pass, while 2 and -3 are refused.
        if (target < RunActions::NONE || target >= static_cast<std::int64_t>(enemies.size())) {
            return RunActionResult::bad(format(RunActions::NO_ENEMY, target), kind);
        }
        // The index is read against the enemy list as it stands now, so a replayed action hits the
        // same enemy only if the earlier actions left the same list.
        EnemyRef enemy = target == RunActions::NONE ? nullptr : enemies[static_cast<std::size_t>(target)];
        return RunActionResult::of(to.combat->play_card(card, enemy));
    }
    if (kind == "fight_end_turn") {
        return RunActionResult::of(to.combat->end_turn());
    }
    if (kind == "fight_use_pocket") {
        CardRef card = looked_up(to, action, found);
        if (!found) {
            return missing_card(action_number(action, "card"));
        }
        return RunActionResult::of(to.combat->use_pocket(card));
    }
    if (kind == "reward_take") {
        return RunActionResult::of(to.runner->take_reward(action_number(action, "index")));
    }
    if (kind == "reward_skip") {
        return RunActionResult::of(to.runner->skip_reward());
    }
    if (kind == "reward_steady") {
        return RunActionResult::of(to.runner->steady());
    }
    if (kind == "rest") {
        CardRef card = looked_up(to, action, found);
        if (!found) {
            return missing_card(action_number(action, "card"));
        }
        // Both steps count on the shape check: get_ref throws for anything but a string, and an
        // unknown name would leave no choice to dereference.
        auto choice = SeasonRest::choice_named(action.at("choice").get_ref<const std::string&>());
        return RunActionResult::of(to.runner->take_rest(*choice, card));
    }
    if (kind == "map_choose") {
        return RunActionResult::of(to.runner->choose_node(action_number(action, "index")));
    }
    if (kind == "shop_buy_card" || kind == "shop_buy_pocket") {
        const bool card_offer = kind == "shop_buy_card";
        const std::int64_t index = action_number(action, "index");
        // The purchase is tried before shop_result is called, since that asks the runner for its
        // refusal words only after a failure.
        const bool bought = card_offer ? to.runner->buy_card(index) : to.runner->buy_pocket(index);
        return shop_result(*to.runner, bought, card_offer ? ShopState::CARD : ShopState::POCKET, position(index));
    }
    if (kind == "shop_remove") {
        // Every id is looked up: a removal always names a card.
        const std::int64_t id = action_number(action, "card");
        CardRef card = card_with_id(to.run, id);
        if (!card) {
            return missing_card(id);
        }
        // remove_card runs while the arguments are evaluated, so the attempt is over before
        // shop_result reads the refusal. The -1 fills the index that a removal doesn't have.
        return shop_result(*to.runner, to.runner->remove_card(card), ShopState::REMOVE, RunActions::NONE);
    }
    if (kind == "shop_leave") {
        return RunActionResult::of(to.runner->leave_shop());
    }
    if (kind == "act_next") {
        CardRef card = looked_up(to, action, found);
        if (!found) {
            return missing_card(action_number(action, "card"));
        }
        return RunActionResult::of(to.runner->next_act(action.at("recovery").get_ref<const std::string&>(), card));
    }
    if (kind == "advance") {
        return RunActionResult::of(to.runner->advance());
    }
    if (kind == "escape") {
        return RunActionResult::of(to.runner->escape_dead_end());
    }
    // Reached only by a kind that passes the shape check but has no branch above, so a new kind
    // needs a branch here as well as a shape.
    return RunActionResult::bad(format(RunActions::UNKNOWN_KIND, kind_text), kind);
}

RunActionResult carried_out(const Targets& to, const Json& action) {
    const std::string problem = RunActions::shape_problem(action);
    // May be null when the shape is wrong, hence the test below. Once the problem text is empty it
    // is dereferenced directly, so an empty problem must mean that a shape exists.
    const ActionShape* shape = ActionShape::of(action);
    if (!problem.empty()) {
        return RunActionResult::bad(problem, shape ? shape->kind : std::string_view());
    }
    const std::string kind(shape->kind);
    // A missing target counts as a bad action: scene_act without a scene gives code -1 and the
    // text "scene_act: no scene".
    if (shape->group == Group::SCENE && !to.scene) {
        return RunActionResult::bad(format(RunActions::NO_SCENE, kind), kind);
    }
    if (shape->group == Group::FIGHT && !to.combat) {
        return RunActionResult::bad(format(RunActions::NO_FIGHT, kind), kind);
    }
    if (shape->group == Group::RUNNER && !to.runner) {
        return RunActionResult::bad(format(RunActions::NO_RUNNER, kind), kind);
    }
    // Read before routed, because carrying out the action may change the row or the pocket.
    auto acted_on = noted_card(to, kind, action);
    RunActionResult result = routed(to, *shape, action);
    // A rule's own refusal still reports the card it was about; a bad action reports none.
    if (result.refusal != RunActionResult::BAD_ACTION) {
        result.acted_on = std::move(acted_on);
    }
    // Refusals aren't announced, so listeners hear only of actions that took effect, after the
    // game call has returned.
    if (result.ok) {
        RunActions::hub().announce(to.runner, action, result);
    }
    return result;
}

// Gate for a fight or scene without a runner. Shape problems are reported before a wrong group, so
// a malformed action gets the same text as through apply. The success returned here only means "go
// on"; the callers drop it and return the answer of carried_out.
RunActionResult only_group(const Json& action, Group group, const char* message) {
    const std::string problem = RunActions::shape_problem(action);
    const ActionShape* shape = ActionShape::of(action);
    if (!problem.empty()) {
        return RunActionResult::bad(problem, shape ? shape->kind : std::string_view());
    }
    if (shape->group != group) {
        return RunActionResult::bad(format(message, shape->kind), shape->kind);
    }
    return RunActionResult::of(true);
}

Json with_kind(std::string_view kind) {
    // The double braces make a JSON object with one key; single braces would make an array of two
    // strings.
    return Json{{"kind", std::string(kind)}};
}

Json with_field(std::string_view kind, const char* field, const Json& value) {
    Json action = with_kind(kind);
    action[field] = value;
    return action;
}

// Writes a null card as -1, which looked_up reads back as no card. shop_remove has no such
// exception and searches the deck for -1 like any other id.
std::int64_t id_of(const CardRef& card) {
    return card ? card->instance_id() : RunActions::NONE;
}

}  // namespace

RunActionsHub& RunActions::hub() {
    // A local static is built once, even if several threads make the first call together.
    static RunActionsHub the_hub;
    return the_hub;
}

std::string RunActions::shape_problem(const Json& action) {
    return ActionShape::problem(action);
}

RunActionResult RunActions::apply(StoryRunner* runner, const Json& action) {
    Targets to;
    if (runner) {
        to.runner = runner;
        // Scene and fight are fetched afresh on each call, because the action before may have
        // started or ended one. A null runner leaves all targets null, and carried_out then
        // answers with a bad action.
        to.scene = runner->scene();
        to.combat = runner->combat();
        to.run = &runner->run();
    }
    return carried_out(to, action);
}

RunActionResult RunActions::apply_in_fight(Combat* combat, const Json& action) {
    // Checking the group first means that a rest action sent here is told that only fight actions
    // apply, not that a runner is missing.
    RunActionResult allowed = only_group(action, Group::FIGHT, ONLY_FIGHT);
    if (!allowed.ok) {
        return allowed;
    }
    Targets to;
    to.combat = combat;
    // The run comes from the fight's context so that card ids can still be looked up. A null fight
    // is left to carried_out, which answers "no fight".
    to.run = combat ? &combat->context().run() : nullptr;
    return carried_out(to, action);
}

RunActionResult RunActions::apply_in_scene(InvestigationSceneState* scene, const Json& action) {
    RunActionResult allowed = only_group(action, Group::SCENE, ONLY_SCENE);
    if (!allowed.ok) {
        return allowed;
    }
    Targets to;
    to.scene = scene;
    // Needed so that noted_card can find the pocket card for scene_use_pocket when there is no
    // runner.
    to.run = scene ? &scene->run() : nullptr;
    return carried_out(to, action);
}

// The second of three enemies gives 1. Work the index out just before building the action, since
// routed applies it to the list of that moment.
std::int64_t RunActions::enemy_index(const Combat& combat, const EnemyRef& enemy) {
    if (!enemy) {
        return NONE;
    }
    const auto& enemies = combat.enemies();
    auto found = std::find(enemies.begin(), enemies.end(), enemy);
    return found == enemies.end() ? NOT_IN_FIGHT : static_cast<std::int64_t>(found - enemies.begin());
}

// Stores the location action as a dictionary that routed parses again with from_dict, so to_dict
// and from_dict must agree. Like the other builders it checks no values; a wrong index shows only
// when the action is applied.
Json RunActions::scene_act(std::int64_t index, const LocationAction& action) {
    Json built = with_field("scene_act", "index", index);
    built["action"] = action.to_dict();
    return built;
}
Json RunActions::scene_pocket(std::int64_t index) {
    return with_field("scene_pocket", "index", index);
}
Json RunActions::scene_use_now(std::int64_t index, std::int64_t target) {
    Json built = with_field("scene_use_now", "index", index);
    built["target"] = target;
    return built;
}
Json RunActions::scene_use_pocket(std::int64_t target) {
    return with_field("scene_use_pocket", "target", target);
}
Json RunActions::scene_leave() {
    return with_kind("scene_leave");
}
// A target of -2 from enemy_index is stored as it is, and routed then refuses it with the message
// for an enemy outside the fight.
Json RunActions::fight_play(const CardRef& card, std::int64_t target) {
    Json built = with_field("fight_play", "card", id_of(card));
    built["target"] = target;
    return built;
}
Json RunActions::fight_end_turn() {
    return with_kind("fight_end_turn");
}
Json RunActions::fight_use_pocket(const CardRef& card) {
    return with_field("fight_use_pocket", "card", id_of(card));
}
Json RunActions::reward_take(std::int64_t index) {
    return with_field("reward_take", "index", index);
}
Json RunActions::reward_skip() {
    return with_kind("reward_skip");
}
Json RunActions::reward_steady() {
    return with_kind("reward_steady");
}
// The choice is stored by name, and routed turns it back with choice_named, so a renamed choice
// would no longer match actions already recorded.
Json RunActions::rest(SeasonRest::Choice choice, const CardRef& card) {
    Json built = with_field("rest", "choice", SeasonRest::choice_name(choice));
    built["card"] = id_of(card);
    return built;
}
Json RunActions::map_choose(std::int64_t index) {
    return with_field("map_choose", "index", index);
}
Json RunActions::shop_buy_card(std::int64_t index) {
    return with_field("shop_buy_card", "index", index);
}
Json RunActions::shop_buy_pocket(std::int64_t index) {
    return with_field("shop_buy_pocket", "index", index);
}
Json RunActions::shop_remove(const CardRef& card) {
    return with_field("shop_remove", "card", id_of(card));
}
Json RunActions::shop_leave() {
    return with_kind("shop_leave");
}
// Takes the card's instance id itself, where rest and shop_remove take the card and convert it
// with id_of.
Json RunActions::act_next(const std::string& recovery, std::int64_t card) {
    Json built = with_field("act_next", "recovery", recovery);
    built["card"] = card;
    return built;
}
Json RunActions::advance() {
    return with_kind("advance");
}
Json RunActions::escape() {
    return with_kind("escape");
}

}  // namespace quennor
