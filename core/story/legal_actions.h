#pragma once
// Every player action the game would accept right now for a runner, in a fixed order, built from the same
// checks the actions run. The dead-end test, the random walker and the tests use it; "escape" is never
// listed.

#include <vector>

#include "platform/json.h"

namespace quennor {

class StoryRunner;

class LegalActions {
public:
    // Scene, fight, reward, rest, map, shop, then the step; empty for no runner.
    [[nodiscard]] static std::vector<Json> list(const StoryRunner& runner);
};

}  // namespace quennor
