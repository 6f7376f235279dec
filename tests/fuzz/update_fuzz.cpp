// The update readers on any bytes: the manifest reader answers the same through parse and problems, and the
// pack reader either refuses or gives entries whose paths are allowed and whose data lies inside the bytes.

#include "core/update/update_manifest.h"
#include "core/update/update_pack.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzzing = quennor::fuzzing;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzzing::text_of(data, size));
    bool parsed = quennor::UpdateManifest::parse(bytes).has_value();
    if (parsed != quennor::UpdateManifest::problems(bytes).empty()) {
        fuzzing::fail("parse and problems disagree");
    }
    if (auto entries = quennor::UpdatePack::read(bytes)) {
        for (const auto& entry : *entries) {
            if (!quennor::UpdatePack::is_allowed_path(entry.path) || entry.offset > bytes.size() ||
                entry.length > bytes.size() - entry.offset) {
                fuzzing::fail("a pack entry outside its rules: " + entry.path);
            }
        }
    }
    return 0;
}
