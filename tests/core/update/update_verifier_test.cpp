/*
 * Checks which manifests, keys and packs the verifier accepts, and what it decides to do with a
 * manifest. Tests that need signatures make an UpdateKit, which holds its own signing key, and
 * build the verifier from it, so a second kit serves as a stranger's key. Bad inputs are made to
 * fail at one chosen check while passing the ones before it, which fixes the order of the checks
 * as well as their results. The last test does the same for the update decision with a table of
 * cases.
 */
#include "core/update/update_verifier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <nlohmann/json.hpp>

#include "core/update/update_store.h"
#include "platform/crypto.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_kit.h"

namespace quennor {
namespace {

using Pck = UpdateVerifier::Pck;
using Decision = UpdateVerifier::Decision;

// Both contexts go into the signatures, so a changed letter or a lost line end would make
// signatures made earlier stop verifying. The sizes count that line end.
TEST(UpdateVerifierTest, TheContextLinesAndTheEngineString) {
    EXPECT_EQ(UpdateVerifier::MANIFEST_CONTEXT.size(), 22u);
    EXPECT_EQ(UpdateVerifier::PCK_CONTEXT.size(), 17u);
    EXPECT_EQ(UpdateVerifier::MANIFEST_CONTEXT.back(), '\n');
    EXPECT_EQ(UpdateVerifier::PCK_CONTEXT.back(), '\n');
    EXPECT_EQ(UpdateVerifier::engine_string(), "1.0.0.stable");
}

TEST(UpdateVerifierTest, AManifestSignatureCoversTheExactBytesInItsOwnContext) {
    testing::UpdateKit kit;
    UpdateVerifier verifier = kit.verifier();
    ASSERT_TRUE(verifier.has_key());
    Json manifest = kit.manifest(5, testing::UpdateKit::pack());
    std::string bytes = testing::UpdateKit::bytes(manifest);
    std::string signature = kit.signer.sign_manifest(bytes);

    EXPECT_TRUE(verifier.verify_manifest(bytes, signature));
    // Blanks and line ends around the signature are ignored; the manifest's own bytes get no such
    // leeway.
    EXPECT_TRUE(verifier.verify_manifest(bytes, signature + "\n"));
    EXPECT_TRUE(verifier.verify_manifest(bytes, "  " + signature + " \r\n"));
    // Re-serialised (other spacing), the same document no longer verifies.
    EXPECT_FALSE(verifier.verify_manifest(manifest.dump(), signature));
    // Crossed contexts: a manifest signature is no pack signature over the same bytes, nor the reverse.
    EXPECT_FALSE(verifier.verify_manifest(bytes, kit.signer.sign(UpdateVerifier::PCK_CONTEXT, bytes)));
    // Another key's signature, and no key at all.
    testing::UpdateKit other;
    EXPECT_FALSE(verifier.verify_manifest(bytes, other.signer.sign_manifest(bytes)));
    // A verifier made without a key refuses even a correct signature.
    EXPECT_FALSE(UpdateVerifier().verify_manifest(bytes, signature));
}

TEST(UpdateVerifierTest, MalformedSignatureTextsAreRefusedBeforeAnyKeyWork) {
    // After the two blank texts come lengths of 3 and 5, which are no multiple of four, a
    // character outside the alphabet, three padding signs, and padding before the end. The last
    // text has 60,001 characters, wrong both in its length and in its final character.
    const std::vector<std::string> texts = {"",     "   ",  "AAA",  "AAAAA",
                                            "AA*A", "A===", "AA=A", std::string(60000, 'A') + "*"};
    for (const std::string& text : texts) {
        // Only the first ten characters are printed, or the long text would flood the failure
        // message.
        EXPECT_FALSE(UpdateVerifier::signature_text_ok(text)) << text.substr(0, 10);
    }
    EXPECT_TRUE(UpdateVerifier::signature_text_ok("AAAA\n"));
    EXPECT_TRUE(UpdateVerifier::signature_text_ok("AA=="));
    EXPECT_FALSE(crypto::base64_decode("AA=A"));
    // The round trip includes the bytes 0x01 and 0xff, as signatures are binary and not text.
    EXPECT_EQ(crypto::base64_decode(crypto::base64_encode("any bytes\x01\xff")), "any bytes\x01\xff");
}

TEST(UpdateVerifierTest, OnlyAP256PublicKeyIsTaken) {
    testing::UpdateKit kit;
    EXPECT_TRUE(UpdateStore::public_key_from(kit.signer.public_pem()));
    EXPECT_FALSE(UpdateStore::public_key_from(""));
    EXPECT_FALSE(UpdateStore::public_key_from(kit.signer.private_pem()));
    // The marker line alone, or a public key text with something before its marker.
    EXPECT_FALSE(UpdateStore::public_key_from("-----BEGIN PUBLIC KEY-----\n"));
    EXPECT_FALSE(UpdateStore::public_key_from("x" + kit.signer.public_pem()));

    // Takes over the key and frees it, so a newly generated one can be passed straight in.
    auto pem_of = [](EVP_PKEY* key) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        // The data pointer leads into the BIO's own memory, so the text has to be copied before
        // the BIO is freed.
        std::string text(data, static_cast<std::size_t>(length));
        BIO_free(bio);
        EVP_PKEY_free(key);
        return text;
    };
    // Both are well-formed public key texts with the right marker, so the refusal has to come from
    // the kind of key: RSA here, and the wrong curve below.
    EXPECT_FALSE(UpdateStore::public_key_from(pem_of(EVP_RSA_gen(2048))));
    EXPECT_FALSE(UpdateStore::public_key_from(pem_of(EVP_EC_gen("P-384"))));
}

TEST(UpdateVerifierTest, APackIsCheckedBySizeThenDigestThenSignature) {
    testing::UpdateKit kit;
    testing::TempDir dir;
    UpdateVerifier verifier = kit.verifier();
    std::string pack = testing::UpdateKit::pack();
    std::string other_pack = testing::UpdateKit::pack({{"data/x.txt", "another pack"}});
    auto manifest = UpdateManifest::parse(testing::UpdateKit::bytes(kit.manifest(5, pack)));
    ASSERT_TRUE(manifest);

    std::string changed = pack;
    // One flipped bit keeps the length, so this pack passes the size check and stops at the
    // digest.
    changed.back() ^= 1;
    Json crossed = kit.manifest(5, pack);
    // A real signature by the right key, but over another pack. Size and digest still match, so
    // only the last check can refuse it.
    crossed["pck"]["linux"]["signature"] = kit.signer.sign_pack(other_pack);
    auto crossed_manifest = UpdateManifest::parse(crossed.dump());

    // Writes ok.pck, which the later lines open again by name, so this line has to stay first.
    EXPECT_EQ(verifier.verify_pck(dir.write("ok.pck", pack), manifest, "linux"), Pck::OK);
    EXPECT_EQ(verifier.verify_pck(dir.write("long.pck", pack + "x"), manifest, "linux"), Pck::BAD_SIZE);
    EXPECT_EQ(verifier.verify_pck(dir.write("changed.pck", changed), manifest, "linux"), Pck::BAD_SHA);
    EXPECT_EQ(verifier.verify_pck(dir.file("ok.pck"), crossed_manifest, "linux"), Pck::BAD_SIGNATURE);
    // Without a key, size and digest are still checked first, and the pack then fails at its
    // signature.
    EXPECT_EQ(UpdateVerifier().verify_pck(dir.file("ok.pck"), manifest, "linux"), Pck::BAD_SIGNATURE);
    EXPECT_EQ(verifier.verify_pck(dir.file("absent.pck"), manifest, "linux"), Pck::MISSING);
    // MISSING stands for more than an absent file: a platform the manifest has no pack for, and no
    // manifest at all, give it too.
    EXPECT_EQ(verifier.verify_pck(dir.file("ok.pck"), manifest, "windows"), Pck::MISSING);
    EXPECT_EQ(verifier.verify_pck(dir.file("ok.pck"), std::nullopt, "linux"), Pck::MISSING);
    // The in-memory check answers alike.
    EXPECT_EQ(verifier.verify_pck_bytes(pack, manifest, "linux"), Pck::OK);
    EXPECT_EQ(verifier.verify_pck_bytes(changed, manifest, "linux"), Pck::BAD_SHA);
    EXPECT_EQ(verifier.verify_pck_bytes(pack + "x", manifest, "linux"), Pck::BAD_SIZE);
}

TEST(UpdateVerifierTest, TheDecisionTakesTheFirstRuleThatApplies) {
    testing::UpdateKit kit;
    UpdateVerifier verifier = kit.verifier();
    const std::string engine = UpdateVerifier::engine_string();
    // The manifest is neither signed nor verified here; decide works on the parsed fields alone.
    auto with = [&](std::int64_t build, std::int64_t min_base, const std::string& manifest_engine) {
        Json manifest = kit.manifest(build, testing::UpdateKit::pack(), min_base);
        manifest["engine"] = manifest_engine;
        return UpdateManifest::parse(manifest.dump());
    };
    struct Case {
        const char* what;
        std::optional<UpdateManifest> manifest;
        std::int64_t base, current;
        std::vector<std::int64_t> rejected;
        std::string platform, channel;
        Decision decision;
    };
    // Several rows meet two rules at once to fix their order. In "not above current" build 10
    // equals the current one and also needs base 9 over 5, and being ignored wins. In "base before
    // engine" both the base and the engine are wrong, and the full build wins. Without a pack for
    // the platform the answer is NOTHING, even in a development build.
    const std::vector<Case> cases = {
        {"newer", with(10, 1, engine), 5, 5, {}, "linux", "release", Decision::UPDATE},
        {"no manifest", std::nullopt, 5, 5, {}, "linux", "release", Decision::NOTHING},
        {"no pack for the platform", with(10, 1, engine), 5, 5, {}, "windows", "", Decision::NOTHING},
        {"development build", with(10, 1, engine), 5, 5, {}, "linux", "", Decision::IGNORE},
        {"other channel", with(10, 1, engine), 5, 5, {}, "linux", "playtest", Decision::IGNORE},
        {"not above current", with(10, 9, engine), 5, 10, {}, "linux", "release", Decision::IGNORE},
        {"equal to base", with(5, 1, engine), 5, 0, {}, "linux", "release", Decision::IGNORE},
        {"rejected", with(10, 1, engine), 5, 5, {3, 10}, "linux", "release", Decision::IGNORE},
        {"needs a newer base", with(10, 7, engine), 5, 5, {}, "linux", "release", Decision::FULL_BUILD_NEEDED},
        {"base before engine", with(10, 7, "2.0.0.beta"), 5, 5, {}, "linux", "release", Decision::FULL_BUILD_NEEDED},
        {"other engine", with(10, 1, "2.0.0.beta"), 5, 5, {}, "linux", "release", Decision::IGNORE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verifier.decide(c.manifest, c.base, c.current, engine, c.rejected, c.platform, c.channel), c.decision)
            << c.what;
    }
}

}  // namespace
}  // namespace quennor
