/*
 * Fills a RecordingConfig from the single document the loader returns and hands it out as a
 * pointer to const, so its values stay as loaded.
 */
#include "core/playtest/recording_config.h"

#include "core/data/single_file_loader.h"

namespace quennor {

std::shared_ptr<const RecordingConfig> RecordingConfig::load_from_file(const std::string& path, Issues& issues) {
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues);
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<RecordingConfig>();
    for (const char* key : TEXT_KEYS) {
        record->_texts[key] = json::string_or(*document, key);
    }
    // A missing "body", or one that is no array, leaves the list empty; entries that are not
    // strings are skipped and the rest keep their order.
    if (auto body = document->find("body"); body != document->end() && body->is_array()) {
        for (const auto& paragraph : *body) {
            if (paragraph.is_string()) {
                record->_body.push_back(paragraph.get<std::string>());
            }
        }
    }
    // Unlike the texts above, these three pass the class constants as fallbacks.
    record->_endpoint = json::string_or(*document, "endpoint", DEFAULT_ENDPOINT);
    record->_max_events = json::int_or(*document, "max_events", DEFAULT_MAX_EVENTS);
    record->_max_locations = json::int_or(*document, "max_locations", DEFAULT_MAX_LOCATIONS);
    return record;
}

std::string RecordingConfig::text(const std::string& key) const {
    auto it = _texts.find(key);
    return it == _texts.end() ? "" : it->second;
}

}  // namespace quennor
