#pragma once
// The one process-wide place where every successful player action is announced, after all of the action's
// own signals. The achievement and tip trackers, the run recorder and the main scene listen; each ignores
// runners other than its own. `announcing` and `announced` let a listener tell a nested announcement (an
// action applied by another listener) from the one it is hearing.

#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class RunActionResult;
class StoryRunner;

class RunActionsHub {
public:
    // runner (null for a fight or scene that no runner holds), a copy of the action, the result
    Signal<StoryRunner*, const Json&, const RunActionResult&> applied;

    StoryRunner* announcing = nullptr;
    int announced = 0;

    // Called only by the action protocol. One copy of the action is made and handed to every listener.
    void announce(StoryRunner* runner, const Json& action, const RunActionResult& result);
};

}  // namespace quennor
