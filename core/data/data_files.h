#pragma once
// The one place where JSON data files are listed and read, and where a set of schemas becomes a validator;
// every problem becomes a ValidationIssue. Stateless.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class JsonSchemaValidator;

class DataFiles {
public:
    static constexpr const char* NO_JSON_FILES = "no JSON files found";
    static constexpr const char* FILE_NOT_FOUND = "file not found";
    static constexpr const char* INVALID_JSON = "invalid JSON at line %d: %s";
    static constexpr const char* SCHEMA_NOT_OBJECT = "schema must be a JSON object";

    // Documents in the order of the paths given; only those read without an issue.
    using Documents = std::vector<std::pair<std::string, Json>>;

    // Sorted paths of the lower-case ".json" files directly in the folder; "no JSON files found" when none.
    [[nodiscard]] static std::vector<std::string> list_json_files(const std::string& dir_path, Issues& issues);
    // The parsed value (null is a value), or nullopt after adding an issue.
    [[nodiscard]] static std::optional<Json> read_json(const std::string& path, Issues& issues);
    [[nodiscard]] static Documents read_documents(const std::vector<std::string>& paths, Issues& issues);
    // A usable validator for the first schema, which may refer to the others by "$id"; null after an issue.
    [[nodiscard]] static std::shared_ptr<const JsonSchemaValidator> load_schema(
        const std::string& path, Issues& issues, const std::vector<std::string>& other_paths = {});
};

}  // namespace quennor
