#pragma once
// One update check as the device would ask it: the platform and channel (set only where updates apply), the
// base build and the build of the running game. Running it is the update checker's.

#include <cstdint>
#include <string>

#include "core/update/update_store.h"
#include "core/version/game_version.h"

namespace quennor {

class UpdateCheck {
public:
    // Empty where updates don't apply.
    std::string platform;
    // "playtest" or "release"; empty for development builds, which never check.
    std::string channel;
    std::int64_t base_build = 0;
    std::int64_t current_build = 0;

    [[nodiscard]] static UpdateCheck for_device(const UpdateStore::FeatureQuery& has_feature,
                                                GameVersion::BuildType build_type);
    [[nodiscard]] static std::string channel_for(GameVersion::BuildType build_type);
};

}  // namespace quennor
