/*
 * Reads the base address from a file through the shared loader and builds manifest addresses from
 * it. A document that doesn't load gives null.
 */
#include "core/update/update_config.h"

#include "core/data/single_file_loader.h"

namespace quennor {

std::shared_ptr<const UpdateConfig> UpdateConfig::load_from_file(const std::string& path, Issues& issues) {
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues);
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<UpdateConfig>();
    record->_base_url = json::string_or(*document, "base_url");
    return record;
}

std::string UpdateConfig::manifest_url(const std::string& channel) const {
    if (_base_url.empty() || channel.empty()) {
        return "";
    }
    std::string base = _base_url;
    // Only one slash goes: "base/" with "release" gives "base/update/release/manifest.json", while
    // "base//" keeps one of its two.
    if (base.ends_with('/')) {
        base.pop_back();
    }
    return base + "/update/" + channel + "/manifest.json";
}

}  // namespace quennor
