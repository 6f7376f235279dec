/*
 * Collects problems in a list of its own, so errors the caller already holds from other files
 * never block this one. That list is then copied to the caller on both the success and the failure
 * path.
 */
#include "core/data/single_file_loader.h"

#include "core/data/data_files.h"
#include "core/data/json_schema_validator.h"
#include "platform/files.h"

namespace quennor {

std::shared_ptr<const Json> SingleFileLoader::load(const std::string& path, const std::string& schema_path,
                                                   Issues& issues, const Checks& checks) {
    Issues own;
    auto schema = DataFiles::load_schema(files::packaged(schema_path), own);
    auto document = DataFiles::read_shared(path, own);
    if (schema && document && !ValidationIssue::has_errors(own)) {
        for (auto issue : schema->validate(*document)) {
            // An issue that names a file already is about the schema itself (its work limit), not this file.
            if (issue.file.empty()) {
                issue.file = path;
            }
            own.push_back(std::move(issue));
        }
    }
    // A document that isn't an object makes load() return null even when nothing was reported for
    // it; a null document gives false without being read.
    const bool is_object = document && document->is_object();
    if (checks && is_object && !ValidationIssue::has_errors(own)) {
        checks(*document, own);
    }
    issues.insert(issues.end(), own.begin(), own.end());
    if (ValidationIssue::has_errors(own) || !is_object) {
        return nullptr;
    }
    return document;
}

}  // namespace quennor
