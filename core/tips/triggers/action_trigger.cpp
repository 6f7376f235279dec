/*
 * Compares the applied action with the trigger's "actions" list. The first entry that fits gives
 * an empty object, a moment without a subject, while null means that there is no moment.
 */
#include "core/tips/triggers/action_trigger.h"

#include <nlohmann/json.hpp>

#include "core/investigation/location_action.h"

namespace quennor {

namespace {

bool entry_matches(const Json& entry, const Json& action, const std::string& kind) {
    if (!entry.is_object() || json::string_or(entry, "kind") != kind) {
        return false;
    }
    // An entry without "act" takes any action of its kind.
    auto act = entry.find("act");
    if (act == entry.end()) {
        return true;
    }
    auto member = action.find("action");
    if (kind != "scene_act" || member == action.end() || !member->is_object()) {
        return false;
    }
    const auto read = LocationAction::from_dict(*member);
    // Both sides become location action kinds before they are compared. An unreadable action never
    // matches, and the string test must come before get_ref, which throws on other JSON types.
    return read && act->is_string() && LocationAction::kind_named(act->get_ref<const std::string&>()) == read->kind;
}

}  // namespace

Json ActionTrigger::moment(const TipTriggerContext& ctx) const {
    const std::string kind = ctx.kind();
    if (kind.empty() || !ctx.trigger || !ctx.action) {
        return nullptr;
    }
    auto actions = ctx.trigger->find("actions");
    if (actions == ctx.trigger->end() || !actions->is_array()) {
        return nullptr;
    }
    for (const Json& entry : *actions) {
        if (entry_matches(entry, *ctx.action, kind)) {
            return Json::object();
        }
    }
    return nullptr;
}

}  // namespace quennor
