/*
 * Checks downloaded manifests and packs against one public key and decides what a manifest means
 * for the running game. Both kinds of signature go through _verify, which puts a different context
 * line in front of each payload. The two pack checks differ in where the bytes come from: each
 * compares the size before hashing and then hands the digest to _digest_check. decide looks at no
 * signature, so its caller must have passed the manifest through verify_manifest first. The object
 * keeps no state besides the key.
 */
#include "core/update/update_verifier.h"

#include <algorithm>
#include <fstream>

#include "engine/engine_version.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/regex.h"

namespace quennor {
UpdateVerifier::UpdateVerifier(std::optional<crypto::PublicKey> public_key) : _key(std::move(public_key)) {}

std::string UpdateVerifier::engine_string() {
    return engine::EngineVersion::text();
}

const char* UpdateVerifier::pck_name(Pck value) {
    switch (value) {
        case Pck::OK:
            return "OK";
        case Pck::BAD_SIZE:
            return "BAD_SIZE";
        case Pck::BAD_SHA:
            return "BAD_SHA";
        case Pck::BAD_SIGNATURE:
            return "BAD_SIGNATURE";
        case Pck::MISSING:
            break;
    }
    return "MISSING";
}

// The pattern is compiled once, on the first call. A 70-byte signature, for example, is 96 Base64
// characters with padding, and 96 % 4 == 0 passes; losing one character gives 95 and fails before
// any decoding.
bool UpdateVerifier::signature_text_ok(std::string_view sig_b64) {
    static const Regex FORM = *Regex::compile(BASE64_PATTERN);
    std::string_view text = trim_space(sig_b64);
    return !text.empty() && text.size() % 4 == 0 && FORM.full_match(text);
}

bool UpdateVerifier::_verify(std::string_view context, std::string_view payload, std::string_view sig_b64) const {
    if (!_key || !signature_text_ok(sig_b64)) {
        return false;
    }
    auto signature = crypto::base64_decode(trim_space(sig_b64));
    if (!signature || signature->empty()) {
        return false;
    }
    // The context is part of the signed message, so a signature made for a manifest doesn't verify
    // as one for a pack, even over equal payload bytes.
    std::string message;
    message.reserve(context.size() + payload.size());
    message.append(context).append(payload);
    return _key->verify(message, *signature);
}

bool UpdateVerifier::verify_manifest(std::string_view bytes, std::string_view sig_b64) const {
    return _verify(MANIFEST_CONTEXT, bytes, sig_b64);
}

UpdateVerifier::Pck UpdateVerifier::_digest_check(const crypto::Digest& digest,
                                                  const UpdateManifest::PackEntry& entry) const {
    // An exact text comparison: the manifest's hash must use the same letter case as digest_hex.
    if (crypto::digest_hex(digest) != entry.sha256) {
        return Pck::BAD_SHA;
    }
    // The pack signature covers the digest, not the pack's content, so a pack of any size needs
    // only one hashing pass.
    if (!_verify(PCK_CONTEXT, crypto::digest_bytes(digest), entry.signature)) {
        return Pck::BAD_SIGNATURE;
    }
    return Pck::OK;
}

UpdateVerifier::Pck UpdateVerifier::verify_pck(const std::string& path, const std::optional<UpdateManifest>& manifest,
                                               const std::string& platform) const {
    auto entry = manifest ? manifest->pck_for(platform) : std::nullopt;
    auto os_path = files::to_os_path(path);
    if (!entry || !os_path || !files::is_file(path)) {
        return Pck::MISSING;
    }
    // Opening at the end makes tellg give the file's size; the seekg below must then go back to
    // the start before reading.
    std::ifstream in(*os_path, std::ios::binary | std::ios::ate);
    if (!in) {
        return Pck::MISSING;
    }
    auto length = static_cast<std::int64_t>(in.tellg());
    if (length != entry->size) {
        return Pck::BAD_SIZE;
    }
    in.seekg(0);
    crypto::Sha256 hash;
    std::string chunk(CHUNK_BYTES, '\0');
    std::int64_t position = 0;
    while (position < length) {
        // The last read is cut to what remains: 2,500,000 bytes are read as 1,048,576, 1,048,576
        // and 402,848.
        auto want = static_cast<std::streamsize>(std::min<std::int64_t>(CHUNK_BYTES, length - position));
        in.read(chunk.data(), want);
        std::streamsize got = in.gcount();
        // A file that shrinks or fails while being read ends here; without this exit, position
        // would stop advancing and the loop would never finish.
        if (got <= 0) {
            return Pck::MISSING;
        }
        hash.update(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        position += got;
    }
    return _digest_check(hash.finish(), *entry);
}

UpdateVerifier::Pck UpdateVerifier::verify_pck_bytes(std::string_view bytes,
                                                     const std::optional<UpdateManifest>& manifest,
                                                     const std::string& platform) const {
    auto entry = manifest ? manifest->pck_for(platform) : std::nullopt;
    if (!entry) {
        return Pck::MISSING;
    }
    if (static_cast<std::int64_t>(bytes.size()) != entry->size) {
        return Pck::BAD_SIZE;
    }
    return _digest_check(crypto::sha256(bytes), *entry);
}

UpdateVerifier::Decision UpdateVerifier::decide(const std::optional<UpdateManifest>& manifest, std::int64_t base_build,
                                                std::int64_t current_build, const std::string& engine,
                                                const std::vector<std::int64_t>& rejected, const std::string& platform,
                                                const std::string& channel) const {
    if (!manifest || !manifest->has_pck(platform)) {
        return Decision::NOTHING;
    }
    // An empty channel is refused even when the manifest's channel is empty too.
    if (channel.empty() || channel != manifest->channel) {
        return Decision::IGNORE;
    }
    // A build must be newer than both the running and the installed one, so an equal build is
    // ignored.
    if (manifest->build <= current_build || manifest->build <= base_build ||
        std::find(rejected.begin(), rejected.end(), manifest->build) != rejected.end()) {
        return Decision::IGNORE;
    }
    // Tested before the engine, so a manifest that needs a newer base is reported even if its
    // engine differs. With base 100, current 120, build 130 and min_base_build 110, the answer is
    // FULL_BUILD_NEEDED.
    if (manifest->min_base_build > base_build) {
        return Decision::FULL_BUILD_NEEDED;
    }
    if (manifest->engine != engine) {
        return Decision::IGNORE;
    }
    return Decision::UPDATE;
}

}  // namespace quennor
