/*
 * Builds the set of file system steps that work on the real disk, each as a lambda that reports
 * failure by its return value rather than by an exception. Reading and writing use POSIX calls
 * directly, because they need exclusive creation, the exact error and a sync; the rest goes
 * through std::filesystem with an error code. The steps keep no state between calls, so they can
 * be copied and swapped one by one.
 */
#include "platform/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace quennor {
namespace {

std::string system_reason(int error) {
    return std::system_category().message(error);
}

ReadResult cant_read(int error) {
    return ReadResult{std::nullopt, ReadFailure::CANT_READ, system_reason(error)};
}

}  // namespace

FileOperations FileOperations::standard() {
    FileOperations ops;
    ops.exists = [](const Path& path) {
        std::error_code ec;
        return fs::exists(path, ec);
    };
    ops.make_dirs = [](const Path& path) {
        std::error_code ec;
        fs::create_directories(path, ec);
        // create_directories returns false for a folder that already stood, so the folder itself
        // is asked for instead.
        return fs::is_directory(path, ec);
    };
    ops.write_file = [](const Path& path, std::string_view contents) {
        // O_EXCL makes the call fail for a name already taken, even by a dangling link, so an
        // existing file is never overwritten.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            return WriteError::CANT_OPEN;
        }
        bool written = true;
        // A write may take only part of the text, so the loop goes on from done. A step of 0
        // counts as failure; otherwise the loop might never end.
        for (std::size_t done = 0; written && done < contents.size();) {
            ssize_t step = ::write(fd, contents.data() + done, contents.size() - done);
            if (step < 0 && errno == EINTR) {
                continue;
            }
            written = step > 0;
            done += written ? static_cast<std::size_t>(step) : 0;
        }
        // Some file systems report a failed write only on closing, so the result of close counts
        // as well.
        bool closed = ::close(fd) == 0;
        return written && closed ? WriteError::OK : WriteError::CANT_WRITE;
    };
    ops.read_file = [](const Path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            // A folder on the way that can't be searched hides the file without its being missing.
            return errno == ENOENT || errno == ENOTDIR ? ReadResult{std::nullopt, ReadFailure::MISSING, ""}
                                                       : cant_read(errno);
        }
        // Folders, devices and pipes count as missing; opening a pipe here could also wait for a
        // writer.
        if (!S_ISREG(info.st_mode)) {
            return ReadResult{std::nullopt, ReadFailure::MISSING, ""};
        }
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return cant_read(errno);
        }
        std::string text;
        char buffer[65536];
        for (;;) {
            ssize_t step = ::read(fd, buffer, sizeof buffer);
            if (step < 0 && errno == EINTR) {
                continue;
            }
            if (step < 0) {
                // close may change errno, so the reason is kept first.
                int error = errno;
                ::close(fd);
                return cant_read(error);
            }
            if (step == 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(step));
        }
        ::close(fd);
        return ReadResult{std::move(text), ReadFailure::NONE, ""};
    };
    ops.rename = [](const Path& from, const Path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        return !ec;
    };
    ops.remove = [](const Path& path) {
        std::error_code ec;
        // False also when there was nothing to remove.
        return fs::remove(path, ec) && !ec;
    };
    ops.sync = [](const Path& path) {
        // Reading access is enough for fsync, and a folder can't be opened for writing at all.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        // A file system that cannot sync a folder (EINVAL) keeps nothing back that a sync would flush.
        bool synced = ::fsync(fd) == 0 || errno == EINVAL;
        ::close(fd);
        return synced;
    };
    return ops;
}

}  // namespace quennor
