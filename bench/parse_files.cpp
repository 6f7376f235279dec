// A bare read and parse of every packaged JSON data file, as a process of its own: the yardstick that
// scripts/check-data-cost holds `quennor --check-data` against. Prints the number of files and of bytes.

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files.h"
#include "platform/json.h"

int main() {
    namespace fs = std::filesystem;
    using namespace quennor;
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(files::packaged_root() / "data", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") {
            continue;
        }
        auto text = files::read_text(it->path().string());
        if (text && json::parse(*text)) {
            ++count;
            bytes += text->size();
        }
    }
    std::printf("%zu files, %zu bytes\n", count, bytes);
    return 0;
}
