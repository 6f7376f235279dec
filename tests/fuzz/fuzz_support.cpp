/*
 * Implements the helpers the fuzz targets call: finding and reading packaged files, writing seeds
 * and stopping on a broken rule.
 */
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace quennor::fuzzing {

namespace fs = std::filesystem;

// The path is a macro fixed at compile time, so a built target reads the tree it was configured
// with.
fs::path source_root() {
    return fs::path(QUENNOR_SOURCE_ROOT);
}

void quiet_log() {
    log::set_sink([](log::Stream, const std::string&) {});
}

std::vector<std::string> json_files(const fs::path& root, std::string_view folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            found.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Directory order is unspecified; sorting keeps a file's index the same between runs, and
    // callers number their seeds by it.
    std::sort(found.begin(), found.end());
    return found;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_seeds(const std::vector<std::pair<std::string, std::string>>& seeds) {
    const char* folder = std::getenv("QUENNOR_FUZZ_SEED_DIR");
    // Unset and empty both mean that no seeds are written.
    if (!folder || !*folder) {
        return;
    }
    fs::create_directories(folder);
    for (const auto& [name, contents] : seeds) {
        std::ofstream out(fs::path(folder) / name, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
}

void fail(std::string_view what) {
    // A string_view need not end in a null, so its length is passed along.
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace quennor::fuzzing
