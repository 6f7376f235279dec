#pragma once
// The raw file system steps under every write, rename, removal and existence test of the file layer, on
// machine paths. The layer holds one process-wide set (files::operations()); tests install their own to make
// a step fail, since running as root no permission can.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/write_error.h"

namespace quennor {

// Why a read gave no text: the file isn't there (or isn't a regular file), or it is but can't be read.
enum class ReadFailure { NONE, MISSING, CANT_READ };

struct ReadResult {
    std::optional<std::string> text;
    ReadFailure failure = ReadFailure::NONE;
    std::string reason;  // the system's words for CANT_READ ("Permission denied")
};

struct FileOperations {
    using Path = std::filesystem::path;

    std::function<bool(const Path&)> exists{};
    // The folder with its parents; true when it stands afterwards.
    std::function<bool(const Path&)> make_dirs{};
    // Creates the file, which must not exist yet, and writes the whole text: OK, CANT_OPEN (also for a file
    // that is already there) or CANT_WRITE.
    std::function<WriteError(const Path&, std::string_view)> write_file{};
    // The whole text of a regular file, or why there is none.
    std::function<ReadResult(const Path&)> read_file{};
    // Replaces `to` when it exists.
    std::function<bool(const Path& from, const Path& to)> rename{};
    std::function<bool(const Path&)> remove{};
    // Flushes a file's contents, or a folder's entries, to the disk; true when the system confirms it.
    std::function<bool(const Path&)> sync{};

    // The operations of the machine's file system.
    [[nodiscard]] static FileOperations standard();
};

}  // namespace quennor
