/*
 * Keeps at most one recording in progress per mode, story and expedition, each in its own file,
 * and moves recordings into a queue when a run ends or is found at the start of the program.
 * start() creates the recorder, finish_current() closes a run out, and queue_finished() is the
 * shared last step. at_start() compares the files left on disk with the saves and decides whether
 * each run can go on. may_record() guards the paths that queue finished runs or open recorders,
 * and _held overrides the consent and install id of the settings.
 */
#include "core/playtest/recording_store.h"

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/feedback/feedback_config.h"
#include "core/playtest/recording_config.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/run_recording.h"
#include "core/playtest/run_replay.h"
#include "core/profile/player_profile.h"
#include "core/story/story_runner.h"
#include "platform/files.h"

namespace quennor {

namespace {

std::string outcome_kind(const Json& recording) {
    const Json outcome = recording.value(RunRecording::OUTCOME, Json());
    return json::string_or(outcome, "kind");
}

// An outcome that is present but null counts as none.
bool has_outcome(const Json& recording) {
    return recording.is_object() && recording.contains(RunRecording::OUTCOME) &&
           !recording[RunRecording::OUTCOME].is_null();
}

// A copy with the unfinished outcome the events reach; `start` is where a story stands before any location
// event ({"season", "location"}, or empty).
Json unfinished_from_events(const Json& recording, const Json& start) {
    // Only an outcome that is an object is kept; a missing or null one is worked out below.
    if (recording.value(RunRecording::OUTCOME, Json()).is_object()) {
        return recording;
    }
    Json result = recording;
    const Json events = recording.value("events", Json::array());
    Json outcome = Json{{"kind", RunRecording::UNFINISHED}};
    if (RecordingStore::mode_of_recording(recording) == RunRecording::EXPEDITION) {
        // A node or act event clears what belonged to the place left behind. After node 3,
        // location "x" and then act 1, the outcome has act 1, node -1 and an empty location.
        int node = -1;
        int act = 0;
        std::string location;
        for (const Json& event : events) {
            const std::string type = json::string_or(event, "type");
            if (type == "node") {
                node = RunRecording::whole_field(event, "index", -1);
                location.clear();
            } else if (type == "act") {
                act = RunRecording::whole_field(event, "act", 0);
                node = -1;
                location.clear();
            } else if (type == "location") {
                location = json::string_or(event, "location");
            }
        }
        outcome["season"] = "";
        outcome["location"] = location;
        outcome["node"] = node;
        // Recordings in an earlier format get an outcome without the "act" key.
        if (RunRecording::format_of(recording.value("format", Json())) >= RunRecording::FIRST_ACT_FORMAT) {
            outcome["act"] = act;
        }
    } else {
        // The last location event wins; without one the run still stands at start.
        Json place = start;
        for (const Json& event : events) {
            if (json::string_or(event, "type") == "location") {
                place = event;
            }
        }
        outcome["season"] = json::string_or(place, "season");
        outcome["location"] = json::string_or(place, "location");
    }
    result[RunRecording::OUTCOME] = outcome;
    return result;
}

}  // namespace

// Both queues are built from _folder, and members are initialised in the order of their
// declaration, so _folder has to be declared before them.
RecordingStore::RecordingStore(std::string dir, std::optional<Settings> settings, GameVersion::BuildType build_type)
    : _folder(std::move(dir)),
      _settings(std::move(settings)),
      _build_type(build_type),
      _outbox(std::make_shared<RecordingQueue>(files::join(_folder, OUTBOX))),
      _local(std::make_shared<RecordingQueue>(files::join(_folder, LOCAL), LOCAL_MAX_RECORDINGS, LOCAL_MAX_BYTES,
                                              LOCAL_MAX_AGE_DAYS)) {}

RecordingStore::~RecordingStore() = default;

std::string RecordingStore::current_path(const std::string& mode) const {
    return files::join(_folder, mode == RunRecording::EXPEDITION ? CURRENT_EXPEDITION : CURRENT);
}

bool RecordingStore::may_record() const {
    return _settings && RecordingConsent::may_record(*_settings, _build_type);
}

RecordingQueue& RecordingStore::keeping_queue() const {
    return RecordingConsent::keeps_locally(_build_type) ? *_local : *_outbox;
}

// A null runner counts as a story.
std::string RecordingStore::mode_of_runner(const StoryRunner* runner) {
    return runner != nullptr && runner->has_expedition() ? RunRecording::EXPEDITION : RunRecording::STORY;
}

std::string RecordingStore::mode_of_recording(const Json& recording) {
    const Json header = recording.is_object() ? recording.value("header", Json()) : Json();
    return header.is_object() ? RunRecording::mode_of(header) : RunRecording::STORY;
}

// The previous run of the mode is closed out first because the new recorder uses the same path. A
// run of the other mode has its own file and goes on. Null means that nothing may be recorded.
std::shared_ptr<RunRecorder> RecordingStore::start(const Json& header) {
    if (!may_record()) {
        return nullptr;
    }
    const std::string mode = RunRecording::mode_of(header);
    finish_current(mode);
    auto recorder = std::make_shared<RunRecorder>(current_path(mode), header);
    _live[mode] = recorder;
    return recorder;
}

// Closes out the mode's run, from the live recorder if it is still recording, else from the file
// on disk. The entry leaves _live before anything is queued. In the live case the removal of the
// file is left to queue_finished, which does it only after the queue has taken the recording.
void RecordingStore::finish_current(const std::string& mode) {
    std::shared_ptr<RunRecorder> live;
    if (auto found = _live.find(mode); found != _live.end()) {
        live = found->second;
        _live.erase(found);
    }
    if (live && live->is_recording()) {
        (void)queue_finished(live->finish());
        return;
    }
    const std::string path = current_path(mode);
    if (!files::exists(path)) {
        return;
    }
    Json recording = RunRecording::read_jsonl(path);
    // A file that yields nothing is not queued, but is still deleted below.
    if (!recording.empty()) {
        (void)queue_finished(finished_from_file(recording, path));
    }
    // Deleted even when the queue write failed: the recording is then lost.
    (void)files::remove(path);
}

// Takes the best source for the outcome: one already recorded, then a replay, then the events
// alone. A recording made on another version is not replayed. Without game data, or when the
// replay fails, the events are read with an empty start.
Json RecordingStore::finished_from_file(const Json& recording, const std::string& path) const {
    if (has_outcome(recording)) {
        return recording;
    }
    if (!RunRecording::made_on(recording, GameVersion::tag())) {
        return unfinished_from_file(recording);
    }
    if (data) {
        RunReplayResult replayed = RunReplay::replay(recording, *data);
        if (replayed.succeeded() && replayed.runner) {
            if (auto recorder = RunRecorder::resume(path, *replayed.runner)) {
                return recorder->finish();
            }
            // The file could not be resumed, but the replayed runner still knows where the run
            // stands, so the outcome is put into a copy.
            Json copy = recording;
            copy[RunRecording::OUTCOME] = RunRecording::unfinished(*replayed.runner);
            return copy;
        }
    }
    return unfinished_from_events(recording, Json::object());
}

// A run that ended before its first location event is placed at the first location of the story's
// first season. If the story or its locations cannot be found, start stays empty; an expedition
// does not use it.
Json RecordingStore::unfinished_from_file(const Json& recording) const {
    Json start = Json::object();
    const std::string story_id = json::string_or(recording.value("header", Json()), "story");
    const StoryData* story = data && data->stories ? data->stories->get_story(story_id) : nullptr;
    if (story != nullptr && !story->seasons.empty() && !story->seasons.front().locations.empty()) {
        start = Json{{"season", story->seasons.front().id}, {"location", story->seasons.front().locations.front()}};
    }
    return unfinished_from_events(recording, start);
}

// The recording enters the queue before its file and live recorder are dropped, so a failed write
// loses neither. Returns the path of the queued file, or "" when nothing was queued.
std::string RecordingStore::queue_finished(const Json& recording) {
    if (!may_record()) {
        return "";
    }
    std::string queued = keeping_queue().enqueue(recording);
    if (queued.empty()) {
        return "";
    }
    const std::string id = RecordingQueue::run_id(recording);
    const std::string mode = mode_of_recording(recording);
    const std::string path = current_path(mode);
    // The ids are compared because another run of the same mode may already be using this path;
    // its file and recorder must stay.
    if (files::exists(path) && RecordingQueue::run_id(RunRecording::read_jsonl(path)) == id) {
        (void)files::remove(path);
    }
    if (auto live = _live.find(mode); live != _live.end() && live->second->run_id() == id) {
        _live.erase(live);
    }
    return queued;
}

// Queues a copy of a run that is still going on, and so leaves the current file and the live entry
// alone.
std::string RecordingStore::queue_snapshot(RunRecorder& recorder) {
    if (!may_record()) {
        return "";
    }
    return keeping_queue().enqueue(recorder.snapshot());
}

void RecordingStore::at_start(const std::string& save_path, const std::string& expedition_save_path,
                              std::shared_ptr<const GameData> content) {
    if (!may_record()) {
        return;
    }
    // Stored before the two settle calls, which need it to load the saves and to replay. A null
    // content keeps the data already held.
    if (content) {
        data = std::move(content);
    }
    settle(RunRecording::STORY, save_path, SaveManager::Kind::STORY);
    settle(RunRecording::EXPEDITION, expedition_save_path, SaveManager::Kind::EXPEDITION);
}

// Decides what becomes of a recording left on disk. If the save still holds its run, a copy is
// queued and the file stays for the run to continue; otherwise the recording is closed out. An
// empty file is deleted, and one with an outcome is queued as it stands.
void RecordingStore::settle(const std::string& mode, const std::string& save_path, SaveManager::Kind kind) {
    const std::string path = current_path(mode);
    if (!files::exists(path)) {
        return;
    }
    Json recording = RunRecording::read_jsonl(path);
    if (recording.empty()) {
        (void)files::remove(path);
        return;
    }
    if (has_outcome(recording)) {
        (void)queue_finished(recording);
        (void)files::remove(path);
        return;
    }
    SaveLoadResult save = data ? SaveManager::load_save(save_path, *data, kind) : SaveLoadResult();
    // The file stays as it is, neither queued nor deleted.
    if (save.status == SaveLoadResult::Status::NEWER) {
        return;
    }
    if (save.status == SaveLoadResult::Status::LOADED && save.runner) {
        // A recording from another version is not resumed here; its header has to match the runner
        // of the save instead.
        if (!RunRecording::made_on(recording, GameVersion::tag())) {
            const Json& header = recording["header"];
            if (RunRecording::is_valid_header(header) && RunRecording::header_matches(header, save.runner.get())) {
                // The run goes on being recorded when it is continued.
                (void)keeping_queue().enqueue(unfinished_from_file(recording));
                return;
            }
        } else if (auto recorder = RunRecorder::resume(path, *save.runner)) {
            // The recorder is opened only to take the snapshot and is closed at once;
            // current_recorder() resumes the file when the run is continued.
            Json snapshot = recorder->snapshot();
            recorder->close();
            // An unfinished run keeps its file. Any other outcome goes through queue_finished,
            // which also removes the file once the recording is queued.
            if (outcome_kind(snapshot) == RunRecording::UNFINISHED) {
                (void)keeping_queue().enqueue(snapshot);
            } else {
                (void)queue_finished(snapshot);
            }
            return;
        }
    }
    // Reached when no save was loaded, the header does not match or the file could not be resumed,
    // so no saved run can carry the recording on.
    finish_current(mode);
}

// Resumes the file of the runner's mode and makes the result the live recorder. When resuming
// fails it returns null and leaves the present live entry as it was.
std::shared_ptr<RunRecorder> RecordingStore::current_recorder(StoryRunner* runner) {
    if (!may_record() || runner == nullptr) {
        return nullptr;
    }
    const std::string mode = mode_of_runner(runner);
    const std::string path = current_path(mode);
    if (!files::exists(path)) {
        return nullptr;
    }
    std::shared_ptr<RunRecorder> recorder = RunRecorder::resume(path, *runner);
    if (recorder) {
        _live[mode] = recorder;
    }
    return recorder;
}

Settings RecordingStore::with_held(const Settings& settings) const {
    Settings result = settings;
    if (_held) {
        result.recording_consent = _held->answer;
        result.install_id = _held->install_id;
    }
    return result;
}

// _held is set first because use_settings applies it through with_held. The store's own settings
// stay the base, so only the consent and the install id come from the answer; without settings the
// whole answer is used.
void RecordingStore::hold(const Settings& answered) {
    _held = Held{answered.recording_consent, answered.install_id};
    use_settings(_settings ? *_settings : answered);
}

// _settings keeps the values already put in until the next use_settings call.
void RecordingStore::release() {
    _held.reset();
}

void RecordingStore::use_settings(const Settings& settings) {
    _settings = with_held(settings);
}

// Recorders are closed before their files are deleted, so that none still holds a file being
// removed. The temporary files beside the current ones go too. The local queue is not touched.
void RecordingStore::forget_all() {
    for (auto& [mode, recorder] : _live) {
        recorder->close();
    }
    _live.clear();
    for (const char* name : {CURRENT, CURRENT_EXPEDITION}) {
        const std::string path = files::join(_folder, name);
        (void)files::remove(path);
        (void)files::remove(path + RunRecorder::TEMP_SUFFIX);
    }
    const std::string outbox = _outbox->folder();
    for (const std::string& name : files::list_files(outbox)) {
        (void)files::remove(files::join(outbox, name));
    }
}

// Without settings the install id is empty, and without a profile the achievements and lore are
// empty lists.
Json RecordingStore::header_for(const StoryRunner& runner, const std::optional<Settings>& settings,
                                const std::string& platform, const PlayerProfile* profile) {
    Json header = RunRecording::new_header(runner, settings ? settings->install_id : "",
                                           profile ? profile->achievements() : std::vector<std::string>{},
                                           profile ? profile->lore() : std::vector<std::string>{});
    header["platform"] = platform;
    return header;
}

// An empty result means there is no address to send to, because a configuration, the relay address
// or the endpoint is lacking.
std::string RecordingStore::recording_url(const FeedbackConfig* feedback, const RecordingConfig* recording) {
    if (feedback == nullptr || recording == nullptr || feedback->relay_url().empty() || recording->endpoint().empty()) {
        return "";
    }
    return feedback->url_for(recording->endpoint());
}

}  // namespace quennor
