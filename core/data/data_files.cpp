#include "core/data/data_files.h"

#include <algorithm>

#include "core/data/json_schema_validator.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {

std::vector<std::string> DataFiles::list_json_files(const std::string& dir_path, Issues& issues) {
    std::vector<std::string> paths;
    if (files::is_dir(dir_path)) {
        for (const auto& name : files::list_files(dir_path)) {
            auto dot = name.rfind('.');
            if (dot != std::string::npos && name.substr(dot + 1) == "json") {
                paths.push_back(files::join(dir_path, name));
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) {
        issues.push_back(ValidationIssue::make_error(dir_path, "", "", NO_JSON_FILES));
    }
    return paths;
}

std::optional<Json> DataFiles::read_json(const std::string& path, Issues& issues) {
    auto text = files::is_file(path) ? files::read_text(path) : std::nullopt;
    if (!text) {
        issues.push_back(ValidationIssue::make_error(path, "", "", FILE_NOT_FOUND));
        return std::nullopt;
    }
    json::ParseError error;
    auto value = json::parse(*text, &error);
    if (!value) {
        issues.push_back(ValidationIssue::make_error(path, "", "", format(INVALID_JSON, error.line, error.message)));
        return std::nullopt;
    }
    return value;
}

DataFiles::Documents DataFiles::read_documents(const std::vector<std::string>& paths, Issues& issues) {
    Documents documents;
    for (const auto& path : paths) {
        std::size_t before = issues.size();
        auto document = read_json(path, issues);
        if (!document || issues.size() != before) {
            continue;
        }
        auto same = std::find_if(documents.begin(), documents.end(), [&](const auto& entry) { return entry.first == path; });
        if (same == documents.end()) {
            documents.emplace_back(path, std::move(*document));
        }
    }
    return documents;
}

std::shared_ptr<const JsonSchemaValidator> DataFiles::load_schema(const std::string& path, Issues& issues,
                                                                  const std::vector<std::string>& other_paths) {
    std::vector<std::string> all{path};
    all.insert(all.end(), other_paths.begin(), other_paths.end());
    std::vector<Json> schemas;
    bool complete = true;
    for (const auto& schema_path : all) {
        std::size_t before = issues.size();
        auto schema = read_json(schema_path, issues);
        if (schema && schema->is_object()) {
            schemas.push_back(std::move(*schema));
            continue;
        }
        complete = false;
        if (schema && issues.size() == before) {
            issues.push_back(ValidationIssue::make_error(schema_path, "", "", SCHEMA_NOT_OBJECT));
        }
    }
    if (!complete) {
        return nullptr;
    }
    Json root = std::move(schemas.front());
    schemas.erase(schemas.begin());
    auto validator = std::make_shared<const JsonSchemaValidator>(std::move(root), std::move(schemas));
    for (const auto& error : validator->schema_errors()) {
        issues.push_back(ValidationIssue::make_error(path, "", "", error));
    }
    return validator->schema_errors().empty() ? validator : nullptr;
}

}  // namespace quennor
