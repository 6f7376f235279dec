#pragma once
// A dead end: a live run in which the player can do nothing at all. Main asks after every applied action and
// offers a way out of the scene; the runner allows "escape" only here.

#include "core/story/story_runner.h"

namespace quennor {

class DeadEnd {
public:
    // Never for no runner, an over or finished run, a waiting rest, a fight or an open reward; otherwise
    // exactly when `legal` (the default lister when empty) lists nothing.
    [[nodiscard]] static bool is_dead_end(const StoryRunner* runner, const StoryRunner::LegalLister& legal = {});
};

}  // namespace quennor
