/*
 * Answers which version, build and build type the game is, and formats them for display, tags and
 * files. The version file is read afresh on each request, and the values compiled in stand in when
 * it can't be used. The version and build shown together come from one read, so they are either
 * both from the file or both compiled in.
 */
#include "core/version/game_version.h"

#include <nlohmann/json.hpp>

#include "core/update/update_store.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/metadata.h"
#include "platform/os.h"

#ifndef QUENNOR_CONFIG_VERSION
#define QUENNOR_CONFIG_VERSION "0.0.0"
#endif
#ifndef QUENNOR_CONFIG_BUILD
#define QUENNOR_CONFIG_BUILD 0
#endif

namespace quennor {

std::string GameVersion::configured_version() {
    return QUENNOR_CONFIG_VERSION;
}

std::int64_t GameVersion::configured_build() {
    return QUENNOR_CONFIG_BUILD;
}

// Accepts the record whole or not at all: a valid version beside an unusable build is dropped too,
// and the callers then fall back for both.
std::optional<GameVersion::VersionRecord> GameVersion::read_file(const std::string& path) {
    auto text = files::read_text(path);
    if (!text) {
        return std::nullopt;
    }
    auto document = json::parse(*text);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    auto version = document->find("version");
    auto build = document->find("build");
    if (version == document->end() || !version->is_string() || build == document->end()) {
        return std::nullopt;
    }
    auto whole = json::whole_number(*build);
    if (!whole) {
        return std::nullopt;
    }
    return VersionRecord{version->get<std::string>(), *whole};
}

std::string GameVersion::semver() {
    auto record = read_file(VERSION_PATH);
    return record ? record->version : configured_version();
}

std::int64_t GameVersion::build() {
    auto record = read_file(VERSION_PATH);
    return record ? record->build : configured_build();
}

std::int64_t GameVersion::base_build() {
    // The stored number is preferred because build() reports the version file as it reads now,
    // while this one was recorded before any update pack was loaded.
    if (auto stored = metadata::get_int(UpdateStore::BASE_BUILD_META)) {
        return *stored;
    }
    return build();
}

std::string GameVersion::display() {
    auto record = read_file(VERSION_PATH);
    return record ? display_of(record->version, record->build) : display_of(configured_version(), configured_build());
}

std::string GameVersion::display_of(std::string_view version, std::int64_t build) {
    return format("%s (build %d)", version, build);
}

std::string GameVersion::tag() {
    auto record = read_file(VERSION_PATH);
    return record ? tag_of(record->version, record->build) : tag_of(configured_version(), configured_build());
}

std::string GameVersion::tag_of(std::string_view version, std::int64_t build) {
    return format("%s+%d", version, build);
}

GameVersion::BuildType GameVersion::build_type() {
    return build_type_for(os::has_feature("editor"), os::has_feature("template"), os::has_feature("playtest"));
}

GameVersion::BuildType GameVersion::build_type_for(bool editor, bool template_build, bool playtest) {
    // Tested first, so the playtest tag wins even when the editor tag is set or the template tag
    // is absent.
    if (playtest) {
        return BuildType::PLAYTEST;
    }
    if (editor || !template_build) {
        return BuildType::DEVELOPMENT;
    }
    return BuildType::RELEASE;
}

std::string GameVersion::build_type_name(BuildType type) {
    switch (type) {
        case BuildType::DEVELOPMENT:
            return "development";
        case BuildType::PLAYTEST:
            return "playtest";
        case BuildType::RELEASE:
            return "release";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "development";
}

// Writes the two keys read_file looks for, with the build as a number, indented by two spaces and
// ending in a newline.
std::string GameVersion::file_text_of(std::string_view version, std::int64_t build) {
    Json document = Json::object();
    document["version"] = std::string(version);
    document["build"] = build;
    return document.dump(2) + "\n";
}

std::string GameVersion::windows_version_of(std::string_view version, std::int64_t build) {
    return format("%s.%d", version, build);
}

}  // namespace quennor
