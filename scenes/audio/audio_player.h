#pragma once
// The game's one sound service: a node named "Audio" under the root. Anything may ask it for an effect by id
// through the static effect(); while no such node exists the request does nothing.

#include <string_view>

#include "engine/node.h"

namespace quennor {

class AudioPlayer : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "Audio";

    AudioPlayer();

    // Plays the effect on the "Audio" node of the live tree, if there is one.
    static void effect(std::string_view id);

protected:
    virtual void play_effect(std::string_view id);
};

}  // namespace quennor
