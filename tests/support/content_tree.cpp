/*
 * Copies the repository's data and chosen assets into a temporary folder, where a test can change,
 * delete and read files while the source tree stays as it is.
 */
#include "tests/support/content_tree.h"

#include <fstream>
#include <sstream>

namespace quennor::testing {

namespace fs = std::filesystem;

ContentTree::ContentTree() {
    const fs::path source(source_root());
    fs::copy(source / "data", _dir.path() / "data", fs::copy_options::recursive);
    fs::create_directories(_dir.path() / "assets");
    for (const char* part : {"manifest.json", "art", "audio_local", "ui", "fonts"}) {
        // Copying a path that does not exist would throw, so an absent part is left out.
        if (fs::exists(source / "assets" / part)) {
            fs::copy(source / "assets" / part, _dir.path() / "assets" / part, fs::copy_options::recursive);
        }
    }
}

void ContentTree::write(std::string_view relative, std::string_view contents) const {
    _dir.write(relative, contents);
}

void ContentTree::remove(std::string_view relative) const {
    fs::remove(_dir.path() / relative);
}

std::string ContentTree::read(std::string_view relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(_dir.path() / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quennor::testing
