#pragma once
// Everything the self-update leaves on disk, in its updates folder: the verified content packs
// ("<build>.pck"), the state document that says which pack runs, which waits for the next start and which
// were given up, and the running-copy file by which a second copy of the game notices the first. A staged
// pack runs on trial at the next start and turns good once confirmed; an unconfirmed trial is struck at
// the following start (the previous pack comes back and the struck one is tried once more); a second
// strike rejects the build for good. Every operation reads the state afresh and writes it back whole;
// main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/update_manifest.h"
#include "platform/crypto.h"
#include "platform/json.h"

namespace quennor {

class UpdateVerifier;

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

    static constexpr const char* STATE_FILE = "state.json";
    static constexpr int STATE_VERSION = 1;
    static constexpr const char* NONE = "none";
    static constexpr const char* PENDING = "pending";
    static constexpr const char* TRIAL = "trial";
    static constexpr const char* GOOD = "good";
    static constexpr std::array<const char*, 4> STATES{NONE, PENDING, TRIAL, GOOD};
    static constexpr std::size_t MAX_REJECTED = 64;
    static constexpr std::int64_t MAX_FAILED_TRIALS = 2;
    static constexpr const char* PACK_PATTERN = "^[0-9]+\\.pck$";
    static constexpr const char* HEARTBEAT_FILE = "running.json";
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr double STALE_SECONDS = 10.0;
    static constexpr double HEARTBEAT_SECONDS = 2.0;
    // Held (flock) for the boot step and every change of the state, so two copies started together take
    // their turns; a copy that can't have it within LOCK_WAIT_S goes on as a second copy.
    static constexpr const char* LOCK_FILE = "update.lock";
    static constexpr double LOCK_WAIT_S = 3.0;
    static constexpr const char* LOCK_BUSY_LINE = "update: the update state is busy (%s); nothing changed";

    explicit UpdateStore(std::string dir = DEFAULT_DIR);
    virtual ~UpdateStore() = default;
    UpdateStore(const UpdateStore&) = delete;
    UpdateStore& operator=(const UpdateStore&) = delete;

    // Replaceable steps: moving a download into place and removing it (staging), and the Unix time in
    // seconds (the running-copy test).
    std::function<bool(const std::string& from, const std::string& to)> rename_file;
    std::function<bool(const std::string& path)> remove_file;
    std::function<double()> clock;
    // Set by the boot step: another copy of the game runs, so this one changes no update state.
    bool found_another_copy = false;

    [[nodiscard]] const std::string& dir() const { return _dir; }
    [[nodiscard]] std::string pack_path(std::int64_t build) const;
    [[nodiscard]] std::string heartbeat_path() const;
    [[nodiscard]] std::string lock_path() const;

    // The state document as read, normalised: "version", "state", the three builds, "rejected", "failures",
    // "manifest".
    [[nodiscard]] virtual Json state() const;
    [[nodiscard]] virtual bool in_trial() const;
    [[nodiscard]] std::vector<std::int64_t> rejected() const;
    // Moves a downloaded, verified pack into place as the pending build; false (and nothing changed) in a
    // second copy, on trial, for a build that is current, previous or rejected, or when a step fails.
    [[nodiscard]] bool stage(const std::string& downloaded_path, std::string_view manifest_bytes,
                             std::string_view signature);
    // The start-of-game step: strikes an unconfirmed trial or promotes a pending build, checks the pack in
    // use again and keeps only the builds still needed. The path of the pack to load, or empty; the pack's
    // bytes, checked in memory, are verified_pack(). A first copy announces itself (the running-copy file)
    // under the lock, before it changes anything, so a copy that comes next finds it.
    [[nodiscard]] std::string boot_step(const UpdateVerifier& verifier, std::int64_t base_build,
                                        const std::string& engine, const std::string& platform,
                                        const std::string& channel);
    // The bytes of the pack the last boot step named, exactly as they were checked; null when none.
    [[nodiscard]] std::shared_ptr<const std::string> verified_pack() const { return _verified_pack; }
    // From probation to good; false for a second copy, outside probation or when the state can't be written.
    [[nodiscard]] virtual bool mark_good();
    // Strikes the current build (its pack would not load).
    [[nodiscard]] bool abandon_current();
    // A fresh beat of another process is on disk (also one caught between write and rename).
    [[nodiscard]] bool another_copy_running() const;

    [[nodiscard]] static bool is_second_copy();
    [[nodiscard]] static bool may_run_twice(const std::string& platform);
    // {"pid", "time"}, or an empty object for anything but a readable beat.
    [[nodiscard]] static Json read_heartbeat(const std::string& path);
    [[nodiscard]] static bool heartbeat_fresh(const Json& beat, double now);
    [[nodiscard]] static bool may_write_heartbeat(const std::string& dir, std::int64_t pid, double now);
    [[nodiscard]] static bool write_heartbeat(const std::string& dir, std::int64_t pid, double now);

    // The version file's "build" when it is a number (a fraction is cut off), else the configured build.
    [[nodiscard]] static std::int64_t read_base_build(const std::string& version_path);
    // Never on iOS; else only in a build made by the build configuration as a playtest or release build
    // ("template"), never in the editor. Development builds never update.
    [[nodiscard]] static bool applies(const FeatureQuery& has_feature);
    // "android", "windows", "linux" or "macos" by the first tag present, else empty.
    [[nodiscard]] static std::string platform_of(const FeatureQuery& has_feature);
    // "playtest" with the "playtest" tag, else "release".
    [[nodiscard]] static std::string channel_of(const FeatureQuery& has_feature);
    // The key of a PEM public-key text (a P-256 key only); none for anything else, private keys included.
    [[nodiscard]] static std::optional<crypto::PublicKey> public_key_from(const std::string& text);

    struct Stored {
        std::string bytes;  // the manifest as downloaded, standard Base64
        std::string signature;
    };
    struct Document {
        std::string state = NONE;
        std::int64_t current = 0;
        std::int64_t previous = 0;
        std::int64_t pending = 0;
        std::vector<std::int64_t> rejected;
        std::map<std::int64_t, std::int64_t> failures;
        std::map<std::int64_t, Stored> manifest;
    };

private:
    struct Boot;

    [[nodiscard]] Document _read() const;
    [[nodiscard]] bool _write(const Document& document) const;
    void _fall_back(Document& document) const;
    void _drop(Document& document, std::int64_t build) const;
    void _reject(Document& document, std::int64_t build) const;
    void _strike(Document& document) const;
    void _collect(Document& document) const;
    [[nodiscard]] std::optional<UpdateManifest> _verified_manifest(const Document& document, std::int64_t build,
                                                                   const UpdateVerifier& verifier) const;
    [[nodiscard]] bool _pack_ok(const Document& document, std::int64_t build, const Boot& boot);

    std::string _dir;
    std::shared_ptr<const std::string> _verified_pack;
};

}  // namespace quennor
