#pragma once
// The playtest recording store: whether this build and these settings allow recording, the consent answer
// held in memory after a failed save, and the folders of the recordings in progress and of the outbox.
// Writing recordings (the recorder, the outbox, settling the files a process left) is the recording work's;
// until it exists the store starts no recorder, queues nothing and settles nothing, so no run is recorded.

#include <memory>
#include <optional>
#include <string>

#include "core/playtest/recording_control.h"
#include "core/settings/settings.h"
#include "core/version/game_version.h"
#include "platform/json.h"

namespace quennor {

class FeedbackConfig;
class GameData;
class PlayerProfile;
class RecordingConfig;
class StoryRunner;

// One recording in progress. The store makes them; none is made yet, so this is what main talks to.
class RunRecorder {
public:
    virtual ~RunRecorder() = default;
    [[nodiscard]] virtual bool is_recording() const = 0;
    virtual void tick(double seconds) = 0;
    [[nodiscard]] virtual bool attach(StoryRunner& runner) = 0;
    virtual void close() = 0;
    // Writes the outcome, stops, and gives the finished recording.
    [[nodiscard]] virtual Json finish() = 0;
    [[nodiscard]] virtual int action_count() const = 0;
    virtual void dead_end(const StoryRunner& runner) = 0;
    virtual void unlock(const StoryRunner& runner, const std::string& id) = 0;
    virtual void tip(const StoryRunner& runner, const std::string& id) = 0;
};

class RecordingStore : public RecordingControl {
public:
    enum class Mode { STORY, EXPEDITION };

    // Printed when a changed recording answer could not be written to the settings file.
    static constexpr const char* UNSAVED_LINE =
        "playtest: the recording answer couldn't be saved; it holds for this run only";
    // The recordings folder of the user data directory.
    static constexpr const char* DEFAULT_DIR = "user://recordings";
    // Development builds keep finished recordings here, never sent.
    static constexpr const char* LOCAL_DIR = "user://recordings/local";
    // Finished recordings waiting to be sent.
    static constexpr const char* OUTBOX = "outbox";

    RecordingStore(std::string folder, const Settings& settings, GameVersion::BuildType build_type);

    // The content, used to settle recordings.
    std::shared_ptr<const GameData> data;
    [[nodiscard]] const Settings& settings() const { return _settings; }
    [[nodiscard]] GameVersion::BuildType build_type() const { return _build_type; }
    [[nodiscard]] const std::string& folder() const { return _folder; }
    // The outbox folder of finished recordings.
    [[nodiscard]] std::string queue() const;

    [[nodiscard]] bool may_record() const;
    // The next recorder for the header; none while it may not record, and none yet at all.
    [[nodiscard]] virtual std::unique_ptr<RunRecorder> start(const Json& header);
    [[nodiscard]] virtual std::unique_ptr<RunRecorder> current_recorder(const StoryRunner& runner);
    // The queued path; empty when nothing was queued.
    [[nodiscard]] virtual std::string queue_finished(const Json& recording);
    virtual void at_start(const std::string& story_save_path, const std::string& expedition_save_path,
                          const GameData& content);

    // RecordingControl.
    [[nodiscard]] Settings with_held(const Settings& settings) const override;
    void hold(const Settings& settings) override;
    void release() override;
    void use_settings(const Settings& settings) override;
    void forget_all() override;

    [[nodiscard]] static Mode mode_of_runner(const StoryRunner& runner);
    // The relay address less a closing slash followed by the recording endpoint; empty when either is missing.
    [[nodiscard]] static std::string recording_url(const FeedbackConfig* feedback, const RecordingConfig* recording);

private:
    struct Held {
        std::string answer;
        std::string install_id;
    };
    std::string _folder;
    Settings _settings;
    GameVersion::BuildType _build_type;
    std::optional<Held> _held;
};

}  // namespace quennor
