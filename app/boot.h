#pragma once
// The start-up scene: the first node of the process. One deferred step after it enters the tree it stores
// the build of the installed base game and the update public key for everyone later, lets the self-update
// take its boot step where updates apply, adds the two nodes that live under the tree root beside every
// scene (the running-copy heartbeat and the sound node) and changes to the main scene. The scene change
// frees it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/check_mode.h"
#include "core/update/update_store.h"
#include "core/version/game_version.h"
#include "engine/node.h"
#include "scenes/audio/audio_player.h"
#include "scenes/update/update_checker.h"

namespace quennor {

namespace engine {
class SceneTree;
}

class Boot : public engine::Node {
public:
    // The names the check mode, the sound node, the heartbeat node and the version file already have.
    static constexpr const char* CHECK_DATA_ARG = CheckMode::CHECK_DATA_ARG;
    static constexpr const char* AUDIO_NAME = AudioPlayer::NODE_NAME.data();
    static constexpr const char* HEARTBEAT_NAME = UpdateHeartbeat::NAME;
    static constexpr const char* VERSION_PATH = GameVersion::VERSION_PATH;
    static constexpr const char* PUBLIC_KEY_PATH = "pkg://data/update/update_public.pem";
    static constexpr const char* SECOND_COPY_LINE = "update: another copy is running; this one changes no update state";
    static constexpr const char* LOADED_LINE = "update: loaded %s%s";
    static constexpr const char* ON_TRIAL = " (on trial)";

    // main_scene makes the scene to change to.
    explicit Boot(std::function<std::unique_ptr<engine::Node>()> main_scene);

    // The platform's feature tags, or with "--check-data" a query that answers no to everything.
    [[nodiscard]] static UpdateStore::FeatureQuery update_features(const std::vector<std::string>& user_args);
    // The path of the update pack now loaded, or empty. The base build and the key are stored in every build;
    // where updates apply, the store's boot step runs, a second copy is noted or the running-copy file is
    // written, and the pack the step names is mounted (struck when it does not load).
    static std::string apply_update(const UpdateStore::FeatureQuery& has_feature,
                                    const std::string& dir = UpdateStore::DEFAULT_DIR,
                                    const std::string& key_path = PUBLIC_KEY_PATH);
    // Mounts a checked pack's files over the packaged ones, from the very bytes that were checked; false
    // (nothing mounted) for anything but a well-formed, data-only pack.
    static bool mount_pack(const std::shared_ptr<const std::string>& bytes);
    // The heartbeat node under the root; none where updates don't apply.
    static UpdateHeartbeat* ensure_heartbeat(engine::SceneTree& tree, const UpdateStore::FeatureQuery& has_feature,
                                             const std::string& dir = UpdateStore::DEFAULT_DIR);
    static AudioPlayer* ensure_audio(engine::SceneTree& tree);

    // The start, one deferred step after entering the tree.
    void start();

private:
    std::function<std::unique_ptr<engine::Node>()> _main_scene;
};

}  // namespace quennor
