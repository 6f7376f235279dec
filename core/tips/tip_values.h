#pragma once
// The numbers that tip texts show: the sanity points at which a Madness threshold is crossed. Static
// operations only.

#include "platform/json.h"

namespace quennor {

class GameData;

class TipValues {
public:
    // The whole number nearest to max_sanity × percent / 100; a half goes away from zero.
    [[nodiscard]] static int threshold_points(int max_sanity, int percent);
    // The values of texts shown outside a run: {"sanity": the first threshold's points for the first
    // investigator's maximum sanity}, or an empty object without content, balance or thresholds.
    [[nodiscard]] static Json page_values(const GameData* data);
};

}  // namespace quennor
