/*
 * Builds issues, filters them by severity and renders one as a single bounded line. The stream
 * operator goes through describe(), so printed issues obey the same length limit.
 */
#include "core/data/validation_issue.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

ValidationIssue ValidationIssue::make_error(std::string file, std::string card, std::string path,
                                            std::string message) {
    return {Severity::ERROR, std::move(file), std::move(card), std::move(path), std::move(message)};
}

ValidationIssue ValidationIssue::make_warning(std::string file, std::string card, std::string path,
                                              std::string message) {
    return {Severity::WARNING, std::move(file), std::move(card), std::move(path), std::move(message)};
}

// Warnings alone give false, as does an empty list, so a folder load that only warns still returns
// its documents.
bool ValidationIssue::has_errors(const std::vector<ValidationIssue>& issues) {
    for (const auto& issue : issues) {
        if (issue.is_error()) {
            return true;
        }
    }
    return false;
}

std::vector<ValidationIssue> ValidationIssue::errors_in(const std::vector<ValidationIssue>& issues) {
    std::vector<ValidationIssue> errors;
    for (const auto& issue : issues) {
        if (issue.is_error()) {
            errors.push_back(issue);
        }
    }
    return errors;
}

std::string ValidationIssue::describe() const {
    std::string text;
    std::size_t used = 0;
    // Adds one part and counts it in `used` by its escaped and cut form, with 2 more for each
    // separator. Empty parts return first, so they leave no stray ": ".
    auto add = [&](const std::string& part, std::size_t limit) {
        if (part.empty()) {
            return;
        }
        if (!text.empty()) {
            text += ": ";
            used += 2;
        }
        std::string written = json::message_text(part, limit);
        used += json::text_length(written);
        text += written;
    };
    add(files::without_packaged_prefix(file), json::MESSAGE_VALUE_LIMIT);
    add(card, json::MESSAGE_VALUE_LIMIT);
    add(path, json::MESSAGE_VALUE_LIMIT);
    // This must come last, as its limit depends on what the others used: after 604, the message
    // gets 960 - 606 = 354. The min keeps the unsigned subtraction from wrapping round.
    add(message, LINE_LIMIT - std::min(used + 2, LINE_LIMIT));
    return text;
}

std::ostream& operator<<(std::ostream& out, const ValidationIssue& issue) {
    return out << issue.describe();
}

}  // namespace quennor
