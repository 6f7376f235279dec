#pragma once
// How many numbered accounts the archive of stories shows (at least one per story).

#include <memory>
#include <string>

#include "core/data/validation_issue.h"

namespace quennor {

class ArchiveData {
public:
    static constexpr const char* PATH = "data/archive.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/archive.schema.json";
    static constexpr const char* CARD = "archive";
    static constexpr const char* TOO_FEW_ACCOUNTS = "%d accounts is fewer accounts than the game has stories (%d)";

    // Null on any error or a document that is no object; the file's issues are appended to `issues`.
    [[nodiscard]] static std::shared_ptr<const ArchiveData> load_from_file(const std::string& path, Issues& issues);

    // One error when there are fewer accounts than stories.
    [[nodiscard]] Issues check_stories(int story_count) const;

    [[nodiscard]] int accounts() const { return _accounts; }

private:
    int _accounts = 0;
};

}  // namespace quennor
