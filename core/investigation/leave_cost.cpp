/*
 * Collects the strikes of a leave in three parallel vectors that add fills together, so one
 * position describes one card, and sums the damages on demand; without strikes both totals are 0.
 */
#include "core/investigation/leave_cost.h"

#include "core/data/location_card_data.h"

namespace quennor {

void LeaveCost::add(std::shared_ptr<const LocationCardData> card, int index, LocationCostData damage) {
    strikes.push_back(std::move(card));
    indices.push_back(index);
    damages.push_back(damage);
}

int LeaveCost::total_health() const {
    int total = 0;
    for (const auto& damage : damages) {
        total += damage.health;
    }
    return total;
}

int LeaveCost::total_sanity() const {
    int total = 0;
    for (const auto& damage : damages) {
        total += damage.sanity;
    }
    return total;
}

}  // namespace quennor
