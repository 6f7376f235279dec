#pragma once
// The sound half of the asset manifest: which sound ids exist, their files, bus and loop flag. An entry
// with any problem is reported and dropped, so every data file naming it then gets the unknown-sound error.
// A sound id the manifest lacks is an error; a missing sound file only a warning (it plays silence).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class SoundManifest {
public:
    static constexpr const char* PATH = "assets/manifest.json";
    static constexpr const char* SHIP_DIRECTORY = "assets/audio_local/ship/";
    static constexpr const char* FIELDS[] = {"file", "files", "bus", "loop", "placeholder"};
    static constexpr const char* BUSES[] = {"music", "ambience", "effects", "interface"};
    static constexpr const char* ID_PATTERN = "^(amb|sfx|sting)_[a-z0-9_]+$";
    static constexpr const char* FILE_PATTERN = "^[a-z0-9_]+\\.ogg$";

    static constexpr const char* BAD_ID = "id must be lowercase and start with amb_, sfx_ or sting_";
    static constexpr const char* EXPECTED_OBJECT = "expected an object";
    static constexpr const char* UNKNOWN_FIELD = "unknown field \"%s\"";
    static constexpr const char* FILE_OR_FILES = "needs exactly one of \"file\" and \"files\"";
    static constexpr const char* EXPECTED_STRING = "expected a string";
    static constexpr const char* EXPECTED_FILE_LIST = "expected a non-empty array of file names";
    static constexpr const char* BAD_FILE_NAME = "file \"%s\" must be a lowercase .ogg name";
    static constexpr const char* BAD_BUS = "must be one of %s";
    static constexpr const char* EXPECTED_BOOLEAN = "expected true or false";
    static constexpr const char* NOT_A_SOUND = "\"%s\" is not a sound in %s";
    static constexpr const char* MISSING_FILES = "\"%s\": missing %s";

    // Reading problems go to `issues` when given, else they are dropped.
    explicit SoundManifest(const std::string& path = files::packaged(PATH), Issues* issues = nullptr);

    [[nodiscard]] const std::string& path() const { return _path; }
    // The packaged sound folder, prefix included.
    [[nodiscard]] const std::string& sound_directory() const { return _contents->sound_directory; }
    [[nodiscard]] bool has_sound(const std::string& id) const;
    [[nodiscard]] std::string bus(const std::string& id) const;
    // The sound directory joined with the entry's "file", or each of its "files" in order.
    [[nodiscard]] std::vector<std::string> file_paths(const std::string& id) const;
    [[nodiscard]] bool is_loop(const std::string& id) const;
    // Nothing for a value that is no string; an error for an id not kept; a warning naming the absent files.
    [[nodiscard]] std::optional<ValidationIssue> check(const Json& id, const std::string& file, const std::string& card,
                                                       const std::string& path) const;

private:
    struct Sound {
        std::vector<std::string> files;
        std::string bus;
        bool loop = false;
    };

    // What the file says; every manifest made from one file during a load shares one reading of it.
    struct Contents {
        std::string sound_directory;  // with the packaged prefix
        std::map<std::string, Sound> sounds;
        Issues issues;  // the reading problems
    };

    [[nodiscard]] static Contents read(const std::string& path);
    static void check_entry(const std::string& path, const std::string& id, const Json& entry, Contents& contents);

    std::string _path;
    std::shared_ptr<const Contents> _contents;
};

}  // namespace quennor
