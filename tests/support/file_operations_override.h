#pragma once
// Installs replacement file steps for a test's lifetime (members left empty keep the standard ones), then puts
// the previous set back. `fail_when` helps build a step that fails only for some paths.

#include <string>
#include <utility>

#include "platform/files.h"

namespace quennor::testing {

class FileOperationsOverride {
public:
    explicit FileOperationsOverride(FileOperations ops) : _previous(files::set_operations(std::move(ops))) {}
    ~FileOperationsOverride() { files::set_operations(std::move(_previous)); }
    FileOperationsOverride(const FileOperationsOverride&) = delete;
    FileOperationsOverride& operator=(const FileOperationsOverride&) = delete;

private:
    FileOperations _previous;
};

// True when the file name of `path` ends with `ending` ("profile.json.42-1.tmp" ends with ".tmp").
inline bool name_ends_with(const FileOperations::Path& path, const std::string& ending) {
    return path.filename().string().ends_with(ending);
}

}  // namespace quennor::testing
