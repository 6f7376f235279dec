#pragma once
// The packaged configuration of the feedback report: the relay address, the report kinds, every text of the
// report button, form and preview, and the longest description the form accepts.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/validation_issue.h"

namespace quennor {

class FeedbackConfig {
public:
    static constexpr const char* PATH = "data/feedback/feedback.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/feedback.schema.json";
    static constexpr int DEFAULT_MAX_DESCRIPTION = 2000;
    static constexpr const char* REPORT_ENDPOINT = "/report";
    static constexpr const char* TEXT_KEYS[] = {
        "title",         "button_label",  "privacy_text", "agree_label", "description_label",
        "screenshot_label", "preview_label", "preview_title", "summary_label", "json_label",
        "screenshot_note", "send_label",    "cancel_label", "back_label",  "close_label",
        "sent_text",     "queued_text",   "refused_text", "lost_text",   "empty_hint"};

    // Null on any error or a document that is no object; every key is read without a default.
    [[nodiscard]] static std::shared_ptr<const FeedbackConfig> load_from_file(const std::string& path,
                                                                              Issues& issues);

    // The relay address with one trailing "/" removed and "/report" appended; empty when there is no relay.
    [[nodiscard]] std::string report_url() const;
    // The relay address less any closing slash, followed by the endpoint; empty without a relay.
    [[nodiscard]] std::string url_for(std::string_view endpoint) const;

    [[nodiscard]] const std::string& relay_url() const { return _relay_url; }
    // Display text of each report kind id, in file order.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& kinds() const { return _kinds; }
    // One of TEXT_KEYS; empty for any other key.
    [[nodiscard]] std::string text(const std::string& key) const;
    [[nodiscard]] int max_description() const { return _max_description; }

private:
    std::string _relay_url;
    std::vector<std::pair<std::string, std::string>> _kinds;
    std::map<std::string, std::string> _texts;
    int _max_description = DEFAULT_MAX_DESCRIPTION;
};

}  // namespace quennor
