/*
 * Tests the run's state first, and asks for the legal actions only when none of the excluded
 * states holds.
 */
#include "core/story/dead_end.h"

#include "core/story/legal_actions.h"

namespace quennor {

bool DeadEnd::is_dead_end(const StoryRunner* runner, const StoryRunner::LegalLister& legal) {
    if (!runner || runner->run().is_over() || runner->is_finished() || runner->rest()) {
        return false;
    }
    // A fight outside the player's phase adds no actions, yet is no dead end.
    if (runner->combat() || runner->reward()) {
        return false;
    }
    return (legal ? legal(*runner) : LegalActions::list(*runner)).empty();
}

}  // namespace quennor
