#pragma once
// Makes the map of one Expedition act from the map rules and a random source of its own: rows of stations
// from the start row down to the boss, routes between neighbouring rows, enough crossing routes, and a kind
// for every station. Whole maps are retried until one meets every rule; the save checks accept a saved map
// by the same rules.

#include <optional>

#include "core/expedition/expedition_map.h"
#include "core/expedition/expedition_map_rules.h"
#include "core/rng.h"

namespace quennor {

class MapGenerator {
public:
    static constexpr int MAX_ATTEMPTS = 1000;
    static constexpr const char* NO_MAP = "no map met the rules in %d attempts (seed %d)";

    // The first attempt's map that meets the rules; none after MAX_ATTEMPTS failures (with an error line).
    // The random source is never reseeded between attempts.
    [[nodiscard]] static std::optional<ExpeditionMap> generate_with(const ExpeditionMapRules& rules, Rng& rng);
    // True when the map is one the rules can make (used to accept a saved map).
    [[nodiscard]] static bool meets_rules(const ExpeditionMapRules& rules, const ExpeditionMap& map);

private:
    [[nodiscard]] static std::optional<ExpeditionMap> attempt(const ExpeditionMapRules& rules, Rng& rng);
    [[nodiscard]] static bool passes_rule_check(const ExpeditionMapRules& rules, const ExpeditionMap& map);
};

}  // namespace quennor
