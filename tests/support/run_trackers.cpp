/*
 * Each attach first drops the trackers of an earlier runner, then builds a new pair over the same
 * profile and list, so both carry over between runners. The signals are connected before the
 * attach calls, because those already run passes that can announce something.
 */
#include "tests/support/run_trackers.h"

#include <nlohmann/json.hpp>

namespace quennor::testing {

void RunTrackers::attach(StoryRunner& runner) {
    detach();
    _achievements = std::make_unique<AchievementTracker>(runner, _data, _profile, "");
    _achievements->unlocked.connect(*_achievements, [this](const std::string& kind, const std::string& id) {
        _announced.push_back(kind + " " + id);
    });
    _tips = std::make_unique<TipTracker>(runner, _data, _profile, "");
    _tips->note_due.connect(*_tips, [this](const std::string& id, const Json& subject) {
        _announced.push_back("note " + id + " " + json::print_compact(subject));
    });
    _tips->attach();
    _achievements->attach();
}

void RunTrackers::detach() {
    // Both pointers are null before the first attach and after a detach, so a repeated call does
    // nothing.
    if (_tips) {
        _tips->detach();
    }
    if (_achievements) {
        _achievements->detach();
    }
    _tips.reset();
    _achievements.reset();
}

}  // namespace quennor::testing
