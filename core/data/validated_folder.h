#pragma once
// The first half of every folder load: list the folder's JSON files, read them, have them validated, and
// hand the documents back only when no error stands, so that a database that sees an error stays empty.

#include <optional>
#include <string>

#include "core/data/data_files.h"
#include "core/data/validation_issue.h"

namespace quennor {

// `validate(documents)` answers the validator's issues; every issue is appended to `issues`.
template <typename Validate>
[[nodiscard]] std::optional<DataFiles::Documents> validated_folder(const std::string& dir_path, Issues& issues,
                                                                   Validate&& validate) {
    auto documents = DataFiles::read_documents(DataFiles::list_json_files(dir_path, issues), issues);
    Issues found = validate(documents);
    issues.insert(issues.end(), found.begin(), found.end());
    if (ValidationIssue::has_errors(issues)) {
        return std::nullopt;
    }
    return documents;
}

}  // namespace quennor
