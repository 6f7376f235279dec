#include "scenes/audio/audio_player.h"

#include "engine/scene_tree.h"

namespace quennor {

AudioPlayer::AudioPlayer() : engine::Node(std::string(NODE_NAME)) {}

void AudioPlayer::effect(std::string_view id) {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree || !tree->root()) {
        return;
    }
    if (auto* player = dynamic_cast<AudioPlayer*>(tree->root()->find(NODE_NAME))) {
        player->play_effect(id);
    }
}

void AudioPlayer::play_effect(std::string_view /*id*/) {}

}  // namespace quennor
