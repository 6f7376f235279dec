/*
 * Shared helpers for the condition kinds: whether a kind is in play, how a saved number is read
 * back, and how one condition judges another through the context's resolver.
 */
#include "core/achievements/achievement_condition_handler.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_condition_resolver.h"
#include "core/achievements/achievement_data.h"

namespace quennor {

bool AchievementConditionHandler::available() const {
    const auto& withheld = AchievementData::UNAVAILABLE_KINDS;
    return std::none_of(withheld.begin(), withheld.end(), [this](const char* name) { return kind == name; });
}

std::int64_t AchievementConditionHandler::whole(const Json& value, std::int64_t fallback) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return json::whole_number(value).value_or(fallback);
    }
    if (!value.is_number_float()) {
        return fallback;
    }
    // Progress comes back from a save as reals: one beyond 64 bits cannot be truncated to an integer.
    const double truncated = std::trunc(value.get<double>());
    // 2^63 is exact as a double while 2^63 - 1 is not, hence >= above and < below: -2^63 converts,
    // 2^63 falls back, and -2.9 gives -2.
    constexpr double LIMIT = 9223372036854775808.0;  // 2^63
    // NaN would pass both comparisons, and casting it or an out-of-range real is undefined.
    if (!std::isfinite(truncated) || truncated < -LIMIT || truncated >= LIMIT) {
        return fallback;
    }
    return static_cast<std::int64_t>(truncated);
}

bool AchievementConditionHandler::nested_holds(const AchievementConditionContext& ctx, const Json& condition) {
    if (!condition.is_object()) {
        return false;
    }
    const AchievementConditionHandler* handler = ctx.resolver.handler_for(json::string_or(condition, "kind"));
    // The nested handler judges with a null value, so it sees no saved progress.
    return handler && handler->holds(ctx.for_condition(condition));
}

}  // namespace quennor
