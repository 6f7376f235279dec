#include "core/data/validation_issue.h"

#include "platform/files.h"

namespace quennor {

ValidationIssue ValidationIssue::make_error(std::string file, std::string card, std::string path,
                                            std::string message) {
    return {Severity::ERROR, std::move(file), std::move(card), std::move(path), std::move(message)};
}

ValidationIssue ValidationIssue::make_warning(std::string file, std::string card, std::string path,
                                              std::string message) {
    return {Severity::WARNING, std::move(file), std::move(card), std::move(path), std::move(message)};
}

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
    auto add = [&text](const std::string& part) {
        if (part.empty()) {
            return;
        }
        if (!text.empty()) {
            text += ": ";
        }
        text += part;
    };
    add(files::without_packaged_prefix(file));
    add(card);
    add(path);
    add(message);
    return text;
}

std::ostream& operator<<(std::ostream& out, const ValidationIssue& issue) {
    return out << issue.describe();
}

}  // namespace quennor
