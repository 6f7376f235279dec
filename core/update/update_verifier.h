#pragma once
// Holds the update public key and answers: does a signature belong to these bytes, is this file the pack a
// manifest names, and what should the game do with a verified manifest. Nothing the self-update downloads
// is trusted before this has accepted it. One pinned scheme: ECDSA P-256 over SHA-256, DER signatures in
// standard Base64, each signed message starting with a context line of its kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/update_manifest.h"
#include "platform/crypto.h"

namespace quennor {

class UpdateVerifier {
public:
    enum class Pck { OK, BAD_SIZE, BAD_SHA, BAD_SIGNATURE, MISSING };
    enum class Decision { NOTHING, UPDATE, FULL_BUILD_NEEDED, IGNORE };

    static constexpr const char* PUBLIC_KEY_PATH = "pkg://data/update/update_public.pem";
    // Shared with the publisher's signing tool (tools/quennor_pack); 22 and 17 bytes.
    static constexpr std::string_view MANIFEST_CONTEXT = "quennor-manifest-v1.0\n";
    static constexpr std::string_view PCK_CONTEXT = "quennor-pck-v1.0\n";
    static constexpr std::size_t CHUNK_BYTES = 1 << 20;
    static constexpr const char* BASE64_PATTERN = UpdateManifest::BASE64_PATTERN;

    // Without a key nothing verifies.
    explicit UpdateVerifier(std::optional<crypto::PublicKey> public_key = std::nullopt);

    [[nodiscard]] bool has_key() const { return _key.has_value(); }
    // "major.minor.patch.status" of the running engine, the form manifests name it in.
    [[nodiscard]] static std::string engine_string();
    [[nodiscard]] static const char* pck_name(Pck value);

    // The signature over the manifest context line and the bytes exactly as served.
    [[nodiscard]] bool verify_manifest(std::string_view bytes, std::string_view sig_b64) const;
    // The pack file against the manifest's entry for the platform, hashed in chunks; its size first.
    [[nodiscard]] Pck verify_pck(const std::string& path, const std::optional<UpdateManifest>& manifest,
                                 const std::string& platform) const;
    // The same check of a pack already held in memory.
    [[nodiscard]] Pck verify_pck_bytes(std::string_view bytes, const std::optional<UpdateManifest>& manifest,
                                       const std::string& platform) const;
    [[nodiscard]] Decision decide(const std::optional<UpdateManifest>& manifest, std::int64_t base_build,
                                  std::int64_t current_build, const std::string& engine,
                                  const std::vector<std::int64_t>& rejected, const std::string& platform,
                                  const std::string& channel) const;

    // The Base64 text checks that come before any key work: trimmed, non-empty, a length divisible by 4,
    // the Base64 form.
    [[nodiscard]] static bool signature_text_ok(std::string_view sig_b64);

private:
    [[nodiscard]] bool _verify(std::string_view context, std::string_view payload, std::string_view sig_b64) const;
    [[nodiscard]] Pck _digest_check(const crypto::Digest& digest, const UpdateManifest::PackEntry& entry) const;

    std::optional<crypto::PublicKey> _key;
};

}  // namespace quennor
