#pragma once
// A packaged tree of a test's own: the real content schemas, an asset manifest naming the given art and
// sound ids (with the sound files present) and whatever data files the test writes. Issue texts then read
// as they do in the game ("data/enemies/a.json: ...").

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

class ContentRoot {
public:
    ContentRoot(std::initializer_list<const char*> art_ids, std::initializer_list<const char*> sound_ids)
        : _packaged(_dir.path()) {
        auto schemas = std::filesystem::path(source_root()) / "data/schemas";
        std::filesystem::create_directories(_dir.path() / "data/schemas");
        for (const auto& entry : std::filesystem::directory_iterator(schemas)) {
            std::filesystem::copy_file(entry.path(), _dir.path() / "data/schemas" / entry.path().filename());
        }
        Json manifest = {{"assets", Json::object()}, {"sounds", Json::object()}};
        for (const char* id : art_ids) {
            manifest["assets"][id] = {{"path", std::string("assets/art/") + id + ".png"}};
        }
        for (const char* id : sound_ids) {
            manifest["sounds"][id] = {{"file", std::string(id) + ".ogg"}, {"bus", "ambience"}, {"loop", true}};
            _dir.write(std::string("assets/audio_local/ship/") + id + ".ogg", "ogg");
        }
        _dir.write("assets/manifest.json", manifest.dump());
    }

    // Writes a packaged file and returns its packaged path ("pkg://data/...").
    std::string write(std::string_view relative, std::string_view contents) const {
        _dir.write(relative, contents);
        return files::packaged(relative);
    }
    // Copies a committed fixture tree into the packaged tree under `relative`.
    void copy_fixture(std::string_view fixture_tree, std::string_view relative) const {
        auto target = _dir.path() / relative;
        std::filesystem::create_directories(target);
        std::filesystem::copy(fixture(fixture_tree), target, std::filesystem::copy_options::recursive);
    }

private:
    TempDir _dir;
    PackagedRoot _packaged;
};

// Each issue's describe() text, errors and warnings alike, in order.
inline std::vector<std::string> described(const Issues& issues) {
    std::vector<std::string> lines;
    for (const auto& issue : issues) {
        lines.push_back((issue.is_error() ? "E " : "W ") + issue.describe());
    }
    return lines;
}

}  // namespace quennor::testing
