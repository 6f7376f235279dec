/*
 * Judges achievements each time the followed runner completes an action. The hub's signal reaches
 * on_applied(), which filters it and calls update(); attach() calls update() once as well, with an
 * empty action and no result. update() records found lore first, then lets each applicable handler
 * refresh its progress value and decide, and earns what is deserved. Progress lives on the runner
 * and unlocks live in the profile, which is saved once at the end if anything changed.
 */
#include "core/achievements/achievement_tracker.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/story_data.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor {

AchievementTracker::AchievementTracker(StoryRunner& runner, const GameData& data, PlayerProfile& profile,
                                       std::string profile_path)
    : _runner(runner),
      _data(data),
      _profile(profile),
      _profile_path(std::move(profile_path)),
      _resolver(AchievementConditionResolver::create_default()) {}

void AchievementTracker::attach() {
    if (attached()) {
        return;
    }
    _connection = RunActions::hub().applied.connect(
        *this, [this](StoryRunner* runner, const Json& action, const RunActionResult& result) {
            on_applied(runner, action, result);
        });
    // The attach pass looks for no lore and earns only through backfill(), so a condition the run
    // already meets waits for the next successful action.
    update(Json::object(), nullptr, true);
}

void AchievementTracker::detach() {
    _connection.disconnect();
}

void AchievementTracker::on_applied(StoryRunner* runner, const Json& action, const RunActionResult& result) {
    // The hub announces actions of other runners too, and failed ones; neither may touch this
    // run's progress.
    if (runner != &_runner || !result.ok) {
        return;
    }
    update(action, &result, false);
}

bool AchievementTracker::applies(const AchievementData& achievement) const {
    if (achievement.mode == AchievementData::MODE_EXPEDITION) {
        return _runner.has_expedition();
    }
    // The story is tested for null before its id is read. An unknown mode matches neither branch
    // and never applies.
    return achievement.mode == AchievementData::MODE_STORY && _runner.story() &&
           _runner.story()->id == achievement.story_id;
}

std::string AchievementTracker::find_lore(const Json& action, const RunActionResult* result) {
    if (!_runner.story()) {
        return "";
    }
    // A named local, because the context keeps a reference to its condition.
    const Json no_condition;
    const AchievementConditionContext ctx(_runner, _data, _profile, action, result, no_condition, Json(), _resolver);
    if (!ctx.is_study()) {
        return "";
    }
    const auto* clue = dynamic_cast<const LocationClueData*>(ctx.acted_on());
    // The profile call comes last, so it is made only for a clue that names lore. When it returns
    // false, nothing is announced or saved for this study.
    if (!clue || clue->lore_id.empty() || !_profile.find_lore(clue->lore_id)) {
        return "";
    }
    return clue->lore_id;
}

void AchievementTracker::update(const Json& action, const RunActionResult* result, bool attach_pass) {
    bool changed = false;
    if (!attach_pass) {
        // Runs before the achievements are judged, so a condition that looks at the profile's lore
        // can already count this find.
        const std::string lore_id = find_lore(action, result);
        if (!lore_id.empty()) {
            changed = true;
            unlocked.emit(LORE, lore_id);
        }
    }
    // Without an achievement database, found lore still has to be saved.
    if (!_data.achievements) {
        if (changed) {
            save_profile();
        }
        return;
    }
    Json& progress = _runner.achievement_progress.progress;
    if (!progress.is_object()) {
        progress = Json::object();
    }
    for (const AchievementData* achievement : _data.achievements->get_all()) {
        const AchievementConditionHandler* handler = _resolver.handler_for(achievement->kind());
        if (!handler || !handler->available() || !achievement->is_available() || !applies(*achievement)) {
            continue;
        }
        // An achievement already earned, or one needing a whole run in a run not followed from its
        // start, loses its stored value, so stale progress does not stay in the save.
        if (_profile.has_achievement(achievement->id) ||
            (handler->needs_whole_run() && !_runner.achievement_progress.from_start)) {
            progress.erase(achievement->id);
            continue;
        }
        auto entry = progress.find(achievement->id);
        // The handler works on a copy of the stored value; what observe() leaves there is written
        // back below, and null removes the entry.
        AchievementConditionContext ctx(_runner, _data, _profile, action, result, achievement->condition(),
                                        entry == progress.end() ? Json() : *entry, _resolver);
        handler->observe(ctx);
        if (ctx.value.is_null()) {
            progress.erase(achievement->id);
        } else {
            progress[achievement->id] = ctx.value;
        }
        // observe() has to come first, since holds() judges the value it just updated.
        const bool deserved = attach_pass ? handler->backfill(_profile, _data) : handler->holds(ctx);
        if (!deserved) {
            continue;
        }
        // Gathered before earn(), while the profile still shows what it lacked: if a is held and
        // the achievement unlocks a and b, only b is announced.
        std::vector<std::string> new_lore;
        for (const std::string& lore_id : achievement->unlock_lore) {
            if (!_profile.has_lore(lore_id)) {
                new_lore.push_back(lore_id);
            }
        }
        // A refusal announces nothing and leaves the progress in place.
        if (!_profile.earn(achievement)) {
            continue;
        }
        progress.erase(achievement->id);
        changed = true;
        unlocked.emit(ACHIEVEMENT, achievement->id);
        for (const std::string& lore_id : new_lore) {
            unlocked.emit(LORE, lore_id);
        }
    }
    // One save covers the lore and all achievements of this action. It follows the signals, so
    // listeners run before the profile is written.
    if (changed) {
        save_profile();
    }
}

void AchievementTracker::save_profile() {
    if (_profile.save(_profile_path) == WriteError::UNAVAILABLE && !_newer_profile_said) {
        // The flag limits only the log line to once per tracker; later changes still try to save.
        _newer_profile_said = true;
        if (os::is_debug_build()) {
            log::print(NEWER_PROFILE_LINE);
        }
    }
}

}  // namespace quennor
