/*
 * Runs the tips' triggers against the current run and turns the answers into profile entries and
 * signals. The hub's signal reaches on_applied, which filters it and calls update; attach calls
 * update directly with an empty action. One update first goes through the tips, collecting results
 * in local lists, then saves the profile, then emits, so listeners run only after the pass has
 * finished its own changes.
 */
#include "core/tips/tip_tracker.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/data/game_data.h"
#include "core/playtest/run_actions.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"

namespace quennor {

TipTracker::TipTracker(StoryRunner& runner, const GameData& data, PlayerProfile& profile, std::string profile_path)
    : _runner(runner),
      _data(data),
      _profile(profile),
      _profile_path(std::move(profile_path)),
      _resolver(TipTriggerResolver::create_default()) {}

void TipTracker::attach() {
    if (attached()) {
        return;
    }
    _connection = RunActions::hub().applied.connect(
        *this, [this](StoryRunner* runner, const Json& action, const RunActionResult& result) {
            on_applied(runner, action, result);
        });
    update(Json::object(), nullptr);
}

void TipTracker::detach() {
    _connection.disconnect();
}

void TipTracker::set_show_notes(bool on) {
    _notes_on = on;
    if (!on) {
        _announced.clear();
    }
}

void TipTracker::on_applied(StoryRunner* runner, const Json& action, const RunActionResult& result) {
    if (runner != &_runner || !result.ok) {
        return;
    }
    update(action, &result);
}

void TipTracker::update(const Json& action, const RunActionResult* result) {
    if (!_data.tips) {
        return;
    }
    std::vector<std::string> newly_met;
    std::vector<std::pair<std::string, Json>> due;
    for (const TipData* tip : _data.tips->get_all()) {
        // The two questions are independent: a tip met while notes were off can still have its
        // note fall due at a later moment, and a tip that needs neither skips its trigger.
        const bool unmet = !_profile.has_met_tip(tip->id);
        const bool wants_note =
            tip->note && _notes_on && !_profile.has_seen_tip(tip->id) && !_announced.contains(tip->id);
        if (!unmet && !wants_note) {
            continue;
        }
        const TipTriggerHandler* handler = _resolver.handler_for(tip->trigger_kind);
        if (!handler) {
            continue;
        }
        const TipTriggerContext ctx{&_runner, &_data, &action, result, &tip->trigger()};
        Json subject = handler->moment(ctx);
        if (subject.is_null()) {
            continue;
        }
        if (unmet && _profile.meet_tip(tip->id)) {
            newly_met.push_back(tip->id);
        }
        if (!wants_note) {
            continue;
        }
        // Marked before the signals go out, so an action started by a listener does not make the
        // same note due twice.
        _announced.insert(tip->id);
        // A tip may ask for the docked place whatever its trigger points at. The values are
        // carried over because the text may need them: {"kind": "row", "index": 2, "values":
        // {"sanity": 12}} becomes {"kind": "docked", "values": {"sanity": 12}}.
        if (tip->subject == "docked" && json::string_or(subject, "kind") != "docked") {
            Json docked = TipTriggerHandler::docked();
            if (subject.is_object() && subject.contains("values")) {
                docked["values"] = subject["values"];
            }
            subject = std::move(docked);
        }
        due.emplace_back(tip->id, std::move(subject));
    }
    if (!newly_met.empty()) {
        (void)_profile.save(_profile_path);
    }
    for (const std::string& id : newly_met) {
        met.emit(id);
    }
    for (const auto& [id, subject] : due) {
        note_due.emit(id, subject);
    }
}

}  // namespace quennor
