// The boot steps of Boot that need only the core (the update's boot step and the feature query), kept apart
// so that check mode, which runs them, links without the window, audio and SVG libraries.

#include "app/boot.h"
#include "platform/files.h"
#include "platform/metadata.h"
#include "platform/os.h"

namespace quennor {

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

}  // namespace quennor
