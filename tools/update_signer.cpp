/*
 * Wraps an OpenSSL P-256 private key and produces Base64 text signatures with it. A signer starts
 * from a fresh key or from a PEM file that is parsed and checked for its curve. Manifest and pack
 * signing both go through one routine, which prefixes a context string before hashing, and differ
 * only in the context and payload they pass.
 */
#include "tools/update_signer.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>
#include <vector>

#include "core/update/update_verifier.h"
#include "platform/crypto.h"
#include "platform/files.h"

namespace quennor::tools {

// Held through a shared_ptr, so copies of a signer use one EVP_PKEY, released with the last copy.
// EVP_PKEY_free accepts null, so a failed parse needs no special case.
struct UpdateSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Takes ownership of the BIO. The data pointer refers to the BIO's own buffer, so the text is
// copied out before the free.
std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

// OpenSSL reports the P-256 group under the name prime256v1, hence the string compared here.
bool is_p256(EVP_PKEY* pkey) {
    char group[64] = {};
    std::size_t length = 0;
    return EVP_PKEY_is_a(pkey, "EC") &&
           EVP_PKEY_get_utf8_string_param(pkey, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length) == 1 &&
           std::strcmp(group, "prime256v1") == 0;
}

}  // namespace

UpdateSigner UpdateSigner::generate() {
    auto key = std::make_shared<Key>();
    key->pkey = EVP_EC_gen("P-256");
    return UpdateSigner(std::move(key));
}

std::optional<UpdateSigner> UpdateSigner::from_private_key_file(const std::string& path, std::string* error) {
    auto text = files::read_text(path);
    if (!text) {
        if (error != nullptr) {
            *error = "can't read " + path;
        }
        return std::nullopt;
    }
    // The BIO reads the text in place without copying it, so text must outlive it.
    BIO* bio = BIO_new_mem_buf(text->data(), static_cast<int>(text->size()));
    auto key = std::make_shared<Key>();
    key->pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key->pkey == nullptr || !is_p256(key->pkey)) {
        if (error != nullptr) {
            *error = path + " holds no P-256 private key";
        }
        return std::nullopt;
    }
    return UpdateSigner(std::move(key));
}

std::string UpdateSigner::public_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, _key->pkey);
    return bio_text(bio);
}

std::string UpdateSigner::private_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    // With a null cipher the key is written unencrypted, so loading it back needs no passphrase.
    PEM_write_bio_PrivateKey(bio, _key->pkey, nullptr, nullptr, 0, nullptr, nullptr);
    return bio_text(bio);
}

std::string UpdateSigner::sign(std::string_view context, std::string_view payload) const {
    std::string message(context);
    message.append(payload);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    std::size_t length = 0;
    std::vector<unsigned char> signature;
    // The first EVP_DigestSign, given a null buffer, only reports the maximum size.
    if (EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, _key->pkey) == 1 &&
        EVP_DigestSign(md, nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size()) ==
            1) {
        signature.resize(length);
        if (EVP_DigestSign(md, signature.data(), &length, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) == 1) {
            // A DER signature varies in length: for P-256 the maximum is 72 bytes, and a result of
            // 70 drops the last two here.
            signature.resize(length);
        } else {
            signature.clear();
        }
    }
    EVP_MD_CTX_free(md);
    return crypto::base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

std::string UpdateSigner::sign_manifest(std::string_view manifest_bytes) const {
    return sign(UpdateVerifier::MANIFEST_CONTEXT, manifest_bytes);
}

std::string UpdateSigner::sign_pack(std::string_view pack_bytes) const {
    // The pack is hashed twice: its 32-byte digest becomes the payload, which sign hashes again
    // behind the context.
    return sign(UpdateVerifier::PCK_CONTEXT, crypto::digest_bytes(crypto::sha256(pack_bytes)));
}

}  // namespace quennor::tools
