#pragma once
// The words the Expedition screens and the title screen share about where an Expedition stands: the act
// ("Act II of III"), the map row reached, and the title of the page between acts.

#include <string>

namespace quennor {

class ExpeditionState;

class MapScreen {
public:
    // The current act's word (or "Act %s" with its Roman numeral), "of" the Roman total when there are
    // several acts.
    [[nodiscard]] static std::string act_of_total(const ExpeditionState& state);
    // 1 before the act's first choice; else the current station's row + 1, one more once that station is
    // done or the runner is back at the map, never more than the map's rows.
    [[nodiscard]] static int row_of(const ExpeditionState& state);
};

class BetweenActsPage {
public:
    // The between-acts page title with {act} filled by the current act's word.
    [[nodiscard]] static std::string title_for(const ExpeditionState& state);
};

}  // namespace quennor
