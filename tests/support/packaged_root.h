#pragma once
// Points the packaged tree at a test's own folder for the test's lifetime, then puts the old root back.

#include <filesystem>

#include "platform/files.h"

namespace quennor::testing {

class PackagedRoot {
public:
    explicit PackagedRoot(const std::filesystem::path& root) : _previous(files::packaged_root()) {
        files::set_packaged_root(root);
    }
    ~PackagedRoot() { files::set_packaged_root(_previous); }
    PackagedRoot(const PackagedRoot&) = delete;
    PackagedRoot& operator=(const PackagedRoot&) = delete;

private:
    std::filesystem::path _previous;
};

}  // namespace quennor::testing
