/*
 * Turns the signals of one attached run into lines of a file and the same list of events in
 * memory. The constructor writes the header, `attach` connects the signals, and from then on each
 * applied action gets a number that its consequences share. Events raised before their action's
 * line wait in `_pending`, and `write_pending` puts them after it. `finish` adds the outcome line
 * and `close` leaves it out; both go through `stop`, after which nothing more is heard. `resume`
 * rebuilds the counters from an existing file and must do so before it attaches.
 */
#include "core/playtest/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/playtest/run_actions.h"
#include "core/playtest/run_recording.h"
#include "core/playtest/run_replay.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {

// The action kinds after which the run stands at the start of a new location.
constexpr const char* LOCATION_STARTERS[] = {"rest", "advance", "map_choose", "act_next"};

bool is_location_starter(const Json& event) {
    const Json action = event.value("action", Json());
    const std::string kind = json::string_or(action, "kind");
    return std::any_of(std::begin(LOCATION_STARTERS), std::end(LOCATION_STARTERS),
                       [&](const char* starter) { return kind == starter; });
}

bool is_action(const Json& event) {
    return json::string_or(event, "type") == "action";
}

// Whole reals become integers, so that 3 and 3.0 print alike.
Json whole_as_integers(const Json& value) {
    if (value.is_number_float()) {
        auto whole = json::whole_number(value);
        return whole ? Json(*whole) : value;
    }
    if (value.is_object() || value.is_array()) {
        // Iterating an object visits its values, so keys stay as they are and only the numbers
        // change at any depth: {"a": [2.0, 2.5]} becomes {"a": [2, 2.5]}.
        Json copy = value;
        for (auto& entry : copy) {
            entry = whole_as_integers(entry);
        }
        return copy;
    }
    return value;
}

}  // namespace

RunRecorder::RunRecorder(std::string path, const Json& header, Clock clock, bool write)
    : _path(std::move(path)),
      _header(header),
      _format(RunRecording::format_of(header.is_object() ? header.value("format", Json()) : Json())),
      _clock(std::move(clock)) {
    // `resume` passes false here: a rewrite at this point would replace the file with the header
    // alone before the kept events are in `_events`.
    if (write) {
        // A failed rewrite still records: its lines go to whatever file can be opened.
        (void)rewrite();
    }
}

RunRecorder::~RunRecorder() = default;

std::string RunRecorder::run_id() const {
    return json::string_or(_header, "run_id");
}

StoryRunner* RunRecorder::attached() const {
    // `_runner` is not cleared when the runner is destroyed, so the link has to be asked before
    // the pointer is used. Signal handlers go through this method for the same reason.
    return _runner != nullptr && _runner_link.connected() ? _runner : nullptr;
}

bool RunRecorder::hears(const StoryRunner& runner) const {
    return _recording && attached() == &runner;
}

bool RunRecorder::attach(StoryRunner& runner) {
    if (!_recording || _attached_once || !RunRecording::header_matches(_header, &runner)) {
        return false;
    }
    // Set only after the checks, so a refused call can be repeated. It is never cleared, so one
    // recorder serves one runner for its whole life.
    _attached_once = true;
    _runner = &runner;
    RunActions::hub().applied.connect(
        *this, [this](StoryRunner* from, const Json& action, const RunActionResult&) { on_applied(from, action); });
    // This connection doubles as the sign that the runner lives, so it has to be stored before
    // `watch_scene` below, which asks `attached()`.
    _runner_link = runner.location_started.connect(*this, [this](const LocationDeckData&) { on_location_started(); });
    runner.story_finished.connect(*this, [this] { fix_outcome(); });
    runner.node_started.connect(*this, [this](const ExpeditionNode& node) {
        if (_format >= RunRecording::FIRST_MODE_FORMAT && attached() != nullptr) {
            Json event = RunRecording::node_event(*_runner, node, seconds());
            if (_format < RunRecording::FIRST_ACT_FORMAT) {
                event.erase("act");
            }
            // The node is entered inside an action whose number is not known yet, so the event
            // waits and gets its `n` in `write_pending`.
            _pending.push_back(std::move(event));
        }
    });
    runner.act_begun.connect(*this, [this](int act) {
        StoryRunner* live = attached();
        if (_format >= RunRecording::FIRST_ACT_FORMAT && live != nullptr && live->has_expedition()) {
            const RunState& run = live->run();
            _pending.push_back(RunRecording::act_event(seconds(), act, run.health(), run.sanity(), run.gold()));
        }
    });
    runner.run().run_ended.connect(*this, [this](RunState::Outcome) { on_run_ended(); });
    watch_scene();
    // The act the run already stands in began before anything was connected, so its event is
    // written here. A resumed recording usually has it already, and the check keeps it from
    // appearing twice.
    if (_format >= RunRecording::FIRST_ACT_FORMAT && runner.has_expedition() &&
        !has_act_event(runner.expedition()->act)) {
        const RunState& run = runner.run();
        append(RunRecording::act_event(seconds(), runner.expedition()->act, run.health(), run.sanity(), run.gold()));
    }
    return true;
}

bool RunRecorder::has_act_event(int act) const {
    auto names = [act](const Json& event) {
        return json::string_or(event, "type") == "act" && RunRecording::whole_field(event, "act", 0) == act;
    };
    return std::any_of(_events.begin(), _events.end(), names) || std::any_of(_pending.begin(), _pending.end(), names);
}

void RunRecorder::tick(double seconds) {
    if (seconds > 0.0) {
        _elapsed += seconds;
    }
}

double RunRecorder::seconds() const {
    // A given clock replaces the ticked time altogether; `tick` then still adds to `_elapsed`, but
    // nothing reads it here.
    return _clock ? _clock() : _elapsed;
}

void RunRecorder::on_applied(StoryRunner* runner, const Json& action) {
    if (runner == nullptr || !hears(*runner)) {
        return;
    }
    // The number is raised before anything is written, so the action and its waiting events share
    // it. If the third action raised an unlock, the file gets the action with n 3 and then the
    // unlock with n 3. Setting `_heard` lets later unlocks of the same announcement be written
    // directly.
    ++_n;
    _heard = RunActions::hub().announced;
    append(Json{{"type", "action"}, {"n", _n}, {"seconds", seconds()}, {"action", action}});
    write_pending();
}

void RunRecorder::on_location_started() {
    _location_started = seconds();
    // A new scene: whatever was summarised before is gone, even if the new one took its place in memory.
    _summarised = nullptr;
    watch_scene();
}

void RunRecorder::watch_scene() {
    // The old link goes first, so at most one scene's end is heard, and none when the runner has
    // no scene.
    _scene_link.disconnect();
    StoryRunner* live = attached();
    if (live == nullptr || live->scene() == nullptr) {
        return;
    }
    _scene_link = live->scene()->ended.connect(*this, [this](InvestigationSceneState::Outcome, int) { summarise(); });
}

void RunRecorder::summarise() {
    StoryRunner* live = attached();
    if (live == nullptr || live->scene() == nullptr || live->scene() == _summarised) {
        return;
    }
    // The end of the scene and the end of the run both lead here; remembering the scene keeps the
    // second call from writing another location event. The event carries no `n` and is not held
    // back, so it can stand before the line of the action that ended the scene.
    _summarised = live->scene();
    append(RunRecording::location_event(*live, seconds() - _location_started));
}

void RunRecorder::on_run_ended() {
    summarise();
    fix_outcome();
}

void RunRecorder::fix_outcome() {
    // Keeps the outcome while the runner can still be asked, so that `finish` can write it even
    // after the runner is gone.
    if (StoryRunner* live = attached()) {
        _outcome = RunRecording::outcome_in_format(RunRecording::outcome_of(*live), _format);
    }
}

void RunRecorder::dead_end(const StoryRunner& runner) {
    if (!hears(runner)) {
        return;
    }
    // Written at once, with the number of the last action this recorder has heard and the whole
    // save beside it.
    append(Json{{"type", "dead_end"}, {"n", _n}, {"seconds", seconds()}, {"save", SaveManager::to_save(runner)}});
}

void RunRecorder::unlock(const StoryRunner& runner, const std::string& id) {
    if (!hears(runner) || _format < RunRecording::FIRST_UNLOCK_FORMAT) {
        return;
    }
    hold_or_write(Json{{"type", "unlock"}, {"id", id}});
}

void RunRecorder::tip(const StoryRunner& runner, const std::string& id) {
    if (!hears(runner) || _format < RunRecording::FIRST_TIP_FORMAT) {
        return;
    }
    // `_tips` counts written tips only, so the waiting ones are added; otherwise several tips
    // raised inside one action could pass the limit together.
    auto pending_tips = std::count_if(_pending.begin(), _pending.end(),
                                      [](const Json& event) { return json::string_or(event, "type") == "tip"; });
    if (_tips + pending_tips >= RunRecording::MAX_TIPS) {
        return;
    }
    hold_or_write(Json{{"type", "tip"}, {"seconds", seconds()}, {"id", id}});
}

void RunRecorder::hold_or_write(Json event) {
    const RunActionsHub& hub = RunActions::hub();
    // An announcement for this runner that has not reached `on_applied` yet means the action's
    // line is still to come, so the event waits. With `announced` at 7 and `_heard` at 6 it is
    // held; once `on_applied` has set `_heard` to 7, it is written directly under the current
    // `_n`.
    if (hub.announcing == _runner && _heard != hub.announced) {
        _pending.push_back(std::move(event));
        return;
    }
    event["n"] = _n;
    append(std::move(event));
}

void RunRecorder::write_pending() {
    Json pending = std::move(_pending);
    _pending = Json::array();
    for (Json& event : pending) {
        // Act events stay without a number; `events_through` recognises them by type instead.
        if (json::string_or(event, "type") != "act") {
            event["n"] = _n;
        }
        append(std::move(event));
    }
}

void RunRecorder::append(Json event) {
    if (json::string_or(event, "type") == "tip") {
        ++_tips;
    }
    // Written before the move below empties the event. A failed write is only logged, and the
    // event still joins `_events`, so the finished document has it.
    write_line(event);
    _events.push_back(std::move(event));
}

void RunRecorder::write_line(const Json& value) {
    if (files::append_text(_path, RunRecording::line_of(value)) != WriteError::OK) {
        log::print_error(format(CANT_WRITE, _path));
    }
}

bool RunRecorder::rewrite() {
    std::string text = RunRecording::line_of(_header);
    for (const Json& event : _events) {
        text += RunRecording::line_of(event);
    }
    WriteError written = files::write_whole(_path, text);
    if (written == WriteError::CANT_RENAME) {
        log::print_error(format(CANT_REPLACE, _path));
        return false;
    }
    if (written != WriteError::OK) {
        log::print_error(format(CANT_WRITE, _path));
        return false;
    }
    return true;
}

Json RunRecorder::current_outcome(const Json& given) {
    // The order decides which outcome wins: the one fixed at the end of the run, then what the
    // live runner reports, then the unfinished one with the given keys laid over it. Given
    // {"kind": "quit"}, an unfinished run keeps its season and location and changes only the kind.
    // Without a live runner the given object is used alone.
    if (!_outcome.empty()) {
        return _outcome;
    }
    StoryRunner* live = attached();
    if (live == nullptr) {
        return given.is_object() && !given.empty() ? given : Json{{"kind", RunRecording::UNFINISHED}};
    }
    Json outcome = RunRecording::outcome_in_format(RunRecording::outcome_of(*live), _format);
    if (!outcome.empty()) {
        return outcome;
    }
    outcome = RunRecording::outcome_in_format(RunRecording::unfinished(*live), _format);
    if (given.is_object()) {
        for (const auto& [key, value] : given.items()) {
            outcome[key] = value;
        }
    }
    return outcome;
}

Json RunRecorder::snapshot() {
    if (!_finished.is_null()) {
        return _finished;
    }
    return RunRecording::document(_header, _events, current_outcome(Json::object()));
}

Json RunRecorder::recording() const {
    if (!_finished.is_null()) {
        return _finished;
    }
    return RunRecording::document(_header, _events, Json());
}

Json RunRecorder::finish(const Json& outcome) {
    if (!_finished.is_null()) {
        return _finished;
    }
    if (!_recording) {
        return recording();
    }
    // Waiting events go out first so that the outcome line comes last in the file.
    write_pending();
    // A run without a fixed outcome stops in the middle of a location, which has had no summary
    // yet. A scene already summarised is skipped.
    if (attached() != nullptr && _outcome.empty()) {
        summarise();
    }
    // Has to come before `stop`, which clears the runner that the outcome is read from.
    Json result = current_outcome(outcome);
    write_line(Json{{"type", RunRecording::OUTCOME}, {RunRecording::OUTCOME, result}});
    _finished = RunRecording::document(_header, _events, result);
    stop();
    return _finished;
}

void RunRecorder::close() {
    if (_recording) {
        stop();
    }
}

void RunRecorder::stop() {
    write_pending();
    _recording = false;
    disconnect_all();
    _scene_link = Connection();
    _runner_link = Connection();
    _runner = nullptr;
}

// ---- resuming

Json RunRecorder::upgraded_header(const Json& header, const StoryRunner& runner) {
    const int format = RunRecording::format_of(header.is_object() ? header.value("format", Json()) : Json());
    if (format < RunRecording::FIRST_MODE_FORMAT || format >= RunRecording::FORMAT) {
        return header;
    }
    Json upgraded = header;
    // A story header has the same keys in all formats from `FIRST_MODE_FORMAT` on, so it can go
    // straight to the newest. An Expedition of format 4 or 5 is raised to 6 only: with format 5, a
    // story gets `FORMAT` and an Expedition gets 6.
    if (RunRecording::mode_of(header) != RunRecording::EXPEDITION || format == RunRecording::FIRST_ACT_FORMAT) {
        upgraded["format"] = RunRecording::FORMAT;
    } else if (format == 6) {
        return header;
    } else {
        // An Expedition of formats 4 and 5 gains the boss and the region of format 6.
        const ExpeditionState* state = runner.expedition();
        upgraded["format"] = 6;
        upgraded[RunRecording::BOSS_KEY] = state != nullptr ? state->boss : "";
        upgraded[RunRecording::REGION_KEY] = state != nullptr ? state->region : "";
    }
    return upgraded;
}

Json RunRecorder::events_through(const Json& events, int until) {
    Json kept = Json::array();
    // Once action `until` is passed, events without a number belong to what follows and are
    // dropped, except acts. With `until` 2 and the events action 2, unlock n 2, location, act,
    // action 3, the result keeps action 2, the unlock and the act, and stops at action 3.
    bool passed = until == 0;
    for (const Json& event : events) {
        if (is_action(event)) {
            const int n = RunRecording::whole_field(event, "n", 0);
            if (n > until) {
                break;
            }
            passed = passed || n == until;
            kept.push_back(event);
            continue;
        }
        const bool numbered_within = event.contains("n") && RunRecording::whole_field(event, "n", until + 1) <= until;
        if (!passed || json::string_or(event, "type") == "act" || numbered_within) {
            kept.push_back(event);
        }
    }
    return kept;
}

std::string RunRecorder::canonical_save(const Json& save) {
    Json copy = save;
    if (copy.is_object()) {
        copy.erase("achievements");
    }
    auto again = json::parse(json::print_sorted_compact(whole_as_integers(copy)));
    return again ? json::print_sorted_compact(whole_as_integers(*again)) : "";
}

std::unique_ptr<RunRecorder> RunRecorder::resume(const std::string& path, StoryRunner& runner, const std::string& tag) {
    const std::string current = tag.empty() ? GameVersion::tag() : tag;
    Json recording = RunRecording::read_jsonl(path);
    if (recording.empty() || !recording["outcome"].is_null() || !RunRecording::is_valid_header(recording["header"]) ||
        !RunRecording::header_matches(recording["header"], &runner)) {
        return nullptr;
    }
    Json events = recording["events"];
    // Replaying is asked for only when the whole recording comes from the current build; one that
    // has seen another build is taken up on its header alone.
    if (RunRecording::made_on(recording, current)) {
        const GameData* data = runner.game_data();
        if (data == nullptr) {
            return nullptr;
        }
        const Json actions = RunRecording::actions(recording);
        const int last = actions.empty() ? 0 : RunRecording::whole_field(actions.back(), "n", 0);
        const std::string saved = canonical_save(SaveManager::to_save(runner));
        bool found = false;
        // The file gets each action at once and can be ahead of the save, so the newest state is
        // tried first and then earlier ones. With 10 actions the loop tries 10, 9, 8 and 7; with 2
        // it tries 2, 1 and 0.
        for (int until = last; until >= std::max(last - MAX_ACTIONS_AHEAD, 0); --until) {
            RunReplayResult replayed = RunReplay::replay(recording, *data, until);
            if (replayed.succeeded() && replayed.runner &&
                canonical_save(SaveManager::to_save(*replayed.runner)) == saved) {
                if (until != last) {
                    events = events_through(events, until);
                }
                found = true;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
    }
    const std::string last_tag = RunRecording::last_tag(recording);
    auto recorder = std::make_unique<RunRecorder>(path, upgraded_header(recording["header"], runner), Clock(), false);
    recorder->_events = std::move(events);
    // Replaces the file before anything is appended, which removes the actions beyond the save and
    // a torn last line that the next event would otherwise be glued to.
    if (!recorder->rewrite()) {
        return nullptr;
    }
    // Must precede `attach`, which may append an act event timed by the restored clock.
    recorder->restore_position(runner);
    if (!recorder->attach(runner)) {
        return nullptr;
    }
    if (last_tag != current) {
        recorder->append(Json{{"type", "build"},
                              {"n", recorder->_n},
                              {"seconds", recorder->seconds()},
                              {"from", last_tag},
                              {"to", current}});
    }
    return recorder;
}

void RunRecorder::restore_position(const StoryRunner& runner) {
    double largest = 0.0;
    _tips = 0;
    _n = 0;
    _location_started = 0.0;
    for (const Json& event : _events) {
        auto seconds = event.find("seconds");
        if (seconds != event.end() && seconds->is_number() && std::isfinite(seconds->get<double>())) {
            largest = std::max(largest, seconds->get<double>());
        }
        const std::string type = json::string_or(event, "type");
        if (type == "tip") {
            ++_tips;
        } else if (type == "action") {
            // The last action sets the number and the last location starter sets the start time.
            // With a "map_choose" as n 4 at 30 s and another action as n 5 at 42 s, counting goes
            // on from 5, the clock from 42 and the location's time from 30.
            _n = RunRecording::whole_field(event, "n", 0);
            if (is_location_starter(event)) {
                _location_started = json::number_or(event, "seconds", 0.0);
            }
        }
    }
    _elapsed = largest;
    // A scene that is over has had its location event (or never gets one).
    const InvestigationSceneState* scene = runner.scene();
    _summarised = scene == nullptr || scene->is_ended() || runner.run().is_over() ? scene : nullptr;
}

}  // namespace quennor
