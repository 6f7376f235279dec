#include "app/boot.h"

#include "core/update/update_pack.h"
#include "core/update/update_verifier.h"
#include "engine/scene_tree.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/update/update_checker.h"

namespace quennor {
namespace {

// A root child of that name that is not being removed; one that is being removed is taken out of the root
// (and deleted once the frame is drawn) so that a fresh one can take its name.
template <typename T>
T* live_root_child(engine::SceneTree& tree, const char* name) {
    engine::Node* root = tree.root();
    engine::Node* found = root->find(name);
    if (found == nullptr) {
        return nullptr;
    }
    if (!found->is_freeing()) {
        return dynamic_cast<T*>(found);
    }
    auto holder = std::make_shared<std::unique_ptr<engine::Node>>(root->remove_child(found));
    tree.frame_drawn.connect([holder] { holder->reset(); }, ConnectFlags::ONE_SHOT);
    return nullptr;
}

}  // namespace

Boot::Boot(std::function<std::unique_ptr<engine::Node>()> main_scene)
    : engine::Node("Boot"), _main_scene(std::move(main_scene)) {
    tree_entered.connect(*this, [this] { call_deferred([this] { start(); }); });
}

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

UpdateHeartbeat* Boot::ensure_heartbeat(engine::SceneTree& tree, const UpdateStore::FeatureQuery& has_feature,
                                        const std::string& dir) {
    if (!UpdateStore::applies(has_feature)) {
        return nullptr;
    }
    if (auto* existing = live_root_child<UpdateHeartbeat>(tree, HEARTBEAT_NAME)) {
        return existing;
    }
    auto heartbeat = std::make_unique<UpdateHeartbeat>();
    heartbeat->dir = dir;
    return tree.root()->add(std::move(heartbeat));
}

AudioPlayer* Boot::ensure_audio(engine::SceneTree& tree) {
    if (auto* existing = live_root_child<AudioPlayer>(tree, AUDIO_NAME)) {
        return existing;
    }
    // The player names itself "Audio", the name its static operations find it by.
    return tree.root()->add(std::make_unique<AudioPlayer>());
}

void Boot::start() {
    engine::SceneTree* scene_tree = tree();
    if (scene_tree == nullptr) {
        return;
    }
    auto query = update_features(os::user_args());
    apply_update(query);
    ensure_heartbeat(*scene_tree, query);
    ensure_audio(*scene_tree);
    if (_main_scene) {
        scene_tree->change_scene(_main_scene());
    }
}

}  // namespace quennor
