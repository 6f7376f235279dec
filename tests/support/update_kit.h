#pragma once
// What the self-update tests share: a signing key made at run time, the verifier over its public key, and
// signed manifests and packs made from it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/update/update_verifier.h"
#include "platform/json.h"
#include "tools/update_signer.h"

namespace quennor::testing {

struct UpdateKit {
    tools::UpdateSigner signer = tools::UpdateSigner::generate();
    std::string platform = "linux";
    std::string channel = "release";
    std::string engine = UpdateVerifier::engine_string();

    [[nodiscard]] UpdateVerifier verifier() const;
    // A pack of the files given, or one small data file.
    [[nodiscard]] static std::string pack(const std::vector<std::pair<std::string, std::string>>& files = {
                                              {"data/update_test.txt", "from the pack"}});
    // A pack written byte by byte, past the writer's checks (for packs an attacker would make).
    [[nodiscard]] static std::string unchecked_pack(const std::vector<std::pair<std::string, std::string>>& files);
    // A valid manifest for the build whose pack for the platform is `pack`, signed by the kit.
    [[nodiscard]] Json manifest(std::int64_t build, const std::string& pack, std::int64_t min_base_build = 1) const;
    // The document's bytes as served.
    [[nodiscard]] static std::string bytes(const Json& manifest);
};

}  // namespace quennor::testing
