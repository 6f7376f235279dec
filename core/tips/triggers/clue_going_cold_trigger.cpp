/*
 * Walks the row from index 0 and makes the first card that the scene reports as going cold the
 * subject. Without a runner or scene, or during a fight, there is no moment.
 */
#include "core/tips/triggers/clue_going_cold_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json ClueGoingColdTrigger::moment(const TipTriggerContext& ctx) const {
    if (!ctx.runner || !ctx.runner->scene() || ctx.fighting()) {
        return nullptr;
    }
    const InvestigationSceneState& scene = *ctx.runner->scene();
    const int size = static_cast<int>(scene.row().size());
    for (int index = 0; index < size; ++index) {
        if (scene.going_cold(index)) {
            return row_subject(index);
        }
    }
    return nullptr;
}

}  // namespace quennor
