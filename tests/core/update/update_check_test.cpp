/*
 * Drives whole update checks against a scripted transport and a real store in a temporary folder.
 * serve() signs a manifest for a small pack and registers the three answers, run() starts the
 * check and returns the result its callback delivered, and the tests then look at the store, the
 * addresses asked for and the part file. Check, store and transport belong to the fixture, so a
 * second run in the same test meets what the first one left. A test that expects the check to get
 * as far as a download calls serve() first, which also fills the pack, bytes and pack_url that the
 * cases alter or compare.
 */
#include "core/update/update_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/data/validation_issue.h"
#include "core/settings/settings.h"
#include "core/update/update_config.h"
#include "core/update/update_verifier.h"
#include "platform/files.h"
#include "platform/metadata.h"
#include "tests/support/fake_transport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_kit.h"

namespace quennor {
namespace {

using Result = UpdateCheck::Result;

constexpr const char* MANIFEST_URL = "https://updates.example/update/release/manifest.json";

class UpdateCheckTest : public ::testing::Test {
protected:
    // Base and current build are both 2, which gives the numbers in the tests their meaning:
    // serve(5) offers an update, serve(2) offers nothing new, and a min_base of 3 is out of this
    // build's reach.
    UpdateCheckTest() {
        testing::TempDir config_dir;
        Issues issues;
        config = UpdateConfig::load_from_file(
            config_dir.write("update.json", R"({"base_url": "https://updates.example/"})"), issues);
        check.platform = "linux";
        check.channel = "release";
        check.base_build = 2;
        check.current_build = 2;
        // The flag is read at each call, not copied, so a test can change the answer while a check
        // is under way.
        check.can_stage = [this] { return stage_allowed; };
    }
    // Metadata is not held by the fixture, so a mark set by one test would otherwise switch the
    // check off in the tests that run after it.
    void TearDown() override { metadata::remove(UpdateStore::SECOND_COPY_META); }

    // Serves a signed manifest of the build, its signature and its pack.
    void serve(std::int64_t build, std::int64_t min_base = 1) {
        // The content names the build, so packs of different builds differ in their bytes.
        pack = testing::UpdateKit::pack({{"data/build.txt", std::to_string(build)}});
        Json document = kit.manifest(build, pack, min_base);
        // The signature covers exact bytes, so the document is turned into text once and that same
        // string is both served and signed.
        bytes = testing::UpdateKit::bytes(document);
        transport->answers[MANIFEST_URL] = {200, bytes};
        // The signature is served with a line end after it, and a run that ends in STAGED shows
        // that the check accepts this.
        transport->answers[std::string(MANIFEST_URL) + ".sig"] = {200, kit.signer.sign_manifest(bytes) + "\n"};
        transport->answers[document["pck"]["linux"]["url"].get<std::string>()] = {200, pack};
        pack_url = document["pck"]["linux"]["url"].get<std::string>();
    }
    // Works only while the transport answers within the call, because the callback captures locals
    // and done is expected on return. Tests that set deferred call check.run themselves and poll.
    // TIMED_OUT is just the starting value, one that no test expects, so a callback that never
    // comes can't pass for a result.
    Result run(const Settings* settings = nullptr) {
        Result result = Result::TIMED_OUT;
        bool done = false;
        check.run(transport, store, verifier, config, settings, [&](Result r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(done);
        return result;
    }
    // Where the pack is written while it downloads. Whether something is left here after a run is
    // what most tests check last.
    std::string part() const { return UpdateCheck::download_path(*store); }

    // Members are initialised in the order they are declared, so kit must stay above verifier and
    // dir above store.
    testing::UpdateKit kit;
    testing::TempDir dir;
    std::shared_ptr<UpdateStore> store = std::make_shared<UpdateStore>(dir.file("updates"));
    std::shared_ptr<const UpdateVerifier> verifier = std::make_shared<UpdateVerifier>(kit.verifier());
    std::shared_ptr<const UpdateConfig> config;
    std::shared_ptr<testing::FakeTransport> transport = std::make_shared<testing::FakeTransport>();
    UpdateCheck check;
    bool stage_allowed = true;
    std::string pack, bytes, pack_url;
};

TEST_F(UpdateCheckTest, ANewerBuildIsDownloadedVerifiedAndStaged) {
    serve(5);
    EXPECT_EQ(run(), Result::STAGED);
    // Compares the order too: the manifest, then its signature, and the pack only after both.
    EXPECT_EQ(transport->asked, (std::vector<std::string>{MANIFEST_URL, std::string(MANIFEST_URL) + ".sig", pack_url}));
    EXPECT_EQ(store->state()["pending_build"], 5);
    EXPECT_EQ(*files::read_text(store->pack_path(5)), pack);
    EXPECT_FALSE(files::exists(part()));
    // The same build offered again is already pending: nothing is downloaded.
    transport->asked.clear();
    EXPECT_EQ(run(), Result::ALREADY_PENDING);
    // The manifest and its signature are asked for again, since only they tell which build is on
    // offer. The pack would have been the third request.
    EXPECT_EQ(transport->asked.size(), 2u);
}

TEST_F(UpdateCheckTest, TheCheckIsOffWithoutAnythingItNeeds) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    Settings off;
    off.check_updates = false;
    const std::vector<Case> cases = {
        {"development build", [&] { check.channel = ""; }},
        {"no platform", [&] { check.platform = ""; }},
        {"no configuration", [&] { config = nullptr; }},
        {"empty base address",
         [&] {
             Issues issues;
             config = UpdateConfig::load_from_file(dir.write("empty.json", R"({"base_url": ""})"), issues);
         }},
        {"no key", [&] { verifier = std::make_shared<UpdateVerifier>(); }},
        {"no verifier", [&] { verifier = nullptr; }},
    };
    // Each case takes away one thing and puts it back afterwards, so an OFF can be put down to
    // that one change.
    for (const auto& c : cases) {
        UpdateCheck saved = check;
        auto saved_config = config;
        auto saved_verifier = verifier;
        // An update is really on offer in each case, so OFF can't come from there being nothing to
        // fetch.
        serve(5);
        // The leftover is planted because a check that is off must still clear the part file of an
        // earlier run.
        ASSERT_TRUE(files::write_atomic(part(), "leftover"));
        c.change();
        EXPECT_EQ(run(), Result::OFF) << c.what;
        EXPECT_FALSE(files::exists(part())) << c.what;
        check = saved;
        check.can_stage = [this] { return stage_allowed; };
        config = saved_config;
        verifier = saved_verifier;
    }
    ASSERT_TRUE(files::write_atomic(part(), "leftover"));
    EXPECT_EQ(run(&off), Result::OFF) << "switched off in the settings";
    EXPECT_FALSE(files::exists(part()));
    // The list is not cleared anywhere in this test, so this one line covers the table's cases and
    // the settings case together.
    EXPECT_TRUE(transport->asked.empty());

    // A second copy touches nothing in the folder.
    metadata::set(UpdateStore::SECOND_COPY_META, true);
    ASSERT_TRUE(files::write_atomic(part(), "the first copy's"));
    // The result is the same OFF as above. The difference is that the part file stays, because it
    // belongs to the copy that is running first.
    EXPECT_EQ(run(), Result::OFF);
    EXPECT_TRUE(files::exists(part()));
}

TEST_F(UpdateCheckTest, EachFailureIsWordedAndLeavesNoPartFile) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string failure;
    };
    serve(5);  // the pack's size is named in the texts
    // The expected texts are built together with the table, while the changes run later, each on
    // fresh answers. A change breaks one step and leaves the earlier ones intact: flipping a bit
    // of the pack's last byte keeps its size, so only the hash can object. An oversized manifest
    // is reported with code 0, although its answer is set up as 200.
    const std::vector<Case> cases = {
        {"no manifest", [&] { transport->answers.erase(MANIFEST_URL); },
         std::string("no manifest from ") + MANIFEST_URL + " (404)"},
        {"manifest too big", [&] { transport->answers[MANIFEST_URL].bytes += std::string(70000, ' '); },
         std::string("no manifest from ") + MANIFEST_URL + " (0)"},
        {"no signature", [&] { transport->answers.erase(std::string(MANIFEST_URL) + ".sig"); },
         "no manifest signature (404)"},
        {"signed for other bytes",
         [&] { transport->answers[std::string(MANIFEST_URL) + ".sig"].bytes = kit.signer.sign_manifest(bytes + " "); },
         "the manifest's signature doesn't verify"},
        {"signed but malformed",
         [&] {
             // The signature is made for these same two bytes, so it verifies and the run gets as
             // far as reading the manifest.
             transport->answers[MANIFEST_URL].bytes = "{}";
             transport->answers[std::string(MANIFEST_URL) + ".sig"].bytes = kit.signer.sign_manifest("{}");
         },
         "the manifest is malformed"},
        {"pack bytes differ", [&] { transport->answers[pack_url].bytes.back() ^= 1; },
         "the download doesn't verify (BAD_SHA)"},
        {"download stops early", [&] { transport->answers[pack_url].cut_at = 10; },
         "the download stopped (0, 10 of " + std::to_string(pack.size()) + " bytes)"},
        {"download not found", [&] { transport->answers[pack_url].code = 404; },
         "the download stopped (404, 0 of " + std::to_string(pack.size()) + " bytes)"},
        // Each half of the download's test alone: a whole answer that is short, every byte under another code.
        {"download answered 200 but short",
         [&] {
             // In the early stop above, cut_at alone gives code 0. Setting download_code to 200 as
             // well leaves the byte count as the only thing wrong.
             transport->answers[pack_url].cut_at = 10;
             transport->answers[pack_url].download_code = 200;
         },
         "the download stopped (200, 10 of " + std::to_string(pack.size()) + " bytes)"},
        {"every byte but not 200", [&] { transport->answers[pack_url].download_code = 206; },
         "the download stopped (206, " + std::to_string(pack.size()) + " of " + std::to_string(pack.size()) + " bytes)"},
    };
    for (const auto& c : cases) {
        // Replaces all three answers whole, which also drops any cut_at or download_code the
        // previous case had set.
        serve(5);
        c.change();
        EXPECT_EQ(run(), Result::FAILED) << c.what;
        EXPECT_EQ(check.failure, c.failure) << c.what;
        EXPECT_FALSE(files::exists(part())) << c.what;
        // Pending build 0 means that nothing is staged, so a failed run must not have recorded
        // build 5.
        EXPECT_EQ(store->state()["pending_build"], 0) << c.what;
    }
}

TEST_F(UpdateCheckTest, ANewerBaseNeedsTheFullBuildAndOlderBuildsAreNothing) {
    // The manifest asks for base 3 and the fixture has base 2, so build 5 can't be applied as a
    // pack even though it is newer.
    serve(5, 3);
    EXPECT_EQ(run(), Result::FULL_BUILD_NEEDED);
    EXPECT_EQ(check.full_page, "https://updates.example/download");
    serve(2);
    EXPECT_EQ(run(), Result::NOTHING);
    // The page from the first run must be cleared by the second, or an outdated offer would stay
    // visible.
    EXPECT_EQ(check.full_page, "");
    // Two runs with two requests each, the manifest and its signature.
    EXPECT_EQ(transport->asked.size(), 4u) << "nothing downloaded";
}

TEST_F(UpdateCheckTest, NoStagingWhileAPackRunsOnTrial) {
    serve(5);
    stage_allowed = false;
    EXPECT_EQ(run(), Result::NOT_NOW);
    // Staging is refused before the download starts, so the pack is never asked for.
    EXPECT_EQ(transport->asked.size(), 2u);
    // Allowed when the download starts, refused by the time it ends.
    stage_allowed = true;
    // With deferred set, answers wait for poll(), one for each call. Two polls deliver the
    // manifest and the signature, and the flag then changes before the third delivers the pack.
    // This shows that can_stage is asked again after the download and that the finished part file
    // is removed.
    transport->deferred = true;
    Result result = Result::TIMED_OUT;
    check.run(transport, store, verifier, config, nullptr, [&](Result r) { result = r; });
    transport->poll();
    transport->poll();
    stage_allowed = false;
    transport->poll();
    EXPECT_EQ(result, Result::NOT_NOW);
    EXPECT_FALSE(files::exists(part()));
}

TEST_F(UpdateCheckTest, ACancelledJobEndsAtTheNextAnswer) {
    serve(5);
    transport->deferred = true;
    Result result = Result::TIMED_OUT;
    check.run(transport, store, verifier, config, nullptr, [&](Result r) { result = r; });
    transport->poll();
    transport->poll();
    // Cancelled between the signature and the pack. The job reports CANCELLED when the next answer
    // arrives, hence the further poll.
    check.cancel();
    transport->poll();
    EXPECT_EQ(result, Result::CANCELLED);
    EXPECT_FALSE(files::exists(part()));
}

// A link left at the download's path is removed itself, even one that leads nowhere.
TEST_F(UpdateCheckTest, ALinkAtTheDownloadPathIsRemovedNotFollowed) {
    const std::string outside = dir.write("outside.bin", "not the game's");
    // The link is made by hand below, and symlink() fails if the folder around it doesn't exist.
    ASSERT_TRUE(files::make_dirs(store->dir()));
    // The second target is never created, so its link dangles.
    for (const std::string& target : {outside, dir.file("nowhere.bin")}) {
        ASSERT_EQ(::symlink(target.c_str(), part().c_str()), 0);
        // An empty channel turns the check off, so the clean-up is tested without serving
        // anything.
        check.channel = "";
        EXPECT_EQ(run(), Result::OFF);
        // Looks for the link itself. A test that follows links would call a dangling one absent
        // even if it were still there.
        EXPECT_FALSE(files::entry_exists(part())) << target;
    }
    EXPECT_EQ(files::read_text(outside), "not the game's");
}

// The main scene assigns the device's check over the one it holds: the result is a fresh job that runs to
// its end, whatever the old one was (cancelled here).
TEST_F(UpdateCheckTest, AnAssignedCheckIsAFreshJobThatRuns) {
    serve(5);
    UpdateCheck assigned;
    // Cancelled before the assignment, so the test fails if the old job's flag survives it.
    assigned.cancel();
    assigned = check;
    EXPECT_FALSE(assigned.cancelled());
    transport->deferred = true;
    Result result = Result::TIMED_OUT;
    assigned.run(transport, store, verifier, config, nullptr, [&](Result r) { result = r; });
    // Three polls are enough for the three answers. The limit of ten turns a job that never ends
    // into a failed expectation instead of a hang.
    for (int i = 0; i < 10 && transport->busy(); ++i) {
        transport->poll();
    }
    EXPECT_EQ(result, Result::STAGED);
    EXPECT_EQ(store->state()["pending_build"], 5);
}

TEST_F(UpdateCheckTest, TheDeviceCheckSetsAChannelOnlyWithAPlatform) {
    auto exported = [](std::string_view tag) { return tag == "template" || tag == "linux"; };
    auto web = [](std::string_view tag) { return tag == "template"; };
    EXPECT_EQ(UpdateCheck::for_device(exported, GameVersion::BuildType::PLAYTEST).channel, "playtest");
    EXPECT_EQ(UpdateCheck::for_device(web, GameVersion::BuildType::RELEASE).channel, "");
    EXPECT_EQ(UpdateCheck::for_device(exported, GameVersion::BuildType::DEVELOPMENT).channel, "");
    EXPECT_DOUBLE_EQ(UpdateCheck().total_budget_s(), 310.0);

    metadata::set(UpdateStore::PUBLIC_KEY_META, kit.signer.public_pem());
    EXPECT_TRUE(UpdateCheck::verifier_from_boot()->has_key());
    // A private key in the public key's place must not be taken as a key: the verifier comes back
    // without one.
    metadata::set(UpdateStore::PUBLIC_KEY_META, kit.signer.private_pem());
    EXPECT_FALSE(UpdateCheck::verifier_from_boot()->has_key());
    metadata::remove(UpdateStore::PUBLIC_KEY_META);
    EXPECT_FALSE(UpdateCheck::verifier_from_boot()->has_key());
}

}  // namespace
}  // namespace quennor
