#pragma once
// What leaving a location now would cost: the cards that would strike, in striking order, with where they
// lie and what each would really take, the clues left behind, and whether the strikes would end the run.

#include <memory>
#include <vector>

#include "core/data/location_cost_data.h"

namespace quennor {

class LocationCardData;

class LeaveCost {
public:
    std::vector<std::shared_ptr<const LocationCardData>> strikes;
    std::vector<int> indices;               // row index, -1 for a card still in the deck
    std::vector<LocationCostData> damages;  // capped by what is left
    int forfeited_clues = 0;
    bool ends_run = false;

    void add(std::shared_ptr<const LocationCardData> card, int index, LocationCostData damage);
    [[nodiscard]] int total_health() const;
    [[nodiscard]] int total_sanity() const;
};

}  // namespace quennor
