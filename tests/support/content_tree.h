#pragma once
// A copy of the packaged data tree (data/ and assets/) in a temporary
// folder, so a test can break one file and load everything, or hand the folder to the executable.

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace quennor::testing {

class ContentTree {
public:
    ContentTree();

    [[nodiscard]] const std::filesystem::path& root() const { return _dir.path(); }
    // Replaces a file of the tree (relative path such as "data/cards/neutral.json").
    void write(std::string_view relative, std::string_view contents) const;
    void remove(std::string_view relative) const;
    [[nodiscard]] std::string read(std::string_view relative) const;

private:
    TempDir _dir;
};

}  // namespace quennor::testing
