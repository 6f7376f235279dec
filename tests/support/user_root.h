#pragma once
// Points the user data folder ("user://") at a test's own temporary folder for the test's lifetime, then puts
// the old root back.

#include <filesystem>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

class UserRoot {
public:
    UserRoot() : _previous(files::user_root()) { files::set_user_root(_dir.path()); }
    ~UserRoot() { files::set_user_root(_previous); }
    UserRoot(const UserRoot&) = delete;
    UserRoot& operator=(const UserRoot&) = delete;

    [[nodiscard]] const TempDir& dir() const { return _dir; }
    // The names of the files in the folder (not below it), sorted.
    [[nodiscard]] std::vector<std::string> names() const { return files::list_files("user://"); }

private:
    TempDir _dir;
    std::filesystem::path _previous;
};

}  // namespace quennor::testing
