#pragma once
// The playtest recording store owns the recordings folder of the user data directory. It decides whether a
// run may be recorded (the consent rules applied to the settings it holds), starts one recorder per mode for
// a new run and resumes the recorder of a continued run, settles at start the recordings an earlier process
// left behind by comparing them with the run saves, queues finished recordings, holds a consent answer whose
// save failed, and deletes everything when the player withdraws consent. Playtest builds keep their queue in
// `outbox`, which the recording sender uploads; development builds keep theirs in `local`, never sent.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/playtest/recording_control.h"
#include "core/playtest/recording_queue.h"
#include "core/playtest/run_recorder.h"
#include "core/save/save_manager.h"
#include "core/settings/settings.h"
#include "core/version/game_version.h"
#include "platform/json.h"

namespace quennor {

class FeedbackConfig;
class GameData;
class PlayerProfile;
class RecordingConfig;
class StoryRunner;

class RecordingStore : public RecordingControl {
public:
    // Printed when a changed recording answer could not be written to the settings file.
    static constexpr const char* UNSAVED_LINE =
        "playtest: the recording answer couldn't be saved; it holds for this run only";
    // The recordings folder of the user data directory.
    static constexpr const char* DEFAULT_DIR = "user://recordings";
    // The recording of the story run in progress, and of the Expedition run in progress.
    static constexpr const char* CURRENT = "current.jsonl";
    static constexpr const char* CURRENT_EXPEDITION = "current_expedition.jsonl";
    // Finished recordings waiting to be sent.
    static constexpr const char* OUTBOX = "outbox";
    // Development builds keep finished recordings here, never sent.
    static constexpr const char* LOCAL = "local";
    static constexpr const char* LOCAL_DIR = "user://recordings/local";
    static constexpr int LOCAL_MAX_RECORDINGS = 1000;
    static constexpr std::int64_t LOCAL_MAX_BYTES = 1'000'000'000;
    static constexpr int LOCAL_MAX_AGE_DAYS = 3650;

    // Writes nothing.
    explicit RecordingStore(std::string dir = DEFAULT_DIR, std::optional<Settings> settings = std::nullopt,
                            GameVersion::BuildType build_type = GameVersion::build_type());
    ~RecordingStore() override;

    // The content that leftovers are replayed on.
    std::shared_ptr<const GameData> data;

    [[nodiscard]] const std::optional<Settings>& settings() const { return _settings; }
    [[nodiscard]] GameVersion::BuildType build_type() const { return _build_type; }
    [[nodiscard]] const std::string& folder() const { return _folder; }
    // The file of the mode's run in progress ("story" or "expedition").
    [[nodiscard]] std::string current_path(const std::string& mode = "story") const;
    // The outbox, which the recording sender drains.
    [[nodiscard]] std::shared_ptr<ReportQueue> queue() const { return _outbox; }
    [[nodiscard]] std::shared_ptr<RecordingQueue> local_queue() const { return _local; }

    [[nodiscard]] bool may_record() const;
    // The mode's old recording is finished and queued first; the caller attaches the new recorder.
    [[nodiscard]] std::shared_ptr<RunRecorder> start(const Json& header);
    // The continued run's recorder, when its mode's file resumes onto it.
    [[nodiscard]] std::shared_ptr<RunRecorder> current_recorder(StoryRunner* runner);
    // The queued path; empty when nothing was queued. The mode's current file of the same run goes.
    [[nodiscard]] std::string queue_finished(const Json& recording);
    // Queues the recorder's snapshot, its file kept; the queued path or "".
    [[nodiscard]] std::string queue_snapshot(RunRecorder& recorder);
    // Settles the files an earlier process left, against the two run saves; `content` is kept when given.
    void at_start(const std::string& save_path, const std::string& expedition_save_path,
                  std::shared_ptr<const GameData> content = nullptr);

    // RecordingControl.
    [[nodiscard]] Settings with_held(const Settings& settings) const override;
    void hold(const Settings& settings) override;
    void release() override;
    void use_settings(const Settings& settings) override;
    // Closes every recorder and deletes the recordings in progress and the outbox; `local` stays.
    void forget_all() override;
    [[nodiscard]] bool is_holding() const { return _held.has_value(); }

    // "expedition" for a runner with an Expedition, else "story" (also without a runner).
    [[nodiscard]] static std::string mode_of_runner(const StoryRunner* runner);
    // The header's mode; "story" without a header object.
    [[nodiscard]] static std::string mode_of_recording(const Json& recording);
    // A new run's header: the settings' install id and the profile's achievement and lore ids.
    [[nodiscard]] static Json header_for(const StoryRunner& runner, const std::optional<Settings>& settings,
                                         const std::string& platform, const PlayerProfile* profile);
    // The relay address less a closing slash followed by the recording endpoint; empty when either is missing.
    [[nodiscard]] static std::string recording_url(const FeedbackConfig* feedback, const RecordingConfig* recording);

private:
    struct Held {
        std::string answer;
        std::string install_id;
    };
    [[nodiscard]] RecordingQueue& keeping_queue() const;
    void finish_current(const std::string& mode);
    [[nodiscard]] Json finished_from_file(const Json& recording, const std::string& path) const;
    [[nodiscard]] Json unfinished_from_file(const Json& recording) const;
    void settle(const std::string& mode, const std::string& save_path, SaveManager::Kind kind);

    std::string _folder;
    std::optional<Settings> _settings;
    GameVersion::BuildType _build_type;
    std::shared_ptr<RecordingQueue> _outbox;
    std::shared_ptr<RecordingQueue> _local;
    std::map<std::string, std::shared_ptr<RunRecorder>> _live;
    std::optional<Held> _held;
};

}  // namespace quennor
