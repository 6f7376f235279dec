#include "core/update/update_store.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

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

}  // namespace quennor
