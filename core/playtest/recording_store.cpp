#include "core/playtest/recording_store.h"

#include "core/feedback/feedback_config.h"
#include "core/playtest/recording_config.h"
#include "core/playtest/recording_consent.h"
#include "core/story/story_runner.h"

namespace quennor {

RecordingStore::RecordingStore(std::string folder, const Settings& settings, GameVersion::BuildType build_type)
    : _folder(std::move(folder)), _settings(settings), _build_type(build_type) {}

std::string RecordingStore::queue() const {
    return _folder + "/" + OUTBOX;
}

bool RecordingStore::may_record() const {
    return RecordingConsent::may_record(_settings, _build_type);
}

std::unique_ptr<RunRecorder> RecordingStore::start(const Json& /*header*/) {
    return nullptr;
}

std::unique_ptr<RunRecorder> RecordingStore::current_recorder(const StoryRunner& /*runner*/) {
    return nullptr;
}

std::string RecordingStore::queue_finished(const Json& /*recording*/) {
    return "";
}

void RecordingStore::at_start(const std::string& /*story_save_path*/, const std::string& /*expedition_save_path*/,
                              const GameData& /*content*/) {}

Settings RecordingStore::with_held(const Settings& settings) const {
    Settings result = settings;
    if (_held) {
        result.recording_consent = _held->answer;
        result.install_id = _held->install_id;
    }
    return result;
}

void RecordingStore::hold(const Settings& settings) {
    _held = Held{settings.recording_consent, settings.install_id};
    _settings = with_held(_settings);
}

void RecordingStore::release() {
    _held.reset();
}

void RecordingStore::use_settings(const Settings& settings) {
    _settings = with_held(settings);
}

void RecordingStore::forget_all() {}

RecordingStore::Mode RecordingStore::mode_of_runner(const StoryRunner& runner) {
    return runner.has_expedition() ? Mode::EXPEDITION : Mode::STORY;
}

std::string RecordingStore::recording_url(const FeedbackConfig* feedback, const RecordingConfig* recording) {
    if (feedback == nullptr || recording == nullptr || feedback->relay_url().empty() || recording->endpoint().empty()) {
        return "";
    }
    return feedback->url_for(recording->endpoint());
}

}  // namespace quennor
