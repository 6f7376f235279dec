#include "core/data/flagged_paths.h"

#include "core/data/json_schema_validator.h"

namespace quennor {

FlaggedPaths FlaggedPaths::check(const JsonSchemaValidator& schema, const Json& document, const std::string& file,
                                 Issues& issues) {
    FlaggedPaths flagged;
    for (auto& issue : schema.validate(document)) {
        issue.file = file;
        flagged.add(issue.path);
        issues.push_back(std::move(issue));
    }
    return flagged;
}

}  // namespace quennor
