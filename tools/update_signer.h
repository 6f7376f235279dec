#pragma once
// The publisher's side of the update signatures: an ECDSA P-256 private key, read from a PEM file named at
// run time (never kept in the repository), that signs manifests and packs the way the game's verifier
// checks them. Tests make a key of their own at run time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quennor::tools {

class UpdateSigner {
public:
    // A new P-256 key.
    [[nodiscard]] static UpdateSigner generate();
    // nullopt (with the reason in `error`) unless the file holds a P-256 private key.
    [[nodiscard]] static std::optional<UpdateSigner> from_private_key_file(const std::string& path,
                                                                           std::string* error = nullptr);

    // The public key as "-----BEGIN PUBLIC KEY-----" PEM text, for data/update/update_public.pem.
    [[nodiscard]] std::string public_pem() const;
    // The private key as PEM text, for a test that hands a key file to the tool.
    [[nodiscard]] std::string private_pem() const;

    // The standard Base64 of the DER signature over context followed by payload, hashed with SHA-256.
    [[nodiscard]] std::string sign(std::string_view context, std::string_view payload) const;
    // A manifest's signature (over its bytes exactly) and a pack's (over the raw SHA-256 of its bytes).
    [[nodiscard]] std::string sign_manifest(std::string_view manifest_bytes) const;
    [[nodiscard]] std::string sign_pack(std::string_view pack_bytes) const;

    struct Key;

private:
    explicit UpdateSigner(std::shared_ptr<Key> key) : _key(std::move(key)) {}
    std::shared_ptr<Key> _key;
};

}  // namespace quennor::tools
