// The profile reader on any file. Whatever it holds, the file is never lost: it is read (and then saves and
// reads back as the same profile), left alone with saving refused, or moved aside unchanged.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/profile/player_profile.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/write_error.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fuzzing = quennor::fuzzing;
using quennor::PlayerProfile;

// One temporary folder serves the whole run; the initializer creates it ahead of the first input.
quennor::testing::TempDir& folder() {
    static quennor::testing::TempDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    quennor::files::set_packaged_root(fuzzing::source_root());
    (void)folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const auto input = fuzzing::text_of(data, size);
    // Emptied for each input, or a profile.corrupt.json from an earlier one could pass for this
    // one's.
    for (const auto& entry : fs::directory_iterator(folder().path())) {
        fs::remove_all(entry.path());
    }
    const std::string path = folder().write("profile.json", input);
    // Saving goes to a second path, so whatever the load did to the first file can still be
    // compared with the input.
    const std::string copy = folder().file("copy.json");

    auto profile = PlayerProfile::load_from(path);
    const auto saved = profile.save(copy);
    // Saving refused: the file must still hold the input exactly, and there is no copy to read
    // back.
    if (saved == quennor::WriteError::UNAVAILABLE) {
        if (quennor::files::read_text(path) != std::string(input)) {
            fuzzing::fail("a profile that refuses to save changed its file");
        }
        return 0;
    }
    if (saved != quennor::WriteError::OK) {
        fuzzing::fail("a profile could not be saved");
    }
    // A file gone from its place must have been moved aside. If it is missing there too, the empty
    // optional differs from any string and the check fails.
    if (!quennor::files::exists(path)) {
        auto aside = quennor::files::read_text(folder().file("profile.corrupt.json"));
        if (aside != std::string(input)) {
            fuzzing::fail("a profile moved aside is not the file as it was");
        }
    }
    // Also reached after a move aside: the profile the load gave in its place must survive saving
    // and reading like any other.
    auto again = PlayerProfile::load_from(copy);
    if (again.to_document() != profile.to_document()) {
        fuzzing::fail("a saved profile reads back as another: " + quennor::json::print_compact(profile.to_document()));
    }
    return 0;
}
