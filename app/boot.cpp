#include "app/boot.h"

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
    // A copy of the game killed while writing left its temporary files; nothing reads them, so they go.
    (void)files::remove_stale_temps(files::user(""));
    auto query = update_features(os::user_args());
    apply_update(query);
    ensure_heartbeat(*scene_tree, query);
    ensure_audio(*scene_tree);
    if (_main_scene) {
        scene_tree->change_scene(_main_scene());
    }
}

}  // namespace quennor
