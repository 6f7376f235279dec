#pragma once
// The raw file system steps under every write, rename, removal and existence test of the file layer, on
// machine paths. The layer holds one process-wide set (files::operations()); tests install their own to make
// a step fail, since running as root no permission can.

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/write_error.h"

namespace quennor {

struct FileOperations {
    using Path = std::filesystem::path;

    std::function<bool(const Path&)> exists{};
    // The folder with its parents; true when it stands afterwards.
    std::function<bool(const Path&)> make_dirs{};
    // Creates or truncates the file and writes the whole text: OK, CANT_OPEN or CANT_WRITE.
    std::function<WriteError(const Path&, std::string_view)> write_file{};
    // Replaces `to` when it exists.
    std::function<bool(const Path& from, const Path& to)> rename{};
    std::function<bool(const Path&)> remove{};
    // Flushes a file's contents, or a folder's entries, to the disk; true when the system confirms it.
    std::function<bool(const Path&)> sync{};

    // The operations of the machine's file system.
    [[nodiscard]] static FileOperations standard();
};

}  // namespace quennor
