/*
 * Decides from the settings and the build type whether a run may be recorded, and changes the
 * consent fields of the Settings object it is given. may_record demands a valid install id in
 * every build type, so agree, record_locally and repair_install_id each make one where it is
 * lacking.
 */
#include "core/playtest/recording_consent.h"

#include <algorithm>

#include "core/settings/settings.h"
#include "platform/crypto.h"
#include "platform/log.h"

namespace quennor {

bool RecordingConsent::is_answer(std::string_view text) {
    return std::any_of(ANSWERS.begin(), ANSWERS.end(), [&](const char* answer) { return text == answer; });
}

bool RecordingConsent::is_install_id(std::string_view text) {
    return text.size() == INSTALL_ID_LENGTH && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool RecordingConsent::applies(GameVersion::BuildType build_type) {
    return build_type == GameVersion::BuildType::PLAYTEST;
}

bool RecordingConsent::keeps_locally(GameVersion::BuildType build_type) {
    return build_type == GameVersion::BuildType::DEVELOPMENT;
}

bool RecordingConsent::must_ask(const Settings& settings, GameVersion::BuildType build_type) {
    return applies(build_type) && settings.recording_consent == UNASKED;
}

// The id is tested before the build type, so even an "agreed" answer records nothing without a
// valid one. In a development build the switch alone then decides and the answer is not looked at.
bool RecordingConsent::may_record(const Settings& settings, GameVersion::BuildType build_type) {
    if (!is_install_id(settings.install_id)) {
        return false;
    }
    if (keeps_locally(build_type)) {
        return settings.local_recording;
    }
    return applies(build_type) && settings.recording_consent == AGREED;
}

bool RecordingConsent::needs_install_id(const Settings& settings) {
    return settings.recording_consent == AGREED && !is_install_id(settings.install_id);
}

// When the random source fails, the id becomes empty and needs_install_id stays true, so a later
// call tries again.
bool RecordingConsent::repair_install_id(Settings& settings) {
    if (!needs_install_id(settings)) {
        return false;
    }
    settings.install_id = new_install_id();
    return true;
}

void RecordingConsent::agree(Settings& settings) {
    settings.recording_consent = AGREED;
    ensure_install_id(settings);
}

void RecordingConsent::decline(Settings& settings) {
    settings.recording_consent = DECLINED;
}

void RecordingConsent::record_locally(Settings& settings, bool on) {
    settings.local_recording = on;
    if (on) {
        ensure_install_id(settings);
    }
}

std::string RecordingConsent::new_install_id() {
    auto bytes = crypto::random_bytes(INSTALL_ID_BYTES);
    if (!bytes) {
        log::error("RecordingConsent", "no install id could be made");
        return {};
    }
    // Two digits for each of the 16 bytes give the 32 characters that is_install_id expects.
    return crypto::to_hex(*bytes);
}

// A valid id is kept, so agreeing again or switching local recording off and on does not change
// it.
void RecordingConsent::ensure_install_id(Settings& settings) {
    if (!is_install_id(settings.install_id)) {
        settings.install_id = new_install_id();
    }
}

}  // namespace quennor
