#pragma once
// The ambience sound of four screens: the start screen, the journal, fights and the rest page.

#include <memory>
#include <string>

#include "core/data/validation_issue.h"

namespace quennor {

class SoundManifest;

class AudioData {
public:
    static constexpr const char* PATH = "data/audio.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/audio.schema.json";
    static constexpr const char* KEYS[] = {"start_screen", "journal", "combat", "rest"};

    // `sounds` null means no sound check (the audio player reads the file again for itself). `strict` is
    // accepted for callers that pass it and changes nothing.
    [[nodiscard]] static std::shared_ptr<const AudioData> load_from_file(const std::string& path, Issues& issues,
                                                                         const SoundManifest* sounds = nullptr,
                                                                         bool strict = false);

    [[nodiscard]] const std::string& start_screen() const { return _start_screen; }
    [[nodiscard]] const std::string& journal() const { return _journal; }
    [[nodiscard]] const std::string& combat() const { return _combat; }
    [[nodiscard]] const std::string& rest() const { return _rest; }

private:
    std::string _start_screen;
    std::string _journal;
    std::string _combat;
    std::string _rest;
};

}  // namespace quennor
