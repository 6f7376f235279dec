#include "app/boot.h"

#include "engine/scene_tree.h"
#include "platform/files.h"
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

std::string Boot::apply_update(const UpdateStore::FeatureQuery& has_feature, const std::string& /*dir*/,
                               const std::string& key_path) {
    metadata::set(UpdateStore::BASE_BUILD_META, UpdateStore::read_base_build(VERSION_PATH));
    metadata::set(UpdateStore::PUBLIC_KEY_META, files::read_text(key_path).value_or(""));
    metadata::remove(UpdateStore::TRIAL_META);
    metadata::remove(UpdateStore::SECOND_COPY_META);
    if (!UpdateStore::applies(has_feature)) {
        return "";
    }
    // The store's boot step, loading a pack and its probation come with the self-update; until then the
    // packaged files are what runs.
    return "";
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
