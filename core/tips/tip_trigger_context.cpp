/*
 * Answers the trigger handlers' common questions about the run, treating an absent runner, scene
 * or action as nothing to report.
 */
#include "core/tips/tip_trigger_context.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

std::string TipTriggerContext::kind() const {
    return action ? json::string_or(*action, "kind") : "";
}

std::vector<TipTriggerContext::Card> TipTriggerContext::row() const {
    if (!runner || !runner->scene()) {
        return {};
    }
    return runner->scene()->row();
}

bool TipTriggerContext::fighting() const {
    return runner && (runner->combat() || (runner->scene() && runner->scene()->fighting_index() >= 0));
}

int TipTriggerContext::first_on_row(const std::function<bool(const LocationCardData&)>& accepts) const {
    if (!runner || fighting()) {
        return -1;
    }
    const auto cards = row();
    // Empty places are skipped but still counted, so the result is a position in the row itself:
    // for an empty place followed by two accepted cards it is 1.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i] && accepts(*cards[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace quennor
