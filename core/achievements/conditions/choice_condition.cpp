/*
 * Matches the card acted on and the label of the chosen answer against the condition, each test
 * clearing the way for the next.
 */
#include "core/achievements/conditions/choice_condition.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool ChoiceCondition::holds(const AchievementConditionContext& ctx) const {
    auto action = ctx.location_action();
    if (!action || action->kind != LocationAction::Kind::CHOOSE) {
        return false;
    }
    const auto* whisper = dynamic_cast<const LocationWhisperData*>(ctx.acted_on());
    if (!whisper || whisper->id != ctx.text("card")) {
        return false;
    }
    // Comes before the cast below, which would turn -1 into a huge index.
    if (action->choice < 0 || action->choice >= static_cast<std::int64_t>(whisper->choices.size())) {
        return false;
    }
    return whisper->choices[static_cast<std::size_t>(action->choice)].label == ctx.text("choice");
}

}  // namespace quennor
