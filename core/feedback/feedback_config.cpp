/*
 * Loads the feedback settings into a shared record that callers can only read, then answers text
 * and address lookups from it.
 */
#include "core/feedback/feedback_config.h"

#include "core/data/single_file_loader.h"

namespace quennor {

std::shared_ptr<const FeedbackConfig> FeedbackConfig::load_from_file(const std::string& path, Issues& issues) {
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues);
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<FeedbackConfig>();
    record->_relay_url = json::string_or(*document, "relay_url");
    // A missing list leaves no kinds, and an entry whose text is not a string is skipped.
    if (auto kinds = document->find("kinds"); kinds != document->end() && kinds->is_object()) {
        for (const auto& [kind, text] : kinds->items()) {
            if (text.is_string()) {
                record->_kinds.emplace_back(kind, text.get<std::string>());
            }
        }
    }
    for (const char* key : TEXT_KEYS) {
        record->_texts[key] = json::string_or(*document, key);
    }
    record->_max_description = json::int_or(*document, "max_description", DEFAULT_MAX_DESCRIPTION);
    return record;
}

std::string FeedbackConfig::report_url() const { return url_for(REPORT_ENDPOINT); }

std::string FeedbackConfig::url_for(std::string_view endpoint) const {
    if (_relay_url.empty()) {
        return "";
    }
    std::string base = _relay_url;
    // The endpoint brings its own leading slash, so one at the end of the base would double it.
    if (base.ends_with('/')) {
        base.pop_back();
    }
    return base.append(endpoint);
}

std::string FeedbackConfig::text(const std::string& key) const {
    // find leaves the map unchanged for an unknown key; operator[] would insert one and does not
    // compile in a const method.
    auto it = _texts.find(key);
    return it == _texts.end() ? "" : it->second;
}

}  // namespace quennor
