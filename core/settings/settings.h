#pragma once
// The player's choices that outlive a start of the game, kept in settings.json in the user data folder.
// Short-lived: each user loads them afresh, changes a field and saves at once. A file with damaged values
// costs only those values (each falls back to its default); one that isn't a JSON object at all (cut short,
// garbled) is moved aside before the defaults replace it; a file from a newer version, or one that can't be
// read, is never written over.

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
    // The line of a damaged file moved aside (its new path), and of one that can't be read (path, reason).
    static constexpr const char* SET_ASIDE_LINE = "The settings couldn't be read; the file was kept as %s";
    static constexpr const char* UNREADABLE_LINE = "The settings at %s can't be read (%s); the file is left as it is";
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

    // Never fails: a missing file gives the defaults; so does one that can't be read (it stays as it is), or
    // that isn't a JSON object (moved aside, SET_ASIDE_LINE names where).
    [[nodiscard]] static Settings load_from(const std::string& path = DEFAULT_PATH);
    // UNAVAILABLE for settings read from a newer file, CANT_READ for a file that couldn't be read,
    // CANT_SET_ASIDE for a damaged one that couldn't be moved aside; else the atomic write's answer. Values go
    // out as held.
    [[nodiscard]] WriteError save(const std::string& path = DEFAULT_PATH) const;
    // "version" and the eleven fields under their own names.
    [[nodiscard]] Json to_document() const;

private:
    WriteError _refusal = WriteError::OK;
};

}  // namespace quennor
