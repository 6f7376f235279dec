#pragma once
// The one loading pattern of the single-file records (archive, audio, content warning, licences and the
// feedback, recording and update configurations): the file's own issue list, the schema, the read, schema
// validation only when both went cleanly, the kind's own checks only while error-free, then the issues
// handed to the caller. A record is built only from a document that came through without an error.

#include <functional>
#include <memory>
#include <string>

#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class SingleFileLoader {
public:
    // The kind's own checks on an object document; they add to the file's issues.
    using Checks = std::function<void(const Json& document, Issues& issues)>;

    // The document when it is an object and nothing went wrong, else null; every issue is appended to
    // `issues`. `schema_path` is a packaged-relative path ("data/schemas/archive.schema.json").
    [[nodiscard]] static std::shared_ptr<const Json> load(const std::string& path, const std::string& schema_path,
                                                          Issues& issues, const Checks& checks = {});
};

}  // namespace quennor
