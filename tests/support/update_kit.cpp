/*
 * Makes the packs and manifests that the update tests hand to the verifier, all tied to the kit's
 * one signing key. A test usually makes the pack first and passes its bytes to manifest, which
 * derives the size, digest and signature from them. A pack changed after that no longer matches
 * its manifest. Only the pack is signed here, and the manifest object carries no signature of its
 * own.
 */
#include "tests/support/update_kit.h"

#include <nlohmann/json.hpp>

#include "core/update/update_pack.h"
#include "platform/crypto.h"

namespace quennor::testing {

UpdateVerifier UpdateKit::verifier() const {
    return UpdateVerifier(crypto::PublicKey::from_pem(signer.public_pem()));
}

std::string UpdateKit::pack(const std::vector<std::pair<std::string, std::string>>& files) {
    // Files that the writer refuses come back as an empty string, not as a failure.
    return UpdatePack::write(files).value_or("");
}

std::string UpdateKit::unchecked_pack(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string out(UpdatePack::MAGIC);
    // Appends the low byte first: put(258, 2) adds 0x02, then 0x01.
    auto put = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    put(files.size(), 4);
    for (const auto& [path, contents] : files) {
        put(path.size(), 2);
        out += path;
        put(contents.size(), 8);
    }
    // The index holds sizes but no offsets, so the contents must follow in the same order as their
    // index entries.
    for (const auto& [path, contents] : files) {
        out += contents;
    }
    return out;
}

Json UpdateKit::manifest(std::int64_t build, const std::string& pack, std::int64_t min_base_build) const {
    Json entry = Json::object();
    entry["url"] = "https://updates.example/pck/" + std::to_string(build) + ".pck";
    entry["size"] = pack.size();
    entry["sha256"] = crypto::digest_hex(crypto::sha256(pack));
    entry["signature"] = signer.sign_pack(pack);
    Json manifest = Json::object();
    manifest["format"] = 1;
    manifest["channel"] = channel;
    manifest["version"] = "1.2." + std::to_string(build);
    manifest["build"] = build;
    manifest["min_base_build"] = min_base_build;
    manifest["engine"] = engine;
    manifest["pck"] = Json::object({{platform, entry}});
    manifest["full"] = Json::object({{"page", "https://updates.example/download"}});
    manifest["published"] = "2026-12-31T12:00:00Z";
    return manifest;
}

std::string UpdateKit::bytes(const Json& manifest) {
    return manifest.dump(2);
}

}  // namespace quennor::testing
