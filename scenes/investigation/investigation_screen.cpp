#include "scenes/investigation/investigation_screen.h"

#include <algorithm>

#include "core/run_state.h"
#include "platform/os.h"
#include "scenes/common/hud.h"

namespace quennor {

std::int64_t InvestigationScreen::new_seed() {
    auto millis = static_cast<std::int64_t>(os::unix_time() * 1000.0);
    return (millis ^ os::ticks_usec()) & 0x7FFFFFFF;
}

std::vector<std::string> InvestigationScreen::events_of(const RunState* run) {
    return run ? run->story_events() : std::vector<std::string>{};
}

void InvestigationScreen::add_run_plaques(Hud& hud, const std::vector<std::string>& keys) {
    for (const auto& plaque : RUN_PLAQUES) {
        if (std::find(keys.begin(), keys.end(), plaque.key) != keys.end()) {
            hud.add_stat(plaque.key, plaque.caption, plaque.icon, plaque.can_be_low);
        }
    }
}

void InvestigationScreen::show_run_plaques(Hud& hud, const RunState& run) {
    if (hud.has_stat("health")) hud.show_stat("health", run.health(), run.max_health(), run.is_health_low());
    if (hud.has_stat("sanity")) hud.show_stat("sanity", run.sanity(), run.max_sanity(), run.is_sanity_low());
    if (hud.has_stat("clues")) hud.show_stat("clues", run.clues());
    if (hud.has_stat("curiosity")) hud.show_stat("curiosity", run.curiosity());
}

}  // namespace quennor
