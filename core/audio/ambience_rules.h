#pragma once
// Which background bed an ambience state asks for: a sound id, the empty text for silence. Pure: the same
// state always gives the same id, and the state is never changed.

#include <string>

#include "core/audio/ambience_state.h"

namespace quennor {

class AmbienceRules {
public:
    AmbienceRules() = delete;

    [[nodiscard]] static std::string for_state(const AmbienceState& state);

private:
    [[nodiscard]] static std::string for_cutscene(const CutsceneData& cutscene, int panel);
};

}  // namespace quennor
