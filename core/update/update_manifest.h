#pragma once
// The update server's signed manifest, format 1: per channel, the newest content pack for each platform and
// the page of the full build. Read strictly: every deviation is a problem, and a manifest with any problem
// is not used at all.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quennor {

class UpdateManifest {
public:
    static constexpr int FORMAT = 1;
    static constexpr std::array<const char*, 2> CHANNELS{"playtest", "release"};
    static constexpr std::array<const char*, 4> PLATFORMS{"windows", "android", "linux", "macos"};
    static constexpr std::array<const char*, 9> TOP_FIELDS{"format", "channel", "version", "build",    "min_base_build",
                                                           "engine", "pck",     "full",    "published"};
    static constexpr std::array<const char*, 4> PCK_FIELDS{"url", "size", "sha256", "signature"};
    static constexpr std::array<const char*, 3> FILE_FIELDS{"url", "size", "sha256"};
    static constexpr const char* URL_PREFIX = "https://";
    // 2^53 - 1: the largest whole number every JSON reader keeps exactly.
    static constexpr std::int64_t MAX_INT = 9007199254740991;

    static constexpr const char* VERSION_PATTERN = "^[0-9]+\\.[0-9]+\\.[0-9]+$";
    static constexpr const char* ENGINE_PATTERN = "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[a-z0-9]+$";
    static constexpr const char* PUBLISHED_PATTERN = "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$";
    static constexpr const char* SHA256_PATTERN = "^[0-9a-f]{64}$";
    static constexpr const char* BASE64_PATTERN = "^[A-Za-z0-9+/]+={0,2}$";

    // The problem forms: prefix and field, then what the form names.
    static constexpr const char* NOT_JSON = "not JSON";
    static constexpr const char* NOT_OBJECT = "not a JSON object";
    static constexpr const char* UNKNOWN_FIELD = "%s%s: unknown field";
    static constexpr const char* MISSING = "%s%s: missing";
    static constexpr const char* NOT_INTEGER = "%s%s: must be an integer";
    static constexpr const char* BELOW_MINIMUM = "%s%s: must be at least %d";
    static constexpr const char* NOT_STRING = "%s%s: must be a non-empty string";
    static constexpr const char* WRONG_FORM = "%s%s: has the wrong form";
    static constexpr const char* NOT_HTTPS = "%s%s: must be an https URL";
    static constexpr const char* NOT_AN_OBJECT = "%s: must be an object";
    static constexpr const char* WRONG_FORMAT = "format: must be %d";
    static constexpr const char* WRONG_CHANNEL = "channel: must be one of %s";
    static constexpr const char* MIN_ABOVE_BUILD = "min_base_build: must not be above build";
    static constexpr const char* NO_PLATFORM = "pck: must name at least one platform";
    static constexpr const char* NO_PAGE = "full.page: missing";

    struct PackEntry {
        std::string url;
        std::int64_t size = 0;
        std::string sha256;
        std::string signature;
    };
    struct FileEntry {
        std::string url;
        std::int64_t size = 0;
        std::string sha256;
    };

    int format = 0;
    std::string channel;
    std::string version;
    std::int64_t build = 0;
    std::int64_t min_base_build = 0;
    std::string engine;
    std::map<std::string, PackEntry> pck;
    std::string full_page;
    std::map<std::string, FileEntry> full;
    std::string published;

    // The manifest when reading it finds no problem.
    [[nodiscard]] static std::optional<UpdateManifest> parse(std::string_view bytes);
    // The problems the same reading finds, in the order found; empty for a usable manifest.
    [[nodiscard]] static std::vector<std::string> problems(std::string_view bytes);

    [[nodiscard]] bool has_pck(const std::string& platform) const { return pck.contains(platform); }
    [[nodiscard]] std::optional<PackEntry> pck_for(const std::string& platform) const;
    [[nodiscard]] std::optional<FileEntry> full_for(const std::string& platform) const;

    // Whether text is an https address: "https://" and at least one character after it.
    [[nodiscard]] static bool is_https(std::string_view text);
};

}  // namespace quennor
