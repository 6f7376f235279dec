// The boot steps of Boot that need only the core (the update's boot step and the feature query), kept apart
// so that check mode, which runs them, links without the window, audio and SVG libraries.

#include "app/boot.h"
#include "core/update/update_pack.h"
#include "core/update/update_verifier.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"

namespace quennor {

UpdateStore::FeatureQuery Boot::update_features(const std::vector<std::string>& user_args) {
    if (CheckMode::requested(user_args)) {
        return [](std::string_view) { return false; };
    }
    return [](std::string_view tag) { return os::has_feature(tag); };
}

std::string Boot::apply_update(const UpdateStore::FeatureQuery& has_feature, const std::string& dir,
                               const std::string& key_path) {
    // The base build and the key come from the packaged tree itself, never from a pack.
    (void)files::set_overlay_files(nullptr, {});
    std::int64_t base_build = UpdateStore::read_base_build(VERSION_PATH);
    std::string key_text = files::read_text(key_path).value_or("");
    metadata::set(UpdateStore::BASE_BUILD_META, base_build);
    metadata::set(UpdateStore::PUBLIC_KEY_META, key_text);
    metadata::remove(UpdateStore::TRIAL_META);
    metadata::remove(UpdateStore::SECOND_COPY_META);
    if (!UpdateStore::applies(has_feature)) {
        return "";
    }
    UpdateStore store(dir);
    UpdateVerifier verifier(UpdateStore::public_key_from(key_text));
    std::string path = store.boot_step(verifier, base_build, UpdateVerifier::engine_string(),
                                       UpdateStore::platform_of(has_feature), UpdateStore::channel_of(has_feature));
    if (store.found_another_copy) {
        metadata::set(UpdateStore::SECOND_COPY_META, true);
        log::print(SECOND_COPY_LINE);
    } else {
        (void)UpdateStore::write_heartbeat(dir, os::process_id(), os::unix_time());
    }
    if (!path.empty() && !mount_pack(store.verified_pack())) {
        (void)store.abandon_current();
        path.clear();
    }
    bool on_trial = !store.found_another_copy && store.in_trial();
    if (on_trial) {
        metadata::set(UpdateStore::TRIAL_META, dir);
    }
    if (!path.empty()) {
        log::print(format(LOADED_LINE, path, on_trial ? ON_TRIAL : ""));
    }
    return path;
}

bool Boot::mount_pack(const std::shared_ptr<const std::string>& bytes) {
    if (!bytes) {
        return false;
    }
    auto entries = UpdatePack::read(*bytes);
    if (!entries || entries->empty()) {
        return false;
    }
    std::vector<files::OverlayFile> mounted;
    mounted.reserve(entries->size());
    for (const auto& entry : *entries) {
        mounted.push_back({entry.path, entry.offset, entry.length});
    }
    return files::set_overlay_files(bytes, mounted);
}

}  // namespace quennor
