#include "core/data/flagged_paths.h"

#include "core/data/json_schema_validator.h"

namespace quennor {

FlaggedPaths FlaggedPaths::check(const JsonSchemaValidator& schema, const Json& document, const std::string& file,
                                 Issues& issues, const std::string& card) {
    FlaggedPaths flagged;
    for (auto& issue : schema.validate(document)) {
        // An issue that names a file already is about the schema itself (its work limit), not this file.
        if (issue.file.empty()) {
            issue.file = file;
            issue.card = card;
        }
        flagged.add(issue.path);
        issues.push_back(std::move(issue));
    }
    return flagged;
}

bool FlaggedPaths::has_within(const std::string& path) const {
    // Paths that begin with `path` sort together, from the path itself on.
    for (auto it = _paths.lower_bound(path); it != _paths.end() && it->starts_with(path); ++it) {
        if (it->size() == path.size() || (*it)[path.size()] == '.' || (*it)[path.size()] == '[') {
            return true;
        }
    }
    return false;
}

}  // namespace quennor
