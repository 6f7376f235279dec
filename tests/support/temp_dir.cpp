#include "tests/support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace quennor::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("quennor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string TempDir::file(std::string_view relative) const {
    return (_path / relative).string();
}

std::string TempDir::write(std::string_view relative, std::string_view contents) const {
    auto target = _path / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return target.string();
}

// Both folders are given to this file alone, so that the other units' compile lines hold no path of the
// checkout and checkouts in other folders share the compiler cache.
std::string fixture(std::string_view relative) {
    return (std::filesystem::path(QUENNOR_TEST_FIXTURES) / relative).string();
}

std::string source_root() {
    return QUENNOR_SOURCE_ROOT;
}

}  // namespace quennor::testing
