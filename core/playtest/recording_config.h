#pragma once
// The packaged configuration of playtest recording: the texts of the consent page, of the settings section
// and of the dead-end page, and the upload endpoint joined to the relay address.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"

namespace quennor {

class RecordingConfig {
public:
    static constexpr const char* PATH = "data/playtest/recording.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/recording_config.schema.json";
    static constexpr const char* DEFAULT_ENDPOINT = "/recording";
    static constexpr int DEFAULT_MAX_EVENTS = 5000;
    static constexpr int DEFAULT_MAX_LOCATIONS = 300;
    static constexpr const char* TEXT_KEYS[] = {"title",         "agree_label",        "decline_label",
                                                "settings_section", "toggle_label",    "install_id_label",
                                                "install_id_hint",  "local_toggle_label", "local_hint",
                                                "dead_end_text",    "dead_end_text_unrecorded", "dead_end_button"};

    // Null on any error or a document that is no object; every key is read without a default.
    [[nodiscard]] static std::shared_ptr<const RecordingConfig> load_from_file(const std::string& path,
                                                                               Issues& issues);

    // One of TEXT_KEYS; empty for any other key.
    [[nodiscard]] std::string text(const std::string& key) const;
    // The consent page's paragraphs, in order.
    [[nodiscard]] const std::vector<std::string>& body() const { return _body; }
    [[nodiscard]] const std::string& endpoint() const { return _endpoint; }
    // Read and kept; nothing limits a recording by them.
    [[nodiscard]] int max_events() const { return _max_events; }
    [[nodiscard]] int max_locations() const { return _max_locations; }

private:
    std::map<std::string, std::string> _texts;
    std::vector<std::string> _body;
    std::string _endpoint = DEFAULT_ENDPOINT;
    int _max_events = DEFAULT_MAX_EVENTS;
    int _max_locations = DEFAULT_MAX_LOCATIONS;
};

}  // namespace quennor
