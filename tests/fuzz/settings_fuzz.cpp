// The settings reader on any file: it never fails, each value it keeps is in range, and what it saves reads
// back as the same settings (unless the file is from a newer version, which is never written over).

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/settings/settings.h"
#include "platform/json.h"
#include "platform/write_error.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fuzzing = quennor::fuzzing;
using quennor::Settings;

quennor::testing::TempDir& folder() {
    static quennor::testing::TempDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    (void)folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder().write("settings.json", fuzzing::text_of(data, size));
    const std::string copy = folder().file("copy.json");
    std::filesystem::remove(copy);

    auto settings = Settings::load_from(path);
    for (double volume :
         {settings.volume_music, settings.volume_ambience, settings.volume_effects, settings.volume_interface}) {
        if (!(volume >= 0.0 && volume <= 1.0)) {
            fuzzing::fail("a volume out of range");
        }
    }
    const auto saved = settings.save(copy);
    if (saved == quennor::WriteError::UNAVAILABLE) {
        return 0;
    }
    if (saved != quennor::WriteError::OK) {
        fuzzing::fail("settings could not be saved");
    }
    auto again = Settings::load_from(copy);
    if (again.to_document() != settings.to_document()) {
        fuzzing::fail("saved settings read back as others: " + quennor::json::print_compact(settings.to_document()));
    }
    return 0;
}
