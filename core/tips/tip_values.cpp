/*
 * Turns a Madness threshold, given as a percent, into the sanity points that tip texts print. The
 * page values here and the note of SanityThresholdTrigger share threshold_points, so both round
 * alike.
 */
#include "core/tips/tip_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data/balance_data.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"

namespace quennor {

int TipValues::threshold_points(int max_sanity, int percent) {
    // A maximum of 15 at 50 percent gives 7.5, so 8. The product is taken in double, where it
    // can't overflow int, and the clamp keeps the cast back in range.
    double points = std::round(static_cast<double>(max_sanity) * percent / 100.0);
    return static_cast<int>(std::clamp(points, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

Json TipValues::page_values(const GameData* data) {
    Json values = Json::object();
    if (!data || !data->balance || data->balance->madness_threshold_percents.empty()) {
        return values;
    }
    const BalanceData& balance = *data->balance;
    int max_sanity = balance.max_sanity;
    if (data->investigators && !data->investigators->get_all().empty()) {
        max_sanity = data->investigators->get_all().front()->max_sanity_with(balance);
    }
    values["sanity"] = std::to_string(threshold_points(max_sanity, balance.madness_threshold_percents.front()));
    return values;
}

}  // namespace quennor
