#pragma once
// The one file helper. Packaged paths ("pkg://data/cards/x.json") and user data paths ("user://profile.json")
// carry fixed virtual prefixes, so messages read the same on every machine; a path without a prefix is an
// ordinary file system path (tests use temporary folders that way).
//
// The packaged root is found next to the executable or in the source tree, or set by QUENNOR_DATA_ROOT.
// An overlay root (an update pack's files) can shadow packaged files; the packaged tree is never written.
// The user data root is $XDG_DATA_HOME/quennor (or ~/.local/share/quennor), or QUENNOR_USER_DIR.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_operations.h"
#include "platform/write_error.h"

namespace quennor::files {

inline constexpr std::string_view PACKAGED_PREFIX = "pkg://";
inline constexpr std::string_view USER_PREFIX = "user://";
inline constexpr const char* DATA_ROOT_ENV = "QUENNOR_DATA_ROOT";
inline constexpr const char* USER_DIR_ENV = "QUENNOR_USER_DIR";
// Ends the name of the temporary file a whole-file write goes through: "<file>.<pid>-<n>.tmp", unique to
// its writer, so two running copies of the game never write into one temporary file.
inline constexpr std::string_view TEMP_SUFFIX = ".tmp";

// "pkg://" + relative, "user://" + relative.
[[nodiscard]] std::string packaged(std::string_view relative);
[[nodiscard]] std::string user(std::string_view relative);
[[nodiscard]] bool is_packaged(std::string_view path);
[[nodiscard]] bool is_user(std::string_view path);
// The path with the packaged prefix removed; other paths unchanged.
[[nodiscard]] std::string without_packaged_prefix(std::string_view path);

// Joins with exactly one "/" whether or not the folder ends in one.
[[nodiscard]] std::string join(std::string_view folder, std::string_view name);
// The text after the last "/" (the whole path when there is none).
[[nodiscard]] std::string file_name(std::string_view path);
// The text before the last "/" (empty when there is none).
[[nodiscard]] std::string parent(std::string_view path);

// A single file name: not empty, no "/", "\\" or NUL, not "." or "..". Use before building a path from data.
[[nodiscard]] bool is_safe_file_name(std::string_view name);

// Where a virtual path lies on this machine. Packaged paths resolve to the overlay when it holds the file.
// nullopt for a virtual path that tries to climb out of its root ("..").
[[nodiscard]] std::optional<std::filesystem::path> to_os_path(std::string_view path);

[[nodiscard]] bool exists(std::string_view path);
[[nodiscard]] bool is_file(std::string_view path);
[[nodiscard]] bool is_dir(std::string_view path);
// Names (not paths) of the regular files directly in a folder, merged over the overlay, sorted.
[[nodiscard]] std::vector<std::string> list_files(std::string_view dir);
[[nodiscard]] std::vector<std::string> list_dirs(std::string_view dir);
// The text, or whether the file is missing or can't be read (with the system's reason).
[[nodiscard]] ReadResult read_file(std::string_view path);
// read_file's text alone: nullopt for a missing and for an unreadable file.
[[nodiscard]] std::optional<std::string> read_text(std::string_view path);

// Writes a temporary file of its own beside <path> (created exclusively, named by temp_name), flushes it to
// the disk, renames it over <path> and flushes the folder; creates missing folders, and flushes each folder
// it created and the parent of the topmost. Refused (CANT_OPEN) for packaged paths. The answer names the first
// step that failed (a failed flush of the file counts as CANT_WRITE); the old file stays whole until the
// rename, and a reader sees one whole version of it whoever of two writers wins.
[[nodiscard]] WriteError write_whole(std::string_view path, std::string_view contents);
// write_whole, answering only whether it succeeded.
[[nodiscard]] bool write_atomic(std::string_view path, std::string_view contents);
// Appends the text to the file, creating the file (not its folder) when missing: OK, CANT_OPEN or CANT_WRITE.
// Refused (CANT_OPEN) for packaged paths.
[[nodiscard]] WriteError append_text(std::string_view path, std::string_view text);
[[nodiscard]] bool rename(std::string_view from, std::string_view to);
[[nodiscard]] bool remove(std::string_view path);
[[nodiscard]] bool make_dirs(std::string_view path);

// Reading a file that other hands may have put in one of the game's folders (a queue's items): only a regular
// file is read, opened without following a link (O_NOFOLLOW) and checked on the open file itself, never
// waiting on a FIFO, and only when it is at most max_bytes long (a longer one is not read at all).
enum class PlacedRead { OK, MISSING, NOT_REGULAR, TOO_BIG, CANT_READ };
struct PlacedFile {
    PlacedRead status = PlacedRead::MISSING;
    std::string text;
    std::int64_t size = 0;  // the file's length, also for TOO_BIG
};
[[nodiscard]] PlacedFile read_placed(std::string_view path, std::int64_t max_bytes);
// The length of the regular file at the path itself (a link is not followed); nullopt for anything else.
[[nodiscard]] std::optional<std::int64_t> placed_size(std::string_view path);
// Whether anything stands at the path itself, a dangling link included.
[[nodiscard]] bool entry_exists(std::string_view path);
// Removes what stands at the path itself (a link, never what it names); true when nothing stands there after.
bool remove_entry(std::string_view path);
// A new file for writing, the only writer of that name: whatever stood at the path is removed first (a link
// itself, never followed) unless another writer holds it; then the file is created exclusively
// (O_CREAT|O_EXCL|O_NOFOLLOW) and locked (flock) until closed. The descriptor, or -1.
[[nodiscard]] int create_sole(std::string_view path);

// An exclusive lock (flock) on a lock file, held while the object lives. Another process (or another lock
// object on the same file) waits until it is released or the wait is over.
class FileLock {
public:
    // Waits up to wait_s seconds for the lock on the file at `path` (created when missing, never through a link).
    FileLock(std::string_view path, double wait_s);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    [[nodiscard]] bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

// "<name>.<pid>-<n>.tmp": the temporary name of this process's n-th write of a file named `name`.
[[nodiscard]] std::string temp_name(std::string_view name, long pid, unsigned long n);
// The writer's process id of a name temp_name made; nullopt for any other name.
[[nodiscard]] std::optional<long> temp_writer(std::string_view name);
// Removes, in the folder and the folders under it, the temporary files of whole-file writes whose writer is no
// longer running (a killed copy's); answers their paths. Those of live writers stay.
std::vector<std::string> remove_stale_temps(std::string_view dir);

// The raw steps that exists, make_dirs, rename, remove, the reads and the writes go through.
[[nodiscard]] const FileOperations& operations();
// Installs other steps (empty members take the standard ones); returns the set installed before.
FileOperations set_operations(FileOperations ops);

void set_packaged_root(const std::filesystem::path& root);
[[nodiscard]] std::filesystem::path packaged_root();
// The update pack's tree, shadowing packaged files under data/ and assets/; nullopt removes it.
void set_overlay_root(const std::optional<std::filesystem::path>& root);
[[nodiscard]] std::optional<std::filesystem::path> overlay_root();
// Packaged files held in one buffer in memory (an update pack, checked in that very buffer), shadowing
// packaged files of the same path: so the bytes read are the bytes checked, whatever happens on the disk
// afterwards. Paths are relative to the packaged root ("data/cards/x.json").
struct OverlayFile {
    std::string path;
    std::size_t offset = 0;
    std::size_t length = 0;
};
// False (nothing mounted) when an entry lies outside the buffer. An empty list removes the overlay.
bool set_overlay_files(std::shared_ptr<const std::string> buffer, const std::vector<OverlayFile>& entries);
[[nodiscard]] bool has_overlay_files();
void set_user_root(const std::filesystem::path& root);
[[nodiscard]] std::filesystem::path user_root();

}  // namespace quennor::files
