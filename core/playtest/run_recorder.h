#pragma once
// Writes the recording of one run into one file while it is attached to the live runner. It hears every
// successful action on the actions hub, the runner's and the run's signals about locations, nodes, acts and
// the end, and the main scene's word about dead ends, unlocks and tip notes; it keeps the run clock that
// times the events, and ends with an outcome line. Every event is appended the moment it is recorded, so a
// crash loses at most the line being written; `resume` picks a recording up again onto a continued run only
// when replaying it leads exactly to the saved state.
//
// An action's consequences (node and act events, unlocks and tips raised inside it) are announced before
// the hub's announcement of the action reaches this recorder: they wait as pending events and are written
// right after the action's line, numbered with it.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>  // the recorder holds documents by value
#include <string>

#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class InvestigationSceneState;
class StoryRunner;

class RunRecorder : public ConnectionOwner {
public:
    // Earlier versions rewrote the file through the path with this suffix; now each write has a temporary
    // file of its own (files::write_whole). Forgetting the recordings removes such a leftover too.
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    // How many actions a recording may be ahead of the save it is resumed onto.
    static constexpr int MAX_ACTIONS_AHEAD = 3;
    static constexpr const char* CANT_WRITE = "RunRecorder: can't write %s";
    static constexpr const char* CANT_REPLACE = "RunRecorder: can't replace %s";

    // The run clock in seconds; without one the clock is the ticked time.
    using Clock = std::function<double()>;

    // Copies the header; with `write`, makes the file's folder and rewrites the file to hold the header alone.
    RunRecorder(std::string path, const Json& header, Clock clock = {}, bool write = true);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // False when not recording, already attached, or the header belongs to another run.
    [[nodiscard]] bool attach(StoryRunner& runner);
    // Positive seconds only.
    void tick(double seconds);
    [[nodiscard]] double seconds() const;
    [[nodiscard]] int action_count() const { return _n; }
    [[nodiscard]] bool is_recording() const { return _recording; }

    // Side events from the main scene, ignored unless recording and `runner` is the attached one.
    void dead_end(const StoryRunner& runner);
    void unlock(const StoryRunner& runner, const std::string& id);
    void tip(const StoryRunner& runner, const std::string& id);

    // The document with the current outcome (the finished document once finished); writes nothing.
    [[nodiscard]] Json snapshot();
    // The document with a null outcome (the finished document once finished); writes nothing.
    [[nodiscard]] Json recording() const;
    // Writes the pending events and the outcome line, stops, and gives the finished document; `outcome`'s keys
    // are laid over the unfinished outcome of a run that has none. After close: the recording, nothing written.
    [[nodiscard]] Json finish(const Json& outcome = Json::object());
    // Stops without an outcome line.
    void close();

    [[nodiscard]] const std::string& path() const { return _path; }
    [[nodiscard]] const Json& header() const { return _header; }
    [[nodiscard]] std::string run_id() const;

    // A recorder on the file, attached to the continued run; null when the file holds no open recording of
    // that run, when a recording made on `tag` (this build's when empty) does not lead to the run's save within
    // MAX_ACTIONS_AHEAD actions, or when the rewrite fails.
    [[nodiscard]] static std::unique_ptr<RunRecorder> resume(const std::string& path, StoryRunner& runner,
                                                             const std::string& tag = "");
    [[nodiscard]] static Json upgraded_header(const Json& header, const StoryRunner& runner);
    // The events of a recording through action `until` (see resume).
    [[nodiscard]] static Json events_through(const Json& events, int until);
    // The save document without "achievements", printed sorted at full precision; equal texts, equal saves.
    [[nodiscard]] static std::string canonical_save(const Json& save);

private:
    // The attached runner while it lives; null once it is gone or was never attached.
    [[nodiscard]] StoryRunner* attached() const;
    [[nodiscard]] bool hears(const StoryRunner& runner) const;
    void on_applied(StoryRunner* runner, const Json& action);
    void on_location_started();
    void on_run_ended();
    void fix_outcome();
    void watch_scene();
    void summarise();
    void hold_or_write(Json event);
    void write_pending();
    void append(Json event);
    void write_line(const Json& value);
    [[nodiscard]] bool rewrite();
    [[nodiscard]] Json current_outcome(const Json& given);
    void stop();
    void restore_position(const StoryRunner& runner);
    [[nodiscard]] bool has_act_event(int act) const;

    std::string _path;
    Json _header;
    int _format = 0;
    Json _events = Json::array();
    Clock _clock;
    double _elapsed = 0.0;
    int _n = 0;
    StoryRunner* _runner = nullptr;
    // Ends when the runner goes: its signals disconnect everything on destruction.
    Connection _runner_link;
    double _location_started = 0.0;
    const InvestigationSceneState* _summarised = nullptr;
    Connection _scene_link;
    Json _outcome = Json::object();
    bool _recording = true;
    bool _attached_once = false;
    Json _finished;
    int _heard = -1;
    Json _pending = Json::array();
    int _tips = 0;
};

}  // namespace quennor
