/*
 * Wraps OpenSSL so that its handles stay inside this code: callers see only byte vectors, strings,
 * digests and optionals. Hashing goes through one streaming context, which the one-shot function
 * also uses, and its digest can then be turned into raw bytes or hexadecimal. A public key is
 * parsed once, checked for type and curve, and then shared by the copies of its wrapper for
 * verifying. The replaceable random source is the one piece of process-wide state.
 */
#include "platform/crypto.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <utility>

#include "platform/log.h"

namespace quennor::crypto {

namespace {
// A static inside the function is built on first use, so it is ready even for a caller that runs
// during static initialisation.
ByteSource& replaced_source() {
    static ByteSource source;
    return source;
}
}  // namespace

void replace_random_source(ByteSource source) {
    replaced_source() = std::move(source);
}

std::optional<std::vector<std::uint8_t>> random_bytes(std::size_t count) {
    // RAND_bytes takes its count as an int, so a larger count would be cut by the cast below.
    if (count > static_cast<std::size_t>(INT_MAX)) {
        log::error("crypto", "too many random bytes asked for");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(count);
    // A source that is set goes before the generator, and nothing checks what it filled in.
    if (const ByteSource& source = replaced_source()) {
        source(bytes.data(), count);
        return bytes;
    }
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        log::error("crypto", "the secure random source gave no bytes");
        return std::nullopt;
    }
    return bytes;
}

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0f];
    }
    return text;
}

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    if (_context->md == nullptr || EVP_DigestInit_ex(_context->md, EVP_sha256(), nullptr) != 1) {
        log::error("crypto", "SHA-256 is not available");
    }
}

// Defined here because unique_ptr needs the complete Context to delete it, and the header only
// declares that type.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (!bytes.empty()) {
        EVP_DigestUpdate(_context->md, bytes.data(), bytes.size());
    }
}

// The 32 bytes of Digest are exactly what SHA-256 writes. Finalising ends the context, so no
// update may follow without a new initialisation.
Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(_context->md, digest.data(), &length);
    return digest;
}

Digest sha256(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

// The raw 32 bytes may hold zeros, so the length is passed along; without it the string would end
// at the first zero.
std::string digest_bytes(const Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::string digest_hex(const Digest& digest) {
    return to_hex(std::vector<std::uint8_t>(digest.begin(), digest.end()));
}

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a digit, or -1 for other characters. "=" is among those, which is how
// base64_decode refuses padding before the end.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t chunk = static_cast<std::uint8_t>(bytes[i]) << 16;
        std::size_t have = std::min<std::size_t>(3, bytes.size() - i);
        if (have > 1) {
            chunk |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        }
        if (have > 2) {
            chunk |= static_cast<std::uint8_t>(bytes[i + 2]);
        }
        text += ALPHABET[(chunk >> 18) & 63];
        text += ALPHABET[(chunk >> 12) & 63];
        text += have > 1 ? ALPHABET[(chunk >> 6) & 63] : '=';
        text += have > 2 ? ALPHABET[chunk & 63] : '=';
    }
    return text;
}

// Gathers six bits per digit in chunk and hands out a byte whenever eight are waiting. For "TQ==":
// T is 19 and Q is 16, so chunk is 19 * 64 + 16 = 1232 with 12 bits; shifted right by 4 that is
// 77, the byte 0x4D. The last 4 bits are dropped.
std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t chunk = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        int value = base64_value(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // Old bits pushed out at the top were already handed out, and unsigned shifts make losing
        // them harmless.
        chunk = (chunk << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((chunk >> bits) & 0xff);
        }
    }
    return bytes;
}

struct PublicKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

std::optional<PublicKey> PublicKey::from_pem(std::string_view text) {
    // The marker is tested before OpenSSL sees the text, which turns private keys and certificates
    // away early. The size test protects the cast to int below.
    if (!text.starts_with(PEM_MARKER) || text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    // The BIO reads text in place and needs no terminating zero; it is freed straight after
    // parsing.
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    if (bio == nullptr) {
        return std::nullopt;
    }
    auto key = std::make_shared<Key>();
    key->pkey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key->pkey == nullptr || !EVP_PKEY_is_a(key->pkey, "EC")) {
        return std::nullopt;
    }
    char group[64] = {};
    std::size_t group_length = 0;
    // "prime256v1" is OpenSSL's name for P-256. Other EC curves parse well too, so the type test
    // alone would let them through.
    if (EVP_PKEY_get_utf8_string_param(key->pkey, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &group_length) !=
            1 ||
        std::strcmp(group, "prime256v1") != 0) {
        return std::nullopt;
    }
    return PublicKey(std::move(key));
}

// Without a key, as in a moved-from PublicKey, or with an empty signature the answer is false
// before OpenSSL is called.
bool PublicKey::verify(std::string_view message, std::string_view signature) const {
    if (!_key || signature.empty()) {
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr) {
        return false;
    }
    // Only 1 means a match: OpenSSL reports a mismatch as 0 and may report errors as other values,
    // so testing for non-zero would accept some failures.
    bool good = EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, _key->pkey) == 1 &&
                EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                 reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    return good;
}

}  // namespace quennor::crypto
