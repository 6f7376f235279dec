#include "core/update/update_check.h"

namespace quennor {

UpdateCheck UpdateCheck::for_device(const UpdateStore::FeatureQuery& has_feature,
                                    GameVersion::BuildType build_type) {
    UpdateCheck check;
    if (UpdateStore::applies(has_feature)) {
        check.platform = UpdateStore::platform_of(has_feature);
        check.channel = channel_for(build_type);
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

}  // namespace quennor
