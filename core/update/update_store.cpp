#include "core/update/update_store.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

UpdateStore::UpdateStore(std::string dir) : _dir(std::move(dir)) {}

bool UpdateStore::mark_good() {
    return false;
}

bool UpdateStore::in_trial() const {
    return false;
}

Json UpdateStore::state() const {
    return Json::object();
}

std::int64_t UpdateStore::read_base_build(const std::string& version_path) {
    auto text = files::read_text(version_path);
    auto document = text ? json::parse(*text) : std::nullopt;
    if (document && document->is_object()) {
        auto build = document->find("build");
        if (build != document->end() && build->is_number()) {
            double value = std::trunc(build->get<double>());
            if (auto whole = json::whole_number(Json(value))) {
                return *whole;
            }
        }
    }
    return GameVersion::configured_build();
}

bool UpdateStore::applies(const FeatureQuery& has_feature) {
    if (!has_feature || has_feature("ios")) {
        return false;
    }
    return has_feature("template") && !has_feature("editor");
}

std::string UpdateStore::platform_of(const FeatureQuery& has_feature) {
    static constexpr std::array<const char*, 4> PLATFORMS{"android", "windows", "linux", "macos"};
    if (has_feature) {
        for (const char* platform : PLATFORMS) {
            if (has_feature(platform)) {
                return platform;
            }
        }
    }
    return "";
}

std::string UpdateStore::channel_of(const FeatureQuery& has_feature) {
    return has_feature && has_feature("playtest") ? "playtest" : "release";
}

std::optional<std::string> UpdateStore::public_key_from(const std::string& /*text*/) {
    return std::nullopt;
}

}  // namespace quennor
