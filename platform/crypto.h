#pragma once
// Cryptographic services on OpenSSL: the secure random source that install and run ids come from, SHA-256
// (whole or streamed), standard Base64, and signature checks with a PEM public key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quennor::crypto {

// count bytes from the operating system's cryptographic generator; nullopt (with an error line) when the
// generator cannot deliver them.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> random_bytes(std::size_t count);

// Fills count bytes at out.
using ByteSource = std::function<void(std::uint8_t* out, std::size_t count)>;
// Puts a source in place of the generator for random_bytes; an empty one puts the generator back. For tests
// that play a run twice and must see the same ids both times; the game never sets one.
void replace_random_source(ByteSource source);

// Two lower-case hexadecimal digits per byte, in order.
[[nodiscard]] std::string to_hex(const std::vector<std::uint8_t>& bytes);

using Digest = std::array<std::uint8_t, 32>;

// A SHA-256 over bytes fed in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest of everything fed; the object is spent afterwards.
    [[nodiscard]] Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> _context;
};

[[nodiscard]] Digest sha256(std::string_view bytes);
[[nodiscard]] std::string digest_bytes(const Digest& digest);
// The digest in lower-case hexadecimal.
[[nodiscard]] std::string digest_hex(const Digest& digest);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
[[nodiscard]] std::string base64_encode(std::string_view bytes);
// nullopt unless the text is whole standard Base64: a length divisible by 4, the standard alphabet, at most
// two "=" and only at the end.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view text);

// An ECDSA P-256 public key. Signatures are DER-encoded ECDSA signatures over the SHA-256 of the message.
class PublicKey {
public:
    static constexpr std::string_view PEM_MARKER = "-----BEGIN PUBLIC KEY-----";

    // Only a PEM text that begins with the public-key marker line and holds a P-256 key; nullopt for private
    // keys, other key types or curves, and anything else.
    [[nodiscard]] static std::optional<PublicKey> from_pem(std::string_view text);

    // Whether signature is this key's signature over message (hashed with SHA-256).
    [[nodiscard]] bool verify(std::string_view message, std::string_view signature) const;

    struct Key;

private:
    explicit PublicKey(std::shared_ptr<const Key> key) : _key(std::move(key)) {}
    std::shared_ptr<const Key> _key;
};

}  // namespace quennor::crypto
