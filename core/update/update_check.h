#pragma once
// One update check: fetch the channel's manifest and its signature, verify and read it, decide, download
// the pack for this platform into the updates folder, verify the download and stage it, so that it loads at
// the next start. A check never changes the pack in use. Running it is asynchronous: each network step
// answers through the transport, and `run` reports its result through its callback (at once when nothing
// had to wait). The checker node runs one per process.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/update/update_store.h"
#include "core/update/update_transport.h"
#include "core/version/game_version.h"

namespace quennor {

class Settings;
class UpdateConfig;
class UpdateVerifier;

class UpdateCheck {
public:
    enum class Result {
        OFF,
        NOTHING,
        STAGED,
        ALREADY_PENDING,
        FULL_BUILD_NEEDED,
        NOT_NOW,
        FAILED,
        TIMED_OUT,
        CANCELLED
    };

    static constexpr double MANIFEST_TIMEOUT_S = 5.0;
    static constexpr double DOWNLOAD_BUDGET_S = 300.0;
    static constexpr std::int64_t MAX_MANIFEST_BYTES = 64 * 1024;
    static constexpr std::int64_t MAX_SIGNATURE_BYTES = 4 * 1024;
    static constexpr const char* DOWNLOAD_NAME = "download.part";
    static constexpr const char* SIGNATURE_SUFFIX = ".sig";

    static constexpr const char* NO_MANIFEST = "no manifest from %s (%d)";
    static constexpr const char* NO_SIGNATURE = "no manifest signature (%d)";
    static constexpr const char* BAD_MANIFEST_SIGNATURE = "the manifest's signature doesn't verify";
    static constexpr const char* MALFORMED = "the manifest is malformed";
    static constexpr const char* CANT_MAKE = "can't make %s";
    static constexpr const char* DOWNLOAD_STOPPED = "the download stopped (%d, %d of %d bytes)";
    static constexpr const char* DOWNLOAD_UNVERIFIED = "the download doesn't verify (%s)";
    static constexpr const char* STORE_REFUSED = "the store refused build %d";
    static constexpr const char* STAGED_LINE = "update: build %d downloaded; it applies at the next start";

    // Empty where updates don't apply.
    std::string platform;
    // "playtest" or "release"; empty for development builds, which never check.
    std::string channel;
    std::int64_t base_build = 0;
    std::int64_t current_build = 0;
    std::string engine;
    double manifest_timeout_s = MANIFEST_TIMEOUT_S;
    double download_budget_s = DOWNLOAD_BUDGET_S;
    // Whether staging is allowed now; by default while no pack runs on trial.
    std::function<bool()> can_stage;
    // The manifest's full-build page after FULL_BUILD_NEEDED.
    std::string full_page;
    // The reason of the last FAILED.
    std::string failure;

    UpdateCheck();
    UpdateCheck(const UpdateCheck& other);
    UpdateCheck& operator=(const UpdateCheck& other);
    ~UpdateCheck();

    [[nodiscard]] static UpdateCheck for_device(const UpdateStore::FeatureQuery& has_feature,
                                                GameVersion::BuildType build_type);
    [[nodiscard]] static std::string channel_for(GameVersion::BuildType build_type);
    // A verifier over the key text the start stored; without key when there is none.
    [[nodiscard]] static std::shared_ptr<const UpdateVerifier> verifier_from_boot();
    [[nodiscard]] static std::string download_path(const UpdateStore& store);
    [[nodiscard]] static const char* result_name(Result result);

    // Not a second copy, a configuration with a base address, update checks on (or no settings), and a
    // platform and channel.
    [[nodiscard]] bool is_on(const UpdateConfig* config, const Settings* settings) const;
    [[nodiscard]] double total_budget_s() const { return manifest_timeout_s * 2 + download_budget_s; }
    // The job stops at the next answer of the transport.
    void cancel() { _cancelled = true; }
    [[nodiscard]] bool cancelled() const { return _cancelled; }

    using Done = std::function<void(Result)>;
    // The check; done gets its result. A store is required.
    void run(std::shared_ptr<UpdateTransport> transport, std::shared_ptr<UpdateStore> store,
             std::shared_ptr<const UpdateVerifier> verifier, std::shared_ptr<const UpdateConfig> config,
             const Settings* settings, Done done);

private:
    struct Job;

    void _finish(Job& job, Result result);
    void _fail(Job& job, const std::string& reason);
    void _on_manifest(const std::shared_ptr<Job>& job, UpdateTransport::Fetched answer);
    void _on_signature(const std::shared_ptr<Job>& job, UpdateTransport::Fetched answer);
    void _on_download(const std::shared_ptr<Job>& job, UpdateTransport::Downloaded answer);
    // A callback that reaches this check only while it lives.
    template <typename Answer>
    std::function<void(Answer)> _then(const std::shared_ptr<Job>& job,
                                      void (UpdateCheck::*step)(const std::shared_ptr<Job>&, Answer));

    bool _cancelled = false;
    std::shared_ptr<bool> _alive;
};

}  // namespace quennor
