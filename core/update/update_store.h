#pragma once
// The self-update store. For now only the names of the process-wide metadata entries that start-up writes
// and later code reads; the store itself joins with the self-update work.

#include <cstdint>
#include <string>

namespace quennor {

class UpdateStore {
public:
    // The build of the installed base game, stored before any update pack is loaded.
    static constexpr const char* BASE_BUILD_META = "qnr_base_build";
    // The text of the packaged update public key, empty when the key file is missing.
    static constexpr const char* PUBLIC_KEY_META = "qnr_update_public_key";

    // The version file's "build" when it is a number (a fraction is cut off), else the configured build.
    [[nodiscard]] static std::int64_t read_base_build(const std::string& version_path);
};

}  // namespace quennor
