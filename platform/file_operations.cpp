#include "platform/file_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace quennor {

FileOperations FileOperations::standard() {
    FileOperations ops;
    ops.exists = [](const Path& path) {
        std::error_code ec;
        return fs::exists(path, ec);
    };
    ops.make_dirs = [](const Path& path) {
        std::error_code ec;
        fs::create_directories(path, ec);
        return fs::is_directory(path, ec);
    };
    ops.write_file = [](const Path& path, std::string_view contents) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            return WriteError::CANT_OPEN;
        }
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        bool written = static_cast<bool>(out);
        out.close();
        return written && !out.fail() ? WriteError::OK : WriteError::CANT_WRITE;
    };
    ops.rename = [](const Path& from, const Path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        return !ec;
    };
    ops.remove = [](const Path& path) {
        std::error_code ec;
        return fs::remove(path, ec) && !ec;
    };
    ops.sync = [](const Path& path) {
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
