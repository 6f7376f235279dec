/*
 * Resolves virtual paths to machine paths and does the file work of the program on them. A
 * packaged path is looked up in the mounted in-memory files first, then in the overlay folder,
 * then under the packaged root, and is refused by whatever writes, removes or locks; user paths go
 * under the user root, and other paths are taken as they stand. Whole-file writes pass through a
 * temporary file whose name carries the writer's process id, by which remove_stale_temps later
 * knows the leftovers of dead processes. The roots and the operation set are process-wide and have
 * no lock here, so set them before other threads use them.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace fs = std::filesystem;

namespace quennor::files {
namespace {

// The mounted in-memory files: their bytes, and the folders they make with the names in each.
struct MemoryFiles {
    // Owns the bytes that the views in files point into, so it must live as long as they do.
    std::shared_ptr<const std::string> buffer;
    // Keys are normalised paths without the packaged prefix, such as "data/x".
    std::unordered_map<std::string, std::string_view> files;
    // Folder to the names directly in it; the key "" is the packaged root itself.
    std::map<std::string, std::set<std::string>, std::less<>> file_names;
    std::map<std::string, std::set<std::string>, std::less<>> dir_names;
};

// An empty packaged or user root has not been looked for yet; an empty overlay or memory means
// that none is mounted.
struct Roots {
    std::optional<fs::path> packaged;
    std::optional<fs::path> overlay;
    std::optional<fs::path> user;
    std::shared_ptr<const MemoryFiles> memory;
};

Roots& roots() {
    static Roots instance;
    return instance;
}

FileOperations& current_operations() {
    static FileOperations instance = FileOperations::standard();
    return instance;
}

// The link names the running binary wherever it was started from. If it can't be read, the current
// folder stands in.
fs::path executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path find_packaged_root() {
    if (const char* env = std::getenv(DATA_ROOT_ENV); env && *env) {
        return fs::path(env);
    }
    // An installed game keeps data/ beside the executable; a build tree finds it in the source tree.
    std::error_code ec;
    fs::path dir = executable_dir();
    // Looks in the executable's folder and the two above it: for /src/build/bin these are
    // /src/build/bin, /src/build and /src. Both data and assets must be there, so a stray folder
    // called data is not taken for the root.
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "data", ec) && fs::is_directory(dir / "assets", ec)) {
            return dir;
        }
        dir = dir.parent_path();
    }
#ifdef QUENNOR_SOURCE_ROOT
    return fs::path(QUENNOR_SOURCE_ROOT);
#else
    return executable_dir();
#endif
}

// The first variable that is set and not empty wins; with none of them the files go to the
// system's temporary folder.
fs::path find_user_root() {
    if (const char* env = std::getenv(USER_DIR_ENV); env && *env) {
        return fs::path(env);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "quennor";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "quennor";
    }
    return fs::temp_directory_path() / "quennor";
}

// The relative part of a virtual path, refused when a step climbs out ("..") or is absolute.
std::optional<fs::path> confined(std::string_view relative) {
    fs::path rel(relative);
    // Joining an absolute path to a root with "/" would throw the root away, so it must be refused
    // here.
    if (rel.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& step : rel) {
        // Refuses every "..", even in "a/../b", which would stay inside: links on the disk can
        // make such a step lead elsewhere.
        if (step == "..") {
            return std::nullopt;
        }
    }
    return rel;
}

// The in-memory overlay's key of a packaged path ("pkg://data/./x" and "pkg://data/x" alike); nullopt for a
// path that is not packaged or climbs out.
std::optional<std::string> memory_key(std::string_view path) {
    if (!roots().memory || !is_packaged(path)) {
        return std::nullopt;
    }
    auto rel = confined(path.substr(PACKAGED_PREFIX.size()));
    if (!rel) {
        return std::nullopt;
    }
    // Normalising "data/maps/" keeps the last slash, which the loop then strips, so a folder has
    // one key with or without it.
    std::string key = rel->lexically_normal().generic_string();
    while (!key.empty() && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

// The view points into the mounted buffer and is good only while that mount stays; read_file
// therefore copies it.
std::optional<std::string_view> memory_file(std::string_view path) {
    auto key = memory_key(path);
    if (!key) {
        return std::nullopt;
    }
    auto found = roots().memory->files.find(*key);
    if (found == roots().memory->files.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The in-memory files have no folder entries of their own: a folder exists when it lists at least
// one file or folder.
bool memory_dir(std::string_view path) {
    auto key = memory_key(path);
    return key && roots().memory->file_names.count(*key) + roots().memory->dir_names.count(*key) > 0;
}

// Without an overlay entry the result is the path under the packaged root, whether or not
// something is there; nullopt means only that the path was refused.
std::optional<fs::path> packaged_os_path(std::string_view relative, bool prefer_overlay) {
    auto rel = confined(relative);
    if (!rel) {
        return std::nullopt;
    }
    if (prefer_overlay && roots().overlay) {
        std::error_code ec;
        fs::path candidate = *roots().overlay / *rel;
        if (fs::exists(candidate, ec)) {
            return candidate;
        }
    }
    return packaged_root() / *rel;
}

// The set sorts the names and merges those found in several places, so a file that the overlay
// replaces is listed once.
std::vector<std::string> list_entries(std::string_view dir, bool want_dirs) {
    std::set<std::string> names;
    auto add_from = [&](const std::optional<fs::path>& folder) {
        std::error_code ec;
        if (!folder || !fs::is_directory(*folder, ec)) {
            return;
        }
        // Each increment sets ec anew, so an entry whose type can't be read is passed over, while
        // a failure of the listing itself ends it with the names found so far.
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            bool is_dir = it->is_directory(ec);
            bool is_file = it->is_regular_file(ec);
            if ((want_dirs && is_dir) || (!want_dirs && is_file)) {
                names.insert(it->path().filename().string());
            }
        }
    };
    if (is_packaged(dir)) {
        auto rel = confined(dir.substr(PACKAGED_PREFIX.size()));
        if (!rel) {
            return {};
        }
        // Both folders are read in turn. to_os_path would pick the overlay's folder alone and hide
        // the packaged names beside it.
        add_from(packaged_root() / *rel);
        if (roots().overlay) {
            add_from(*roots().overlay / *rel);
        }
        if (auto key = memory_key(dir)) {
            const auto& listing = want_dirs ? roots().memory->dir_names : roots().memory->file_names;
            if (auto found = listing.find(*key); found != listing.end()) {
                names.insert(found->second.begin(), found->second.end());
            }
        }
    } else {
        add_from(to_os_path(dir));
    }
    return {names.begin(), names.end()};
}

}  // namespace

std::string packaged(std::string_view relative) {
    return std::string(PACKAGED_PREFIX) + std::string(relative);
}

std::string user(std::string_view relative) {
    return std::string(USER_PREFIX) + std::string(relative);
}

bool is_packaged(std::string_view path) {
    return path.starts_with(PACKAGED_PREFIX);
}

bool is_user(std::string_view path) {
    return path.starts_with(USER_PREFIX);
}

std::string without_packaged_prefix(std::string_view path) {
    return std::string(is_packaged(path) ? path.substr(PACKAGED_PREFIX.size()) : path);
}

// Puts exactly one slash between the parts when folder has at most one at its end: "a/" and "/b"
// give "a/b". With an empty folder the name comes back untouched, leading slashes included.
std::string join(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    std::string result(folder);
    if (result.back() != '/') {
        result += '/';
    }
    return result + std::string(name);
}

std::string file_name(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "a/b" gives "a" and "a" gives "", which is where the folder walk in set_overlay_files ends.
std::string parent(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

bool is_safe_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // The explicit length 3 brings the zero character into the set; without it the view would end
    // before it. A zero inside a name would cut the path short in system calls.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Only prefixed paths are confined to their root. A plain path passes unchanged, ".." and absolute
// paths included.
std::optional<fs::path> to_os_path(std::string_view path) {
    if (is_packaged(path)) {
        return packaged_os_path(path.substr(PACKAGED_PREFIX.size()), true);
    }
    if (is_user(path)) {
        auto rel = confined(path.substr(USER_PREFIX.size()));
        if (!rel) {
            return std::nullopt;
        }
        return user_root() / *rel;
    }
    return fs::path(path);
}

// The disk test goes through the replaceable operations, while is_file and is_dir ask the file
// system directly.
bool exists(std::string_view path) {
    if (memory_file(path) || memory_dir(path)) {
        return true;
    }
    auto os_path = to_os_path(path);
    return os_path && operations().exists(*os_path);
}

bool is_file(std::string_view path) {
    if (memory_file(path)) {
        return true;
    }
    auto os_path = to_os_path(path);
    std::error_code ec;
    return os_path && fs::is_regular_file(*os_path, ec);
}

bool is_dir(std::string_view path) {
    if (memory_dir(path)) {
        return true;
    }
    // The overlay is asked separately because to_os_path returns whatever it holds under that
    // name: a plain file there would hide a packaged folder.
    if (is_packaged(path) && roots().overlay) {
        auto rel = confined(path.substr(PACKAGED_PREFIX.size()));
        std::error_code ec;
        if (rel && fs::is_directory(*roots().overlay / *rel, ec)) {
            return true;
        }
    }
    auto os_path = is_packaged(path) ? packaged_os_path(path.substr(PACKAGED_PREFIX.size()), false)
                                     : to_os_path(path);
    std::error_code ec;
    return os_path && fs::is_directory(*os_path, ec);
}

std::vector<std::string> list_files(std::string_view dir) {
    return list_entries(dir, false);
}

std::vector<std::string> list_dirs(std::string_view dir) {
    return list_entries(dir, true);
}

// A mounted file is answered from memory without touching the disk or the operations. A path that
// is refused reads as MISSING.
ReadResult read_file(std::string_view path) {
    if (auto held = memory_file(path)) {
        return ReadResult{std::string(*held), ReadFailure::NONE, ""};
    }
    auto os_path = to_os_path(path);
    if (!os_path) {
        return ReadResult{std::nullopt, ReadFailure::MISSING, ""};
    }
    return operations().read_file(*os_path);
}

std::optional<std::string> read_text(std::string_view path) {
    return read_file(path).text;
}

// Replaces a file as a whole: the text goes to a temporary file, is flushed, and is then renamed
// over the target. A reader meets the old contents or the new, never half of them, and a failure
// before the rename leaves the old file as it was.
WriteError write_whole(std::string_view path, std::string_view contents) {
    auto os_path = is_packaged(path) ? std::nullopt : to_os_path(path);
    if (!os_path || os_path->empty()) {
        return WriteError::CANT_OPEN;
    }
    const FileOperations& ops = operations();
    // A bare name has no parent path, and an empty path could be neither created nor synced.
    const fs::path folder = os_path->has_parent_path() ? os_path->parent_path() : fs::path(".");
    // The folders this write creates: each one's entry lives in the folder above it, up to the parent of the
    // topmost, and all of them are flushed once the file stands.
    std::vector<fs::path> to_sync{folder};
    // Must run before make_dirs, after which no folder would be missing. For /a/b/c/f with only /a
    // present, to_sync becomes /a/b/c, /a/b, /a.
    for (fs::path step = folder; step.has_parent_path() && step != step.parent_path() && !ops.exists(step);
         step = step.parent_path()) {
        to_sync.push_back(step.parent_path());
    }
    if (!ops.make_dirs(folder)) {
        return WriteError::CANT_CREATE_FOLDER;
    }
    // Each write has a temporary file of its own, created exclusively: a name taken by a file a dead writer
    // left (a process id used again) is passed over.
    static std::atomic<unsigned long> writes{0};
    const std::string name = os_path->filename().string();
    fs::path tmp;
    // Threads of one process get different numbers from the counter. The existence test only picks
    // a likely name; the exclusive creation in write_file decides, so a name taken in between ends
    // in CANT_OPEN.
    for (int attempt = 0; attempt < 1000 && (tmp.empty() || ops.exists(tmp)); ++attempt) {
        // The temporary file sits in the target's own folder because a rename can't cross file
        // systems.
        tmp = folder / temp_name(name, static_cast<long>(::getpid()), ++writes);
    }
    if (WriteError written = ops.write_file(tmp, contents); written != WriteError::OK) {
        // A temporary file that could not be opened is not this writer's to remove.
        if (written != WriteError::CANT_OPEN) {
            ops.remove(tmp);
        }
        return written;
    }
    // Until its text is on the disk, a renamed file could come back empty after a power loss.
    if (!ops.sync(tmp)) {
        ops.remove(tmp);
        return WriteError::CANT_WRITE;
    }
    // On a POSIX file system this replaces an existing target in one step.
    if (!ops.rename(tmp, *os_path)) {
        ops.remove(tmp);
        return WriteError::CANT_RENAME;
    }
    // The rename itself lives in the folder. The file is already whole under its name, so a folder that
    // cannot be synced is no failure of the write.
    for (const auto& dir : to_sync) {
        (void)ops.sync(dir);
    }
    return WriteError::OK;
}

bool write_atomic(std::string_view path, std::string_view contents) {
    return write_whole(path, contents) == WriteError::OK;
}

bool rename(std::string_view from, std::string_view to) {
    if (is_packaged(from) || is_packaged(to)) {
        return false;
    }
    auto a = to_os_path(from);
    auto b = to_os_path(to);
    if (!a || !b) {
        return false;
    }
    const FileOperations& ops = operations();
    if (b->has_parent_path()) {
        // The result is not needed: if the folder is still missing, the rename fails and reports
        // it.
        ops.make_dirs(b->parent_path());
    }
    return ops.rename(*a, *b);
}

// Adds to the file in place, so unlike write_whole a failure can leave part of the text behind. It
// creates the file when needed, but not its folders.
WriteError append_text(std::string_view path, std::string_view text) {
    auto os_path = is_packaged(path) ? std::nullopt : to_os_path(path);
    std::error_code ec;
    if (!os_path || os_path->empty() || fs::is_directory(*os_path, ec)) {
        return WriteError::CANT_OPEN;
    }
    std::ofstream out(*os_path, std::ios::binary | std::ios::app);
    if (!out) {
        return WriteError::CANT_OPEN;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream buffers, so a full disk may show only when close flushes; the state is therefore
    // tested afterwards.
    out.close();
    return out.fail() ? WriteError::CANT_WRITE : WriteError::OK;
}

bool remove(std::string_view path) {
    if (is_packaged(path)) {
        return false;
    }
    auto os_path = to_os_path(path);
    // With the standard operations this is false for a file that isn't there, whereas remove_entry
    // counts that as success.
    return os_path && operations().remove(*os_path);
}

bool make_dirs(std::string_view path) {
    if (is_packaged(path)) {
        return false;
    }
    auto os_path = to_os_path(path);
    return os_path && operations().make_dirs(*os_path);
}

namespace {

// The machine path of a user or plain path; none for packaged paths, which are never written or locked.
std::optional<fs::path> own_os_path(std::string_view path) {
    return is_packaged(path) ? std::nullopt : to_os_path(path);
}

}  // namespace

// Reads a file only if it is a regular one of at most max_bytes. The type and size are taken from
// the open descriptor, not from the name, so the file that was checked is the file that is read
// even if the name is replaced meanwhile.
PlacedFile read_placed(std::string_view path, std::int64_t max_bytes) {
    PlacedFile out;
    auto os_path = own_os_path(path);
    if (!os_path) {
        return out;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(os_path->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW yields when the last step is a symbolic link, so links are
        // reported as not regular instead of being followed.
        out.status = errno == ENOENT || errno == ENOTDIR ? PlacedRead::MISSING
                     : errno == ELOOP                    ? PlacedRead::NOT_REGULAR
                                                         : PlacedRead::CANT_READ;
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        out.status = S_ISREG(info.st_mode) ? PlacedRead::CANT_READ : PlacedRead::NOT_REGULAR;
        ::close(fd);
        return out;
    }
    // Set before the limit is tested, so a caller told TOO_BIG still learns the size.
    out.size = static_cast<std::int64_t>(info.st_size);
    if (out.size > max_bytes) {
        out.status = PlacedRead::TOO_BIG;
        ::close(fd);
        return out;
    }
    out.status = PlacedRead::OK;
    // The size has passed the limit by now, so the reservation can't exceed max_bytes.
    out.text.reserve(static_cast<std::size_t>(out.size));
    char buffer[65536];
    for (;;) {
        ssize_t step = ::read(fd, buffer, sizeof buffer);
        // The descriptor was opened with O_NONBLOCK, so EAGAIN is treated as "try again" and not
        // as an error.
        if (step < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (step < 0) {
            out.status = PlacedRead::CANT_READ;
            break;
        }
        if (step == 0) {
            break;
        }
        // A file that grows while it is read is still held to the limit.
        if (static_cast<std::int64_t>(out.text.size()) + step > max_bytes) {
            out.status = PlacedRead::TOO_BIG;
            break;
        }
        out.text.append(buffer, static_cast<std::size_t>(step));
    }
    ::close(fd);
    // A read that broke off hands out no partial text; size keeps the value found at opening.
    if (out.status != PlacedRead::OK) {
        out.text.clear();
    }
    return out;
}

// lstat looks at the link and not at its target, so a symbolic link has no size here, just as
// read_placed refuses it.
std::optional<std::int64_t> placed_size(std::string_view path) {
    auto os_path = own_os_path(path);
    struct stat info {};
    if (!os_path || ::lstat(os_path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

// True for anything under the name, including a link whose target is gone, for which exists says
// false.
bool entry_exists(std::string_view path) {
    auto os_path = own_os_path(path);
    struct stat info {};
    return os_path && ::lstat(os_path->c_str(), &info) == 0;
}

bool remove_entry(std::string_view path) {
    auto os_path = own_os_path(path);
    if (!os_path) {
        return false;
    }
    // unlink takes away a link itself and leaves its target alone. It fails on a folder.
    return ::unlink(os_path->c_str()) == 0 || errno == ENOENT;
}

// Makes a new, empty file under the name and returns its descriptor, open for writing and locked,
// or -1. The caller owns the descriptor, and closing it gives up the lock. An older entry is
// removed first unless a writer still holds its lock.
int create_sole(std::string_view path) {
    auto os_path = own_os_path(path);
    if (!os_path) {
        return -1;
    }
    const char* name = os_path->c_str();
    struct stat info {};
    if (::lstat(name, &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            // Another writer's file stays: it holds its lock until it is done.
            int other = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (other >= 0) {
                // flock locks belong to the opened file and not to the process, so this also
                // notices a writer in the same process. If the lock is won here, the close below
                // releases it again.
                bool busy = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
                ::close(other);
                if (busy) {
                    return -1;
                }
            }
        }
        // ENOENT means that someone else removed the entry first, which serves as well.
        if (::unlink(name) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    // If another process creates the name after the unlink, O_EXCL makes this call fail, so two
    // writers can't end up with the same file.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Tries for an exclusive lock until wait_s seconds have passed. _fd is set only once the lock is
// held; on each other way out the descriptor is closed and the constructor returns without
// throwing for the failed lock.
FileLock::FileLock(std::string_view path, double wait_s) {
    auto os_path = own_os_path(path);
    if (!os_path) {
        return;
    }
    std::error_code ec;
    if (os_path->has_parent_path()) {
        fs::create_directories(os_path->parent_path(), ec);
    }
    // The lock file is created when absent and stays after the lock is released. Removing it could
    // let two processes hold locks on different files of the same name.
    int fd = ::open(os_path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    // A negative wait counts as 0, which still allows one try. The steady clock keeps the wait
    // right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(wait_s, 0.0));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            _fd = fd;
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        // Only a lock held elsewhere is worth waiting for; other errors end the loop at once. A
        // wait of 0.02 s gives about five tries, 5 ms apart.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
}

FileLock::~FileLock() {
    if (_fd >= 0) {
        ::close(_fd);  // closing the descriptor releases the lock
    }
}

// temp_writer takes this form apart again, so the two must change together. "save.json", 412 and 3
// give "save.json.412-3" followed by the suffix.
std::string temp_name(std::string_view name, long pid, unsigned long n) {
    return std::string(name) + "." + std::to_string(pid) + "-" + std::to_string(n) + std::string(TEMP_SUFFIX);
}

std::optional<long> temp_writer(std::string_view name) {
    if (!name.ends_with(TEMP_SUFFIX)) {
        return std::nullopt;
    }
    name.remove_suffix(TEMP_SUFFIX.size());
    // Searched from the end, since the file's own name may hold dots and dashes. In
    // "save.json.412-3" the dot is at 9 and the dash at 13, which leaves "412" and "3".
    auto dot = name.rfind('.');
    auto dash = name.rfind('-');
    // There must be at least one character between dot and dash and one after the dash.
    if (dot == std::string_view::npos || dash == std::string_view::npos || dash < dot + 2 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    std::string_view pid_text = name.substr(dot + 1, dash - dot - 1);
    std::string_view count_text = name.substr(dash + 1);
    long pid = 0;
    unsigned long count = 0;
    // from_chars stops at the first character that doesn't fit, so the end pointers are compared
    // below: "41x" would otherwise pass as 41.
    auto [pid_end, pid_error] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    auto [count_end, count_error] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    // A process id beyond pid_t would name a process group once converted.
    if (pid_error != std::errc() || pid_end != pid_text.data() + pid_text.size() || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max() || count_error != std::errc() || count_end != count_text.data() + count_text.size()) {
        return std::nullopt;
    }
    return pid;
}

// Deletes temporary files whose writer no longer runs, in dir and the folders below it, and
// returns their machine paths. Files of this process stay, since its own id counts as running.
std::vector<std::string> remove_stale_temps(std::string_view dir) {
    std::vector<std::string> removed;
    auto root = is_packaged(dir) ? std::nullopt : to_os_path(dir);
    std::error_code ec;
    if (!root || !fs::is_directory(*root, ec)) {
        return removed;
    }
    // Signal 0 is not delivered; it only tests whether the process exists. EPERM means that it
    // does but belongs to another user. An id that has been given to a new process keeps the old
    // leftover until that process ends.
    auto running = [](long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; };
    // Links to folders are not followed by default, so the sweep stays inside dir.
    for (fs::recursive_directory_iterator it(*root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        auto writer = temp_writer(it->path().filename().string());
        if (writer && !running(*writer) && operations().remove(it->path())) {
            removed.push_back(it->path().string());
        }
    }
    return removed;
}

const FileOperations& operations() {
    return current_operations();
}

// Members left empty are filled with the standard ones, so the rest of the code can call each
// without a test. The former set is returned so that the caller can put it back.
FileOperations set_operations(FileOperations ops) {
    FileOperations standard = FileOperations::standard();
    if (!ops.exists) {
        ops.exists = standard.exists;
    }
    if (!ops.make_dirs) {
        ops.make_dirs = standard.make_dirs;
    }
    if (!ops.write_file) {
        ops.write_file = standard.write_file;
    }
    if (!ops.read_file) {
        ops.read_file = standard.read_file;
    }
    if (!ops.rename) {
        ops.rename = standard.rename;
    }
    if (!ops.remove) {
        ops.remove = standard.remove;
    }
    if (!ops.sync) {
        ops.sync = standard.sync;
    }
    FileOperations previous = std::move(current_operations());
    current_operations() = std::move(ops);
    return previous;
}

void set_packaged_root(const fs::path& root) {
    roots().packaged = root;
}

// The search runs once and its result is kept, so a later change of the environment has no effect.
// Calling set_packaged_root first avoids the search.
fs::path packaged_root() {
    if (!roots().packaged) {
        roots().packaged = find_packaged_root();
    }
    return *roots().packaged;
}

void set_overlay_root(const std::optional<fs::path>& root) {
    roots().overlay = root;
}

std::optional<fs::path> overlay_root() {
    return roots().overlay;
}

// Builds the new set aside and swaps it in at the end, so a bad entry returns false and leaves the
// former mount in place. No entries unmounts and returns true; entries without a buffer also
// unmount, but return false.
bool set_overlay_files(std::shared_ptr<const std::string> buffer, const std::vector<OverlayFile>& entries) {
    if (entries.empty() || !buffer) {
        roots().memory.reset();
        return entries.empty();
    }
    auto memory = std::make_shared<MemoryFiles>();
    for (const auto& entry : entries) {
        // Written as a subtraction because offset + length could overflow. With 100 bytes and
        // offset 90 the length may be at most 10.
        if (entry.offset > buffer->size() || entry.length > buffer->size() - entry.offset) {
            return false;
        }
        // Normalised as in memory_key, or lookups would miss the entry.
        std::string key = fs::path(entry.path).lexically_normal().generic_string();
        // A path given twice keeps the later entry. The view stays good when the shared pointer is
        // moved, since the string itself doesn't move.
        memory->files[key] = std::string_view(*buffer).substr(entry.offset, entry.length);
        // Each folder on the way lists the next step: a file in the last, a folder in the others.
        std::string name = file_name(key);
        std::string folder = parent(key);
        memory->file_names[folder].insert(name);
        while (!folder.empty()) {
            name = file_name(folder);
            folder = parent(folder);
            // "data/maps/a.txt" puts "maps" under "data" and "data" under "". A name already
            // listed had its upper folders listed by an earlier entry, so the walk can stop.
            if (!memory->dir_names[folder].insert(name).second) {
                break;
            }
        }
    }
    // Moved only after the loop, which still reads through buffer.
    memory->buffer = std::move(buffer);
    roots().memory = std::move(memory);
    return true;
}

bool has_overlay_files() {
    return roots().memory != nullptr;
}

void set_user_root(const fs::path& root) {
    roots().user = root;
}

// Found once and kept, like the packaged root. The folder itself is not created here.
fs::path user_root() {
    if (!roots().user) {
        roots().user = find_user_root();
    }
    return *roots().user;
}

}  // namespace quennor::files
