/*
 * Gives a docked note once the run's list of crossed thresholds isn't empty.
 */
#include "core/tips/triggers/sanity_threshold_trigger.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/story/story_runner.h"
#include "core/tips/tip_values.h"

namespace quennor {

Json SanityThresholdTrigger::moment(const TipTriggerContext& ctx) const {
    if (!ctx.runner) {
        return nullptr;
    }
    const RunState& run = ctx.runner->run();
    const std::vector<int> crossed = run.madness_triggered();
    if (crossed.empty()) {
        return nullptr;
    }
    Json subject = docked();
    // The first crossed percent is turned into points of this run's own maximum sanity and travels
    // as text under "values".
    subject["values"] = Json{{"sanity", std::to_string(TipValues::threshold_points(run.max_sanity(), crossed.front()))}};
    return subject;
}

}  // namespace quennor
