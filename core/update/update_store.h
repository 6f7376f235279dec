#pragma once
// The self-update store: the names of the process-wide metadata entries that start-up writes and later code
// reads, the base build, and whether updates apply to this build at all. The store on an updates folder
// (probation, promotion, the pack state) is the self-update work's; until it exists a store has no pack, is
// never on probation and confirms nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace quennor {

class UpdateStore {
public:
    // Whether the running system has a feature tag ("template", "ios", "playtest", ...).
    using FeatureQuery = std::function<bool(std::string_view)>;

    // The updates folder of the user data directory.
    static constexpr const char* DEFAULT_DIR = "user://updates";
    // The build of the installed base game, stored before any update pack is loaded.
    static constexpr const char* BASE_BUILD_META = "qnr_base_build";
    // The text of the packaged update public key, empty when the key file is missing.
    static constexpr const char* PUBLIC_KEY_META = "qnr_update_public_key";
    // The updates folder whose pack runs on probation; present only until the pack is confirmed.
    static constexpr const char* TRIAL_META = "qnr_update_trial";
    // True when another running copy of the game was found at start-up.
    static constexpr const char* SECOND_COPY_META = "qnr_second_copy";

    explicit UpdateStore(std::string dir = DEFAULT_DIR);
    virtual ~UpdateStore() = default;
    UpdateStore(const UpdateStore&) = delete;
    UpdateStore& operator=(const UpdateStore&) = delete;

    [[nodiscard]] const std::string& dir() const { return _dir; }
    // From probation to good; false for a second copy, outside probation or when the state can't be written.
    [[nodiscard]] virtual bool mark_good();
    [[nodiscard]] virtual bool in_trial() const;
    // The state record ("state", "current_build", "pending_build", ...); empty while no pack was ever staged.
    [[nodiscard]] virtual Json state() const;

    // The version file's "build" when it is a number (a fraction is cut off), else the configured build.
    [[nodiscard]] static std::int64_t read_base_build(const std::string& version_path);
    // Never on iOS; else only in a build made by the build configuration as a playtest or release build
    // ("template"), never in the editor. Development builds never update.
    [[nodiscard]] static bool applies(const FeatureQuery& has_feature);
    // "android", "windows", "linux" or "macos" by the first tag present, else empty.
    [[nodiscard]] static std::string platform_of(const FeatureQuery& has_feature);
    // "playtest" with the "playtest" tag, else "release".
    [[nodiscard]] static std::string channel_of(const FeatureQuery& has_feature);
    // The key of a PEM public-key text; none until the update verifier exists, so no pack ever verifies.
    [[nodiscard]] static std::optional<std::string> public_key_from(const std::string& text);

private:
    std::string _dir;
};

}  // namespace quennor
