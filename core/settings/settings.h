#pragma once
// The player's choices that outlive a start of the game, kept in settings.json in the user data folder.
// Short-lived: each user loads them afresh, changes a field and saves at once. A damaged file costs only its
// damaged values (each falls back to its default) and is never moved aside; a file from a newer version is
// read but never written over.

#include <array>
#include <string>

#include "core/playtest/recording_consent.h"
#include "platform/json.h"
#include "platform/write_error.h"

namespace quennor {

class Settings {
public:
    static constexpr const char* DEFAULT_PATH = "user://settings.json";
    static constexpr int VERSION = 1;
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr std::array<const char*, 4> VOLUMES{"volume_music", "volume_ambience", "volume_effects",
                                                        "volume_interface"};

    bool content_warning_seen = false;
    double volume_music = 0.8;
    double volume_ambience = 0.8;
    double volume_effects = 1.0;
    double volume_interface = 0.7;
    bool reduced_motion = false;
    bool check_updates = true;
    bool show_tips = true;
    std::string recording_consent = RecordingConsent::UNASKED;
    std::string install_id;
    bool local_recording = false;

    // Never fails: a missing or unreadable file gives the defaults and stays as it is.
    [[nodiscard]] static Settings load_from(const std::string& path = DEFAULT_PATH);
    // UNAVAILABLE for settings read from a newer file, else the atomic write's answer. Values go out as held.
    [[nodiscard]] WriteError save(const std::string& path = DEFAULT_PATH) const;
    // "version" and the eleven fields under their own names.
    [[nodiscard]] Json to_document() const;

private:
    bool _newer = false;
};

}  // namespace quennor
