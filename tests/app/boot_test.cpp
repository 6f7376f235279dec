/*
 * Checks what a start of the game does about updates, its root nodes and the change to the main
 * scene. The first tests call Boot's steps directly. The fixture then plays publisher, running
 * game and next start in turn: publish() fills a fake transport, check() stages from it and
 * start() runs the boot step. These share the updates folder, and a start also leaves marks in the
 * process-wide metadata and overlay files, which is why the fixture clears them. The last test
 * goes the same way over a real HTTPS server.
 */
#include "app/boot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/data/validation_issue.h"
#include "core/update/update_check.h"
#include "core/update/update_config.h"
#include "core/update/update_pack.h"
#include "core/update/update_verifier.h"
#include "engine/scene_tree.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/update/http_transport.h"
#include "scenes/update/update_checker.h"
#include "tests/support/fake_transport.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tls_server.h"
#include "tests/support/update_kit.h"
#include "platform/files.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

TEST(BootTest, CheckModeTurnsEveryFeatureOffButTheBaseBuildAndKeyAreStored) {
    // The query made for a normal start passes each tag on to the system, while the one for check
    // mode answers no even to a tag the system has.
    auto normal = Boot::update_features({});
    auto check = Boot::update_features({"--check-data"});
    EXPECT_EQ(normal("linux"), os::has_feature("linux"));
    EXPECT_FALSE(check("linux"));

    // Marks of an earlier start are planted and the base build is taken away, so the checks below
    // can only pass if this call clears the first two and stores the third itself.
    metadata::set(UpdateStore::TRIAL_META, std::string("user://updates"));
    metadata::set(UpdateStore::SECOND_COPY_META, true);
    metadata::remove(UpdateStore::BASE_BUILD_META);
    // A build with no platform tag takes the boot step but loads no pack.
    testing::TempDir dir;
    EXPECT_EQ(Boot::apply_update([](std::string_view tag) { return tag == "template"; }, dir.file("updates")), "");
    EXPECT_EQ(metadata::get_int(UpdateStore::BASE_BUILD_META), UpdateStore::read_base_build(Boot::VERSION_PATH));
    EXPECT_TRUE(metadata::get_string(UpdateStore::PUBLIC_KEY_META).has_value());
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
    EXPECT_FALSE(metadata::has(UpdateStore::SECOND_COPY_META));
}

TEST(BootTest, UpdatesApplyOnlyToBuildsMadeAsPlaytestOrReleaseAndNeverOnIos) {
    struct Case {
        std::vector<std::string_view> tags;
        bool applies;
    };
    // The template tag is what lets updates apply; an ios or editor tag beside it overrules that,
    // and linux alone is not enough.
    const std::vector<Case> cases = {
        {{"linux"}, false},
        {{"linux", "template"}, true},
        {{"linux", "template", "playtest"}, true},
        {{"ios", "template"}, false},
        {{"template", "editor"}, false},
    };
    for (const auto& c : cases) {
        auto query = [&](std::string_view tag) { return std::find(c.tags.begin(), c.tags.end(), tag) != c.tags.end(); };
        EXPECT_EQ(UpdateStore::applies(query), c.applies) << c.tags.size();
    }
    // Ties the rule to the build under test: with the real feature query the answer must agree
    // with the build type, whichever one this is.
    EXPECT_EQ(UpdateStore::applies([](std::string_view tag) { return os::has_feature(tag); }),
              os::build_type() != "development");
}

TEST(BootTest, TheRootChildrenAreMadeOnceAndOneBeingFreedIsReplaced) {
    testing::HeadlessViewport viewport(false);
    auto dev = [](std::string_view) { return false; };
    auto exported = [](std::string_view tag) { return tag == "template" || tag == "linux"; };
    // A query that says no to every tag stands for a development run, which gets no heartbeat
    // node.
    EXPECT_EQ(Boot::ensure_heartbeat(viewport.tree(), dev), nullptr);
    UpdateHeartbeat* heartbeat = Boot::ensure_heartbeat(viewport.tree(), exported, "user://updates");
    ASSERT_NE(heartbeat, nullptr);
    EXPECT_EQ(heartbeat->name(), Boot::HEARTBEAT_NAME);
    EXPECT_EQ(heartbeat->dir, "user://updates");
    // The second call names no folder and must hand back the node already there instead of adding
    // another of the same name.
    EXPECT_EQ(Boot::ensure_heartbeat(viewport.tree(), exported), heartbeat);

    AudioPlayer* audio = Boot::ensure_audio(viewport.tree());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->name(), Boot::AUDIO_NAME);
    EXPECT_EQ(AudioPlayer::shared(), audio);
    EXPECT_EQ(Boot::ensure_audio(viewport.tree()), audio);
    // The node is only marked here and leaves later, so for the rest of this frame the old player
    // and its replacement exist together. ensure_audio() has to look past the marked one, or the
    // game would lose its sound with the next step.
    audio->free_later();
    AudioPlayer* fresh = Boot::ensure_audio(viewport.tree());
    EXPECT_NE(fresh, audio);
    EXPECT_EQ(AudioPlayer::shared(), fresh);
    viewport.step();
    // After the step the name must lead to the replacement, which shows that the old node is gone
    // and did not take the name with it.
    EXPECT_EQ(viewport.root().find(Boot::AUDIO_NAME), fresh);
}

TEST(BootTest, TheStartRunsOneDeferredStepLaterAndChangesToTheMainScene) {
    testing::UserRoot user;
    // No process runs under the largest process id, so the writer of this temporary file is gone.
    const std::string stale = files::temp_name("profile.json", 2147483646, 1);
    // Half a JSON text, as a process killed in the middle of a save would leave it. The start has
    // to sweep it away, which the last line checks.
    user.dir().write(stale, "{\"ver");
    testing::HeadlessViewport viewport(false);
    bool made = false;
    viewport.tree().change_scene(std::make_unique<Boot>([&] {
        made = true;
        return std::make_unique<engine::Node>("Main");
    }));
    // The first step runs the deferred part, which calls the factory; the scene it made is looked
    // for only after a second step.
    viewport.step();
    EXPECT_TRUE(made);
    viewport.step();
    ASSERT_NE(viewport.tree().current_scene(), nullptr);
    EXPECT_EQ(viewport.tree().current_scene()->name(), "Main");
    EXPECT_NE(viewport.root().find(Boot::AUDIO_NAME), nullptr);
    EXPECT_FALSE(files::exists(files::user(stale)));
}

}  // namespace
}  // namespace quennor

namespace quennor {
namespace {

// A device that updates, a signed update server behind a fake transport, and the boot step of each start.
class BootUpdateTest : public ::testing::Test {
protected:
    // The base_url of the config, then the channel that check() sets, so a change to either must
    // be made here too or the fake transport has no answer for the check.
    static constexpr const char* MANIFEST_URL = "https://updates.example/update/release/manifest.json";

    // The key file holds the public half of the kit's signer, so start() accepts what publish()
    // signs and refuses other signers.
    BootUpdateTest() {
        key_path = dir.write("update_public.pem", kit.signer.public_pem());
        Issues issues;
        config = UpdateConfig::load_from_file(dir.write("update.json", R"({"base_url": "https://updates.example"})"),
                                              issues);
    }
    // Overlay files and metadata belong to the process, not to the fixture, so a pack mounted by
    // one test would still be visible in the next.
    ~BootUpdateTest() override {
        (void)files::set_overlay_files(nullptr, {});
        metadata::remove(UpdateStore::TRIAL_META);
        metadata::remove(UpdateStore::SECOND_COPY_META);
    }

    std::string updates() const { return dir.file("updates"); }

    // Publishes the build: its manifest, the manifest's signature and its pack.
    void publish(std::int64_t build, const std::string& pack, const std::function<void(Json&)>& change_manifest = {}) {
        // The change is made before the bytes are taken and signed, so a changed manifest still
        // carries a valid signature and a test can reach the checks that come after it.
        Json manifest = kit.manifest(build, pack);
        if (change_manifest) {
            change_manifest(manifest);
        }
        manifest_bytes = testing::UpdateKit::bytes(manifest);
        transport->answers[MANIFEST_URL] = {200, manifest_bytes};
        transport->answers[std::string(MANIFEST_URL) + ".sig"] = {200, kit.signer.sign_manifest(manifest_bytes)};
        // The pack is served at the address the manifest names, read after the change, so a test
        // that moves the address moves the answer with it.
        transport->answers[manifest["pck"]["linux"]["url"].get<std::string>()] = {200, pack};
    }
    // One update check of a running game.
    UpdateCheck::Result check() {
        UpdateCheck job;
        job.platform = "linux";
        job.channel = "release";
        job.base_build = UpdateStore::read_base_build(Boot::VERSION_PATH);
        // Equal builds mean that the running game is the packaged one, with no update loaded.
        job.current_build = job.base_build;
        auto verifier = std::make_shared<UpdateVerifier>(kit.verifier());
        // Kept only if run() returns without calling back. The fake transport answers within
        // run(), so no polling loop is needed here.
        UpdateCheck::Result result = UpdateCheck::Result::TIMED_OUT;
        job.run(transport, std::make_shared<UpdateStore>(updates()), verifier, config, nullptr,
                [&](UpdateCheck::Result r) { result = r; });
        return result;
    }
    // One start of the game.
    std::string start() { return Boot::apply_update(exported, updates(), key_path); }
    // A new store reads the state from disk each time, as the next process would; 0 means that no
    // build is waiting.
    std::int64_t pending() const { return UpdateStore(updates()).state()["pending_build"].get<std::int64_t>(); }

    testing::UpdateKit kit;
    testing::TempDir dir;
    std::string key_path;
    std::shared_ptr<const UpdateConfig> config;
    std::shared_ptr<testing::FakeTransport> transport = std::make_shared<testing::FakeTransport>();
    std::string manifest_bytes;
    UpdateStore::FeatureQuery exported = [](std::string_view tag) { return tag == "template" || tag == "linux"; };
    // In the packaged tree this path does not exist, so finding it proves that a pack is mounted.
    const std::string probe = "pkg://data/update_test.txt";
};

TEST_F(BootUpdateTest, AStagedPackLoadsOnTrialAndAKilledTrialFallsBackIsRetriedAndRejected) {
    publish(50, testing::UpdateKit::pack());
    ASSERT_EQ(check(), UpdateCheck::Result::STAGED);
    EXPECT_FALSE(files::exists(probe)) << "nothing of a staged pack runs before the next start";

    log::Capture capture;
    // The first of four starts. It leaves the trial unconfirmed, as nothing calls mark_good().
    EXPECT_EQ(start(), UpdateStore(updates()).pack_path(50));
    EXPECT_EQ(files::read_text(probe), "from the pack");
    EXPECT_EQ(metadata::get_string(UpdateStore::TRIAL_META), updates());
    EXPECT_EQ(capture.out().back(), "update: loaded " + UpdateStore(updates()).pack_path(50) + " (on trial)");
    // The beat carries this process's own id, so the starts below do not take themselves for a
    // second copy.
    EXPECT_TRUE(files::exists(files::join(updates(), UpdateStore::HEARTBEAT_FILE)));

    // Killed before the confirmation: the next start runs the packaged game, the pack waits for another try.
    EXPECT_EQ(start(), "");
    EXPECT_FALSE(files::exists(probe));
    EXPECT_EQ(pending(), 50);
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
    // The third start tries the pack again. The fourth finds that trial unconfirmed too, and the
    // second failure is what rejects build 50.
    EXPECT_NE(start(), "");
    EXPECT_EQ(start(), "");
    EXPECT_EQ(UpdateStore(updates()).rejected(), std::vector<std::int64_t>{50});
    EXPECT_EQ(check(), UpdateCheck::Result::NOTHING) << "a rejected build is never offered again";
}

TEST_F(BootUpdateTest, TamperedOrForeignUpdatesAreRefusedAndNothingOfThemIsStagedOrMounted) {
    const std::string pack = testing::UpdateKit::pack();
    const std::string other = testing::UpdateKit::pack({{"data/update_test.txt", "another pack"}});
    struct Case {
        const char* what;
        // Runs after a good build 60 is published and before the check, so each case differs from
        // a working update in one way only.
        std::function<void()> attack;
        UpdateCheck::Result result;
    };
    const std::vector<Case> cases = {
        {"tampered manifest", [&] { transport->answers[MANIFEST_URL].bytes[10] ^= 1; }, UpdateCheck::Result::FAILED},
        {"tampered signature",
         [&] {
             // The middle character becomes A, or B if it was A already, so the signature is
             // certain to change while its length stays the same.
             std::string& signature = transport->answers[std::string(MANIFEST_URL) + ".sig"].bytes;
             signature[signature.size() / 2] = signature[signature.size() / 2] == 'A' ? 'B' : 'A';
         },
         UpdateCheck::Result::FAILED},
        {"tampered pack", [&] { transport->answers["https://updates.example/pck/60.pck"].bytes.back() ^= 1; },
         UpdateCheck::Result::FAILED},
        {"another pack's signature",
         [&] {
             // The manifest is properly signed here, so only the comparison of the pack with its
             // own signature can refuse this one.
             publish(60, pack, [&](Json& m) { m["pck"]["linux"]["signature"] = kit.signer.sign_pack(other); });
         },
         UpdateCheck::Result::FAILED},
        {"signed by another key",
         [&] {
             // The stranger's manifest and signature fit each other; what fails is the key, which
             // is not the one the verifier holds.
             testing::UpdateKit stranger;
             std::string bytes = testing::UpdateKit::bytes(stranger.manifest(60, pack));
             transport->answers[MANIFEST_URL].bytes = bytes;
             transport->answers[std::string(MANIFEST_URL) + ".sig"].bytes = stranger.signer.sign_manifest(bytes);
         },
         UpdateCheck::Result::FAILED},
        {"an older build", [&] { publish(1, pack); }, UpdateCheck::Result::NOTHING},
    };
    for (const auto& c : cases) {
        // Publishing again puts back the answers that the case before has spoiled. Without it a
        // later case could fail for the earlier reason.
        publish(60, pack);
        c.attack();
        EXPECT_EQ(check(), c.result) << c.what;
        EXPECT_EQ(pending(), 0) << c.what;
        EXPECT_EQ(start(), "") << c.what;
        EXPECT_FALSE(files::exists(probe)) << c.what;
    }
}

TEST_F(BootUpdateTest, APackWithAnEntryOutsideDataAndAssetsIsNeverMounted) {
    // Each entry gets a build number of its own, 70 to 73, so a strike against one does not count
    // towards rejecting the next.
    std::int64_t build = 70;
    for (const char* entry : {"../x", "/x", "data/../x", "bin/x"}) {
        // Signed by the publisher's key, yet not data-only: the load fails and the build is struck.
        std::string bad = testing::UpdateKit::unchecked_pack({{"data/update_test.txt", "from the pack"}, {entry, "x"}});
        publish(build, bad);
        // The signatures are valid, so the check stages the pack; its entries are judged only when
        // a start tries to load it.
        ASSERT_EQ(check(), UpdateCheck::Result::STAGED) << entry;
        EXPECT_EQ(start(), "") << entry;
        EXPECT_FALSE(files::exists(probe)) << entry;
        EXPECT_FALSE(files::exists("pkg://x")) << entry;
        // The harmless entry beside the bad one must not be mounted either: a pack is taken whole
        // or not at all.
        EXPECT_FALSE(files::has_overlay_files()) << entry;
        // One failed load leaves the build pending for another try; it is not rejected yet.
        EXPECT_EQ(pending(), build) << "struck once: " << entry;
        ++build;
    }
}

TEST_F(BootUpdateTest, APackSwappedAfterStagingIsDeletedAtTheNextStart) {
    const std::string pack = testing::UpdateKit::pack();
    publish(80, pack);
    ASSERT_EQ(check(), UpdateCheck::Result::STAGED);
    std::string swapped = testing::UpdateKit::pack({{"data/update_test.txt", "swapped pack!"}});
    // Both texts are 13 characters long, which keeps the packs equal in size. A comparison of
    // sizes would miss the swap, so the contents have to be checked.
    ASSERT_EQ(swapped.size(), pack.size());
    ASSERT_TRUE(files::write_atomic(UpdateStore(updates()).pack_path(80), swapped));
    EXPECT_EQ(start(), "");
    EXPECT_FALSE(files::exists(probe));
    EXPECT_FALSE(files::exists(UpdateStore(updates()).pack_path(80)));
}

TEST_F(BootUpdateTest, APackCarryingAKeyLeavesTheNextStartsKeyUnchanged) {
    testing::UpdateKit stranger;
    // The pack brings a foreign key under the very path of the packaged one, next to the usual
    // probe text.
    publish(90, testing::UpdateKit::pack({{"data/update/update_public.pem", stranger.signer.public_pem()},
                                          {"data/update_test.txt", "from the pack"}}));
    ASSERT_EQ(check(), UpdateCheck::Result::STAGED);
    ASSERT_NE(start(), "");
    // Shows that the mounted pack does cover the path, without which the check at the end would
    // prove nothing.
    EXPECT_EQ(files::read_text("pkg://data/update/update_public.pem"), stranger.signer.public_pem());
    // The next start reads the key from the packaged tree before anything is mounted.
    const std::string packaged = Boot::PUBLIC_KEY_PATH;
    (void)Boot::apply_update(exported, updates(), packaged);
    // The pack from the start above is still mounted when this one begins, so a key read through
    // it would be the stranger's.
    EXPECT_NE(metadata::get_string(UpdateStore::PUBLIC_KEY_META), stranger.signer.public_pem());
}

TEST_F(BootUpdateTest, ASecondCopyChangesNoUpdateState) {
    publish(95, testing::UpdateKit::pack());
    ASSERT_EQ(check(), UpdateCheck::Result::STAGED);
    // A fresh beat under another process id looks like a game already running from the same
    // folder.
    ASSERT_TRUE(UpdateStore::write_heartbeat(updates(), os::process_id() + 1, os::unix_time()));
    // The whole text is kept, so even a strike or a changed field in the state would show up in
    // the comparison.
    const std::string state = *files::read_text(files::join(updates(), UpdateStore::STATE_FILE));
    log::Capture capture;
    EXPECT_EQ(start(), "");
    EXPECT_EQ(metadata::get_bool(UpdateStore::SECOND_COPY_META), true);
    // The one line printed is the notice; a line about a loaded pack would make the list longer.
    EXPECT_EQ(capture.out(), std::vector<std::string>{Boot::SECOND_COPY_LINE});
    EXPECT_EQ(*files::read_text(files::join(updates(), UpdateStore::STATE_FILE)), state);
    // The update check is off too, so the second copy neither loads nor stages anything.
    EXPECT_EQ(check(), UpdateCheck::Result::OFF);
}

}  // namespace
}  // namespace quennor

namespace quennor {
namespace {

// The whole way over real HTTPS on loopback: a check stages the pack, the next start loads it on trial.
TEST(BootUpdateEndToEndTest, APackPublishedOverHttpsIsStagedThenLoadedOnTrialAndConfirmed) {
    testing::UpdateKit kit;
    testing::TempDir dir;
    testing::TestCa ca;
    const std::string pack = testing::UpdateKit::pack();
    std::string manifest_bytes;
    // The handler holds manifest_bytes by reference and it is still empty here: the manifest needs
    // the server's address first. It must be filled before the first request.
    testing::TlsServer server(ca, [&](const testing::TlsServer::Request& request) {
        if (request.path == "/update/release/manifest.json") {
            return testing::TlsServer::answer(200, manifest_bytes);
        }
        if (request.path == "/update/release/manifest.json.sig") {
            // The added line end imitates a signature file written as text; the check has to
            // accept it.
            return testing::TlsServer::answer(200, kit.signer.sign_manifest(manifest_bytes) + "\n");
        }
        if (request.path == "/files/60.pck") {
            // The manifest names this path, so the pack arrives only if the transport follows the
            // redirect.
            return testing::TlsServer::answer(302, "", {"Location: /pck/60.pck"});
        }
        if (request.path == "/pck/60.pck") {
            return testing::TlsServer::answer(200, pack);
        }
        return testing::TlsServer::answer(404, "");
    });
    Json manifest = kit.manifest(60, pack);
    // Set before the bytes are taken, because the signature covers the address as well.
    manifest["pck"]["linux"]["url"] = server.url("/files/60.pck");
    manifest_bytes = testing::UpdateKit::bytes(manifest);
    Issues issues;
    // This base address ends in a slash, unlike the fixture's, yet the server expects a single one
    // before "update".
    auto config = UpdateConfig::load_from_file(
        dir.write("update.json", Json{{"base_url", server.url("/")}}.dump()), issues);
    const std::string updates = dir.file("updates");

    testing::HeadlessViewport viewport(false);
    auto* checker = viewport.root().add(std::make_unique<UpdateChecker>());
    checker->update.platform = "linux";
    checker->update.channel = "release";
    checker->update.base_build = 1;
    auto transport = std::make_shared<HttpTransport>();
    // The server's certificate comes from an authority made for this test, which the transport
    // would not know otherwise.
    transport->ca_file = ca.cert_file();
    checker->check(transport, std::make_shared<UpdateStore>(updates), std::make_shared<UpdateVerifier>(kit.verifier()),
                   config, nullptr);
    // The real transport moves only when a step polls it. The bound of 2000 frames, at least a
    // millisecond each, keeps a stuck check from hanging the run.
    for (int frame = 0; frame < 2000 && checker->is_running(); ++frame) {
        viewport.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(checker->result, static_cast<int>(UpdateCheck::Result::STAGED)) << checker->update.failure;

    const std::string key = dir.write("update_public.pem", kit.signer.public_pem());
    auto exported = [](std::string_view tag) { return tag == "template" || tag == "linux"; };
    log::Capture capture;
    EXPECT_EQ(Boot::apply_update(exported, updates, key), UpdateStore(updates).pack_path(60));
    EXPECT_EQ(capture.out().back(), "update: loaded " + UpdateStore(updates).pack_path(60) + " (on trial)");
    EXPECT_EQ(files::read_text("pkg://data/update_test.txt"), "from the pack");
    // The confirmation that the killed trial lacked: the next start loads the same pack with no
    // trial mark.
    EXPECT_TRUE(UpdateStore(updates).mark_good());
    EXPECT_EQ(Boot::apply_update(exported, updates, key), UpdateStore(updates).pack_path(60));
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
    (void)files::set_overlay_files(nullptr, {});
}

}  // namespace
}  // namespace quennor
