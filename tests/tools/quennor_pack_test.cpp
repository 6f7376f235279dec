/*
 * Runs the pack tool as a child process on a small staged folder and checks its output with the
 * game's own pack reader, manifest parser and verifier. The steps form one chain: the built pack
 * gets an entry, the entry goes into a manifest, and the manifest is signed. The key file and the
 * verifier come from the same kit, so the signatures can match.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/update/update_manifest.h"
#include "core/update/update_pack.h"
#include "core/update/update_verifier.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_kit.h"

namespace quennor {
namespace {

// Gives back the raw status of std::system, so callers only compare it with 0. Standard error goes
// to the same output as the normal text.
int run_tool(const std::string& arguments, const std::string& output = "/dev/null") {
    return std::system((std::string(QUENNOR_PACK_TOOL) + " " + arguments + " > " + output + " 2>&1").c_str());
}

TEST(QuennorPackTest, BuildsAPackAndSignsItAndItsManifestAsTheGameChecksThem) {
    testing::TempDir dir;
    testing::UpdateKit kit;
    const std::string key = dir.write("key.pem", kit.signer.private_pem());
    (void)dir.write("stage/data/version.json", R"({"version": "0.1.1", "build": 42})");
    (void)dir.write("stage/assets/art/a.txt", "art");
    (void)dir.write("stage/bin/run.sh", "never packed");
    const std::string pack_path = dir.file("42.pck");
    ASSERT_EQ(run_tool("build " + pack_path + " " + dir.file("stage")), 0);
    auto pack = files::read_text(pack_path);
    ASSERT_TRUE(pack);
    auto entries = UpdatePack::read(*pack);
    ASSERT_TRUE(entries);
    // The file under bin/ is left out, and the sorted paths put assets/ before data/.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].path, "assets/art/a.txt");
    EXPECT_EQ((*entries)[1].path, "data/version.json");
    // Naming the file outright doesn't get it in either: the tool refuses a path outside the
    // allowed roots.
    EXPECT_NE(run_tool("build " + dir.file("x.pck") + " " + dir.file("stage") + " bin/run.sh"), 0);

    const std::string entry_path = dir.file("entry.json");
    ASSERT_EQ(run_tool("entry " + pack_path + " https://u.example/42.pck " + key, entry_path), 0);
    Json manifest = kit.manifest(42, *pack);
    // The tool's entry replaces the one the kit made, so the pack check below tests the tool's own
    // size, digest and signature.
    manifest["pck"]["linux"] = Json::parse(*files::read_text(entry_path));
    const std::string manifest_path = dir.write("manifest.json", manifest.dump(1));
    ASSERT_EQ(run_tool("sign-manifest " + manifest_path + " " + key), 0);

    UpdateVerifier verifier = kit.verifier();
    auto parsed = UpdateManifest::parse(*files::read_text(manifest_path));
    // The signature is passed on as read, with the newline the tool puts at its end.
    EXPECT_TRUE(verifier.verify_manifest(*files::read_text(manifest_path), *files::read_text(manifest_path + ".sig")));
    EXPECT_EQ(verifier.verify_pck(pack_path, parsed, "linux"), UpdateVerifier::Pck::OK);
    // A public key is no signing key.
    const std::string public_key = dir.write("public.pem", kit.signer.public_pem());
    EXPECT_NE(run_tool("sign-manifest " + manifest_path + " " + public_key), 0);
}

}  // namespace
}  // namespace quennor
