#pragma once
// Which build of the game is running: version text and build number from the version file (an update pack
// may bring its own), the base game's build, their display forms, and the build type that decides which
// services a build offers. Stateless: the version file is read on every call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quennor {

class GameVersion {
public:
    enum class BuildType { DEVELOPMENT, PLAYTEST, RELEASE };

    static constexpr const char* VERSION_PATH = "pkg://data/version.json";
    static constexpr const char* VERSION_SETTING = "application/config/version";
    static constexpr const char* BUILD_SETTING = "application/config/build";

    struct VersionRecord {
        std::string version;
        std::int64_t build = 0;
    };

    GameVersion() = delete;

    [[nodiscard]] static std::string semver();
    [[nodiscard]] static std::int64_t build();
    // The installed base game's build, stored at start-up before any update pack loads; else build().
    [[nodiscard]] static std::int64_t base_build();
    // The file's values, or nullopt when it does not count (missing, malformed, wrong kinds, fractional build).
    [[nodiscard]] static std::optional<VersionRecord> read_file(const std::string& path);

    [[nodiscard]] static std::string display();
    [[nodiscard]] static std::string display_of(std::string_view version, std::int64_t build);
    [[nodiscard]] static std::string tag();
    [[nodiscard]] static std::string tag_of(std::string_view version, std::int64_t build);

    [[nodiscard]] static BuildType build_type();
    [[nodiscard]] static BuildType build_type_for(bool editor, bool template_build, bool playtest);
    // "development", "playtest", "release".
    [[nodiscard]] static std::string build_type_name(BuildType type);

    // For the packaging step.
    [[nodiscard]] static std::string file_text_of(std::string_view version, std::int64_t build);
    [[nodiscard]] static std::string windows_version_of(std::string_view version, std::int64_t build);

    // The configured values used when the version file does not count.
    [[nodiscard]] static std::string configured_version();
    [[nodiscard]] static std::int64_t configured_build();
};

}  // namespace quennor
