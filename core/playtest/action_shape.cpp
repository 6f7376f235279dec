/*
 * Checks a player action, given as JSON, against one static table that lists the group and field
 * names of each kind. problem() finds the shape through of() and named(), then tests the number of
 * keys, then each field, and last the values of the kinds that have rules of their own. The later
 * tests rely on the earlier ones, so their order matters. number() is meant for actions that have
 * already passed.
 */
#include "core/playtest/action_shape.h"

#include <nlohmann/json.hpp>

#include "core/investigation/location_action.h"
#include "core/playtest/run_actions.h"
#include "core/story/season_rest.h"
#include "platform/format.h"

namespace quennor {

namespace {

using Group = ActionShape::Group;

// In the order of the protocol's kinds.
const std::vector<ActionShape>& shapes() {
    // Built on the first call and const from then on, so the pointers that named() hands out stay
    // valid while the program runs. The views in it refer to string literals.
    static const std::vector<ActionShape> table = {
        {"scene_act", Group::SCENE, {"index", "action"}},
        {"scene_pocket", Group::SCENE, {"index"}},
        {"scene_use_now", Group::SCENE, {"index", "target"}},
        {"scene_use_pocket", Group::SCENE, {"target"}},
        {"scene_leave", Group::SCENE, {}},
        {"fight_play", Group::FIGHT, {"card", "target"}},
        {"fight_end_turn", Group::FIGHT, {}},
        {"fight_use_pocket", Group::FIGHT, {"card"}},
        {"reward_take", Group::RUNNER, {"index"}},
        {"reward_skip", Group::RUNNER, {}},
        {"reward_steady", Group::RUNNER, {}},
        {"rest", Group::RUNNER, {"choice", "card"}},
        {"map_choose", Group::RUNNER, {"index"}},
        {"shop_buy_card", Group::RUNNER, {"index"}},
        {"shop_buy_pocket", Group::RUNNER, {"index"}},
        {"shop_remove", Group::RUNNER, {"card"}},
        {"shop_leave", Group::RUNNER, {}},
        {"act_next", Group::RUNNER, {"recovery", "card"}},
        {"advance", Group::RUNNER, {}},
        {"escape", Group::RUNNER, {}},
    };
    return table;
}

// "action", "choice" and "recovery" hold other types and are tested by kind at the end of
// problem().
bool is_number_field(std::string_view field) {
    return field == "index" || field == "target" || field == "card";
}

// For scene_act this gives ["kind", "index", "action"]; a kind without fields gives ["kind"].
std::string key_list(const ActionShape& shape) {
    std::string list = "[\"kind\"";
    for (auto field : shape.fields) {
        list += ", \"" + std::string(field) + "\"";
    }
    return list + "]";
}

}  // namespace

const ActionShape* ActionShape::named(std::string_view kind) {
    for (const auto& shape : shapes()) {
        if (shape.kind == kind) {
            return &shape;
        }
    }
    return nullptr;
}

const ActionShape* ActionShape::of(const Json& action) {
    if (!action.is_object()) {
        return nullptr;
    }
    auto kind = action.find("kind");
    return kind != action.end() && kind->is_string() ? named(kind->get_ref<const std::string&>()) : nullptr;
}

std::string ActionShape::text_of(const Json& value) {
    return value.is_string() ? value.get<std::string>() : json::print_compact(value);
}

// at() throws when the field is missing, and a value that is not a whole number becomes
// RunActions::NONE. Neither happens for a number field of the kind once problem() has returned "".
std::int64_t ActionShape::number(const Json& action, const char* field) {
    return json::whole_number(action.at(field)).value_or(RunActions::NONE);
}

std::string ActionShape::problem(const Json& action) {
    const ActionShape* shape = of(action);
    if (!shape) {
        // An action that is no object or has no "kind" is reported as null; a kind of another
        // type, such as 7, appears as its JSON.
        const bool has_kind = action.is_object() && action.contains("kind");
        return format(RunActions::UNKNOWN_KIND, has_kind ? text_of(action.at("kind")) : std::string("null"));
    }
    const std::string kind(shape->kind);
    // The extra one is "kind" itself: scene_act has two fields, so its object must hold three
    // keys. Together with the loop below, which finds every listed field, the equal count also
    // rules out unknown keys.
    if (action.size() != shape->fields.size() + 1) {
        return format(RunActions::TAKES_EXACTLY, kind, key_list(*shape));
    }
    for (auto field : shape->fields) {
        auto value = action.find(field);
        if (value == action.end()) {
            return format(RunActions::NEEDS_FIELD, kind, field);
        }
        // Read with its range: a whole number beyond the signed 64-bit range (1e300) is refused as well.
        if (is_number_field(field) && !json::whole_number(*value)) {
            return format(RunActions::NOT_WHOLE, kind, field, text_of(*value));
        }
    }
    if (kind == "scene_act") {
        // at() cannot throw here or in the tests below, because the loop has found every field of
        // the kind.
        const Json& inner = action.at("action");
        if (!inner.is_object() || !LocationAction::from_dict(inner)) {
            return format(RunActions::NOT_LOCATION_ACTION, text_of(inner));
        }
    }
    if (kind == "rest") {
        const Json& choice = action.at("choice");
        // The type is tested first because get_ref throws on a value that is not a string.
        if (!choice.is_string() || !SeasonRest::choice_named(choice.get_ref<const std::string&>())) {
            return format(RunActions::NO_CHOICE, text_of(choice));
        }
    }
    if (kind == "act_next" && !action.at("recovery").is_string()) {
        return format(RunActions::NOT_RECOVERY, text_of(action.at("recovery")));
    }
    return "";
}

}  // namespace quennor
