// The whole content load with one packaged file replaced by the input. The first byte picks the file (every
// ".json" under data/, and the asset manifest); the load must finish and tell every error it found.

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/content_tree.h"

namespace {

namespace fuzzing = quennor::fuzzing;

// The file at paths[i] had the contents originals[i] when the copy was made; both lists are filled
// once and keep the same order.
struct Tree {
    std::unique_ptr<quennor::testing::ContentTree> copy;
    std::vector<std::string> paths;
    std::vector<std::string> originals;
};

// Built on the first call and shared by the initializer, which fills it, and every input after
// that.
Tree& tree() {
    static Tree all;
    return all;
}

// Replaces the whole file, byte for byte. The stream closes on return, so a load that follows
// reads the full contents.
void put(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    auto& all = tree();
    all.copy = std::make_unique<quennor::testing::ContentTree>();
    all.paths = fuzzing::json_files(all.copy->root(), "data");
    all.paths.push_back("assets/manifest.json");
    std::vector<std::pair<std::string, std::string>> seeds;
    for (std::size_t i = 0; i < all.paths.size(); ++i) {
        all.originals.push_back(all.copy->read(all.paths[i]));
        // The leading byte is the file's own index, so the seed puts back the very file it was
        // read from.
        seeds.emplace_back("packaged-" + std::to_string(i),
                           std::string(1, static_cast<char>(i)) + all.originals.back());
    }
    fuzzing::write_seeds(seeds);
    // From here on a content load reads the copy, which is the tree the inputs overwrite.
    quennor::files::set_packaged_root(all.copy->root());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    auto& all = tree();
    // The remainder keeps any byte in range: with 40 files, byte 41 picks file 1.
    const std::size_t chosen = data[0] % all.paths.size();
    const auto path = all.copy->root() / all.paths[chosen];
    put(path, fuzzing::text_of(data + 1, size - 1));
    auto loaded = quennor::GameData::load_all();
    // Put back before any check, so the next input again meets a tree with just one file replaced.
    put(path, all.originals[chosen]);
    if (loaded->has_errors() && loaded->issue_lines().empty()) {
        fuzzing::fail("a load with errors tells none");
    }
    for (const auto& line : loaded->issue_lines()) {
        // A line of 8 characters or fewer counts as having no message.
        if (line.size() <= 8) {
            fuzzing::fail("an issue line without a message");
        }
    }
    return 0;
}
