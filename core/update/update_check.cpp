/*
 * Runs an update check as a chain of transport answers: run asks for the manifest, _on_manifest
 * for its signature, _on_signature verifies, decides and starts the download, and _on_download
 * verifies and stages the pack. A shared Job carries the collaborators and received bytes along
 * the chain, and each step ends in the next transport call or in _finish. The steps read platform,
 * channel and the build numbers from the check itself, so these must not change while a job runs.
 */
#include "core/update/update_check.h"

#include <nlohmann/json.hpp>

#include "core/settings/settings.h"
#include "core/update/update_config.h"
#include "core/update/update_manifest.h"
#include "core/update/update_verifier.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"

namespace quennor {

// What one run carries from answer to answer. The callbacks share it, so it outlives the call of
// run. The manifest stays empty until its signature has verified and its text has parsed.
struct UpdateCheck::Job {
    std::shared_ptr<UpdateTransport> transport;
    std::shared_ptr<UpdateStore> store;
    std::shared_ptr<const UpdateVerifier> verifier;
    std::shared_ptr<const UpdateConfig> config;
    Done done;
    std::string manifest_url;
    std::string manifest_bytes;
    std::string signature;
    std::optional<UpdateManifest> manifest;
    bool finished = false;
};

namespace {

// Whatever stands at the download's path goes, a link itself included (never what it names).
void delete_part(const std::string& path) {
    if (files::entry_exists(path)) {
        (void)files::remove_entry(path);
    }
}

}  // namespace

// The _alive token is held weakly by the callbacks that _then makes, so it expires together with
// this object.
UpdateCheck::UpdateCheck()
    : engine(UpdateVerifier::engine_string()),
      can_stage([] { return !metadata::has(UpdateStore::TRIAL_META); }),
      _alive(std::make_shared<bool>(true)) {}

// A copy is a new job: it shares the settings, never the running state.
UpdateCheck::UpdateCheck(const UpdateCheck& other)
    : platform(other.platform),
      channel(other.channel),
      base_build(other.base_build),
      current_build(other.current_build),
      engine(other.engine),
      manifest_timeout_s(other.manifest_timeout_s),
      download_budget_s(other.download_budget_s),
      can_stage(other.can_stage),
      full_page(other.full_page),
      failure(other.failure),
      _alive(std::make_shared<bool>(true)) {}

// Replacing _alive expires the token that callbacks of a job still running here watch, so that job
// ends without a call of its done.
UpdateCheck& UpdateCheck::operator=(const UpdateCheck& other) {
    if (this != &other) {
        UpdateCheck copy(other);
        platform = copy.platform;
        channel = copy.channel;
        base_build = copy.base_build;
        current_build = copy.current_build;
        engine = copy.engine;
        manifest_timeout_s = copy.manifest_timeout_s;
        download_budget_s = copy.download_budget_s;
        can_stage = copy.can_stage;
        full_page = copy.full_page;
        failure = copy.failure;
        _cancelled = false;
        _alive = std::make_shared<bool>(true);
    }
    return *this;
}

UpdateCheck::~UpdateCheck() = default;

UpdateCheck UpdateCheck::for_device(const UpdateStore::FeatureQuery& has_feature, GameVersion::BuildType build_type) {
    UpdateCheck check;
    // Where updates don't apply, platform and channel stay empty, which is_on reads as off. The
    // build numbers are filled in either way.
    if (UpdateStore::applies(has_feature)) {
        check.platform = UpdateStore::platform_of(has_feature);
        if (!check.platform.empty()) {
            check.channel = channel_for(build_type);
        }
    }
    check.base_build = GameVersion::base_build();
    check.current_build = GameVersion::build();
    return check;
}

std::string UpdateCheck::channel_for(GameVersion::BuildType build_type) {
    switch (build_type) {
        case GameVersion::BuildType::PLAYTEST:
            return "playtest";
        case GameVersion::BuildType::RELEASE:
            return "release";
        case GameVersion::BuildType::DEVELOPMENT:
            break;
    }
    return "";
}

std::shared_ptr<const UpdateVerifier> UpdateCheck::verifier_from_boot() {
    std::string text = metadata::get_string(UpdateStore::PUBLIC_KEY_META).value_or("");
    return std::make_shared<const UpdateVerifier>(UpdateStore::public_key_from(text));
}

std::string UpdateCheck::download_path(const UpdateStore& store) {
    return files::join(store.dir(), DOWNLOAD_NAME);
}

const char* UpdateCheck::result_name(Result result) {
    switch (result) {
        case Result::OFF:
            return "OFF";
        case Result::NOTHING:
            return "NOTHING";
        case Result::STAGED:
            return "STAGED";
        case Result::ALREADY_PENDING:
            return "ALREADY_PENDING";
        case Result::FULL_BUILD_NEEDED:
            return "FULL_BUILD_NEEDED";
        case Result::NOT_NOW:
            return "NOT_NOW";
        case Result::FAILED:
            return "FAILED";
        case Result::TIMED_OUT:
            return "TIMED_OUT";
        case Result::CANCELLED:
            break;
    }
    return "CANCELLED";
}

bool UpdateCheck::is_on(const UpdateConfig* config, const Settings* settings) const {
    // The null test of config must stand before the call of base_url.
    return !UpdateStore::is_second_copy() && config != nullptr && !config->base_url().empty() &&
           (settings == nullptr || settings->check_updates) && !platform.empty() && !channel.empty();
}

void UpdateCheck::_finish(Job& job, Result result) {
    if (job.finished) {
        return;
    }
    // Set before done is called, so a callback that leads back to this job can't make it report
    // twice. Neither this method nor its callers touch the check after done returns, and new code
    // should keep to that.
    job.finished = true;
    if (job.done) {
        job.done(result);
    }
}

void UpdateCheck::_fail(Job& job, const std::string& reason) {
    // Stored before _finish, so that done can already read the reason.
    failure = reason;
    if (os::is_debug_build()) {
        log::print("update: " + reason);
    }
    _finish(job, Result::FAILED);
}

template <typename Answer>
std::function<void(Answer)> UpdateCheck::_then(const std::shared_ptr<Job>& job,
                                               void (UpdateCheck::*step)(const std::shared_ptr<Job>&, Answer)) {
    // The callback owns the job but only watches the check. Testing the token and calling the step
    // aren't one atomic action, so answers have to arrive on the thread that owns the check.
    std::weak_ptr<bool> alive = _alive;
    return [this, alive, job, step](Answer answer) {
        if (!alive.expired()) {
            (this->*step)(job, std::move(answer));
        }
    };
}

void UpdateCheck::run(std::shared_ptr<UpdateTransport> transport, std::shared_ptr<UpdateStore> store,
                      std::shared_ptr<const UpdateVerifier> verifier, std::shared_ptr<const UpdateConfig> config,
                      const Settings* settings, Done done) {
    auto job = std::make_shared<Job>();
    // A null transport is replaced here, so the later steps can use it without a test.
    job->transport = transport ? std::move(transport) : std::make_shared<UpdateTransport>();
    job->store = std::move(store);
    job->verifier = std::move(verifier);
    job->config = std::move(config);
    job->done = std::move(done);
    full_page.clear();
    failure.clear();
    // Stands before delete_part: a second copy must leave the part file alone, since the first may
    // be writing it.
    if (UpdateStore::is_second_copy()) {
        _finish(*job, Result::OFF);
        return;
    }
    if (!job->store) {
        log::error("UpdateCheck", "a check needs a store");
        _finish(*job, Result::OFF);
        return;
    }
    // The remains of an interrupted download go even when the check then turns out to be off.
    delete_part(download_path(*job->store));
    if (!is_on(job->config.get(), settings) || !job->verifier || !job->verifier->has_key()) {
        _finish(*job, Result::OFF);
        return;
    }
    job->manifest_url = job->config->manifest_url(channel);
    // With the default times the two fetches and the download may take 5 + 5 + 300 = 310 seconds
    // together, the sum that total_budget_s gives.
    job->transport->fetch(job->manifest_url, manifest_timeout_s, MAX_MANIFEST_BYTES,
                          _then<UpdateTransport::Fetched>(job, &UpdateCheck::_on_manifest));
}

void UpdateCheck::_on_manifest(const std::shared_ptr<Job>& job, UpdateTransport::Fetched answer) {
    // A cancel takes effect here, when an answer arrives. Since run doesn't clear the flag, a
    // check cancelled before it starts still sends its first request and then reports CANCELLED.
    if (_cancelled) {
        _finish(*job, Result::CANCELLED);
        return;
    }
    if (answer.code != UpdateTransport::OK_CODE) {
        _fail(*job, format(NO_MANIFEST, job->manifest_url, answer.code));
        return;
    }
    // The bytes are kept exactly as received, because the signature covers them and the store
    // later gets them; JSON written out again could differ.
    job->manifest_bytes = std::move(answer.bytes);
    job->transport->fetch(job->manifest_url + SIGNATURE_SUFFIX, manifest_timeout_s, MAX_SIGNATURE_BYTES,
                          _then<UpdateTransport::Fetched>(job, &UpdateCheck::_on_signature));
}

void UpdateCheck::_on_signature(const std::shared_ptr<Job>& job, UpdateTransport::Fetched answer) {
    if (_cancelled) {
        _finish(*job, Result::CANCELLED);
        return;
    }
    if (answer.code != UpdateTransport::OK_CODE) {
        _fail(*job, format(NO_SIGNATURE, answer.code));
        return;
    }
    // White space around the signature, such as a final line break, isn't part of it.
    job->signature = std::string(trim_space(answer.bytes));
    // Verifying comes before parsing, so a manifest is read only after its signature has been
    // accepted.
    if (!job->verifier->verify_manifest(job->manifest_bytes, job->signature)) {
        _fail(*job, BAD_MANIFEST_SIGNATURE);
        return;
    }
    job->manifest = UpdateManifest::parse(job->manifest_bytes);
    if (!job->manifest) {
        _fail(*job, MALFORMED);
        return;
    }
    switch (job->verifier->decide(job->manifest, base_build, current_build, engine, job->store->rejected(), platform,
                                  channel)) {
        case UpdateVerifier::Decision::FULL_BUILD_NEEDED:
            // Has to be set before _finish, because done may read the page at once.
            full_page = job->manifest->full_page;
            _finish(*job, Result::FULL_BUILD_NEEDED);
            return;
        // Both decisions reach the caller as NOTHING; the difference isn't reported.
        case UpdateVerifier::Decision::NOTHING:
        case UpdateVerifier::Decision::IGNORE:
            _finish(*job, Result::NOTHING);
            return;
        case UpdateVerifier::Decision::UPDATE:
            break;
    }
    // A build that already waits for the next start isn't downloaded a second time.
    if (job->store->state()["pending_build"].get<std::int64_t>() == job->manifest->build) {
        _finish(*job, Result::ALREADY_PENDING);
        return;
    }
    // Asked before the download to spare it, and again in _on_download because the answer may
    // change while bytes arrive. An empty can_stage counts as permission.
    if (can_stage && !can_stage()) {
        _finish(*job, Result::NOT_NOW);
        return;
    }
    const std::string part = download_path(*job->store);
    delete_part(part);
    if (!files::make_dirs(job->store->dir())) {
        _fail(*job, format(CANT_MAKE, job->store->dir()));
        return;
    }
    // The dereference relies on the verifier answering UPDATE only for a manifest with a pack for
    // this platform; _on_download relies on the same.
    auto entry = *job->manifest->pck_for(platform);
    job->transport->download(entry.url, part, download_budget_s, entry.size,
                             _then<UpdateTransport::Downloaded>(job, &UpdateCheck::_on_download));
}

// Each exit other than STAGED deletes the part file first, so a partial, unverified or refused
// download doesn't stay behind.
void UpdateCheck::_on_download(const std::shared_ptr<Job>& job, UpdateTransport::Downloaded answer) {
    const std::string part = download_path(*job->store);
    if (_cancelled) {
        delete_part(part);
        _finish(*job, Result::CANCELLED);
        return;
    }
    auto entry = *job->manifest->pck_for(platform);
    // The size must match exactly: with 1000 bytes announced, 900 received bytes fail even under
    // OK_CODE.
    if (answer.code != UpdateTransport::OK_CODE || answer.size != entry.size) {
        delete_part(part);
        _fail(*job, format(DOWNLOAD_STOPPED, answer.code, answer.size, entry.size));
        return;
    }
    // The file on disk is checked against the verified manifest, and this must pass before the
    // store sees it.
    auto checked = job->verifier->verify_pck(part, job->manifest, platform);
    if (checked != UpdateVerifier::Pck::OK) {
        delete_part(part);
        _fail(*job, format(DOWNLOAD_UNVERIFIED, UpdateVerifier::pck_name(checked)));
        return;
    }
    if (can_stage && !can_stage()) {
        delete_part(part);
        _finish(*job, Result::NOT_NOW);
        return;
    }
    // The store gets the same manifest bytes and signature that were verified in _on_signature.
    if (!job->store->stage(part, job->manifest_bytes, job->signature)) {
        delete_part(part);
        _fail(*job, format(STORE_REFUSED, job->manifest->build));
        return;
    }
    if (os::is_debug_build()) {
        log::print(format(STAGED_LINE, job->manifest->build));
    }
    _finish(*job, Result::STAGED);
}

}  // namespace quennor
