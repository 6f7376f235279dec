/*
 * Puts a plain success flag, a scene rule's answer or a fight rule's answer into one form, copying
 * out the flag, code and message and keeping the rule's own object in the variant. A bad action
 * gets a refused object of the type its kind's callers read.
 */
#include "core/playtest/run_action_result.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quennor {

namespace {
// A scene kind left out of this list would get a plain bool from bad(), and investigation() would
// then return null.
constexpr std::string_view SCENE_KINDS[] = {"scene_act", "scene_pocket", "scene_use_now", "scene_use_pocket",
                                            "scene_leave"};
}

RunActionResult RunActionResult::of(bool done) {
    RunActionResult answer;
    answer.ok = done;
    answer.refusal = done ? NONE : REFUSED;
    answer.result = done;
    return answer;
}

RunActionResult RunActionResult::of(const InvestigationResult& rule) {
    RunActionResult answer;
    answer.ok = rule.succeeded();
    answer.refusal = static_cast<int>(rule.refusal);
    answer.message = rule.message;
    answer.result = rule;
    return answer;
}

RunActionResult RunActionResult::of(const PlayResult& rule) {
    RunActionResult answer;
    answer.ok = rule.played();
    answer.refusal = static_cast<int>(rule.refusal());
    answer.message = rule.message();
    answer.result = rule;
    return answer;
}

// For other kinds, such as rest or an empty kind, the variant keeps its default false, so both
// typed getters return null.
RunActionResult RunActionResult::bad(std::string message, std::string_view kind) {
    RunActionResult answer;
    answer.refusal = BAD_ACTION;
    answer.message = std::move(message);
    if (std::find(std::begin(SCENE_KINDS), std::end(SCENE_KINDS), kind) != std::end(SCENE_KINDS)) {
        answer.result = InvestigationResult::refused(InvestigationResult::Refusal::WRONG_ACTION, answer.message);
    } else if (kind == "fight_play") {
        answer.result = PlayResult::refused(PlayResult::Refusal::INVALID_TARGET, answer.message);
    } else if (kind == "fight_use_pocket") {
        answer.result = PlayResult::refused(PlayResult::Refusal::NO_TARGET, answer.message);
    }
    return answer;
}

}  // namespace quennor
