/*
 * Drives the update checker and the heartbeat node inside a scene tree with a fake clock, so that
 * minutes of waiting take no time. The checker gets a fake transport, a store in a temporary
 * folder and a verifier from a test signing kit, and its finished signal is collected into a list
 * that shows how often it fired and with what result. The heartbeat tests read the file the node
 * writes, and check who may delete it.
 */
#include "scenes/update/update_checker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/validation_issue.h"
#include "core/update/update_config.h"
#include "core/update/update_store.h"
#include "core/update/update_verifier.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "platform/files.h"
#include "platform/os.h"
#include "tests/support/fake_transport.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_kit.h"

namespace quennor {
namespace {

using Result = UpdateCheck::Result;

// A checker already in the tree with everything a check needs. Tests adjust the transport or the
// checker's fields first and then call check(). The signal handler captures this, so a rig must
// stay where it was built.
struct CheckerRig {
    CheckerRig() {
        Issues issues;
        config = UpdateConfig::load_from_file(dir.write("update.json", R"({"base_url": "https://updates.example"})"),
                                              issues);
        checker = viewport.root().add(std::make_unique<UpdateChecker>());
        checker->update.platform = "linux";
        checker->update.channel = "release";
        checker->finished.connect([this](int result) { results.push_back(result); });
    }
    void check() {
        checker->check(transport, store, std::make_shared<UpdateVerifier>(kit.verifier()), config, nullptr);
    }

    testing::HeadlessViewport viewport{false};
    testing::UpdateKit kit;
    testing::TempDir dir;
    // Initialised from dir, which therefore has to be declared earlier.
    std::shared_ptr<UpdateStore> store = std::make_shared<UpdateStore>(dir.file("updates"));
    std::shared_ptr<const UpdateConfig> config;
    std::shared_ptr<testing::FakeTransport> transport = std::make_shared<testing::FakeTransport>();
    // Owned by the tree's root; the rig only points to it.
    UpdateChecker* checker = nullptr;
    std::vector<int> results;
};

TEST(UpdateCheckerTest, TheWatchdogEndsAHangingCheckOnceEvenWhilePaused) {
    CheckerRig rig;
    rig.transport->deferred = true;
    // Holds the answer back, so that the watchdog is the only thing that can end the check.
    rig.transport->held = true;
    rig.check();
    EXPECT_TRUE(rig.checker->is_running());
    EXPECT_DOUBLE_EQ(rig.checker->watchdog_left_s(), 315.0);
    rig.viewport.tree().set_paused(true);
    // Moving the clock alone changes nothing; the checker notices the time in the step that
    // follows. At 314 of 315 seconds it must still be waiting.
    rig.viewport.clock().advance_seconds(314.0);
    rig.viewport.step();
    EXPECT_TRUE(rig.results.empty());
    // A stalled frame counts whole: the watchdog reads real time, not the clamped frame time.
    rig.viewport.clock().advance_seconds(1.5);
    rig.viewport.step();
    EXPECT_EQ(rig.results, std::vector<int>{static_cast<int>(Result::TIMED_OUT)});
    EXPECT_FALSE(rig.checker->is_running());
    EXPECT_TRUE(rig.checker->update.cancelled());
    // The job's own end comes later and is ignored.
    rig.transport->held = false;
    // Releases the held answer after the timeout was reported. A second entry in results would
    // mean that finished fired twice for one check.
    rig.transport->poll();
    EXPECT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.checker->result, static_cast<int>(Result::TIMED_OUT));
}

TEST(UpdateCheckerTest, AnOffCheckFinishesBeforeCheckReturnsAndASecondCheckDoesNothing) {
    CheckerRig rig;
    rig.checker->update.channel = "";
    rig.check();
    // No step is taken between check() and this line, so the signal must have fired inside the
    // call.
    EXPECT_EQ(rig.results, std::vector<int>{static_cast<int>(Result::OFF)});
    // A negative value means that no watchdog is running.
    EXPECT_LT(rig.checker->watchdog_left_s(), 0.0);
    rig.check();
    EXPECT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.checker->full_page(), "");
}

TEST(UpdateCheckerTest, TheFullBuildPageIsKnownOnlyAfterFullBuildNeeded) {
    CheckerRig rig;
    std::string pack = testing::UpdateKit::pack();
    std::string bytes = testing::UpdateKit::bytes(rig.kit.manifest(9, pack, 5));
    const std::string url = "https://updates.example/update/release/manifest.json";
    rig.transport->answers[url] = {200, bytes};
    // The signature covers exactly the bytes that are served, so both answers must be built from
    // the same string.
    rig.transport->answers[url + ".sig"] = {200, rig.kit.signer.sign_manifest(bytes)};
    // With deferred answers the check is still under way when check() returns, which lets the next
    // expectation look at the page before there is a result.
    rig.transport->deferred = true;
    rig.check();
    EXPECT_EQ(rig.checker->full_page(), "");
    rig.viewport.step(3);
    EXPECT_EQ(rig.results, std::vector<int>{static_cast<int>(Result::FULL_BUILD_NEEDED)});
    EXPECT_EQ(rig.checker->full_page(), "https://updates.example/download");
}

TEST(UpdateHeartbeatTest, BeatsWhileInTheTreeAndRemovesOnlyItsOwnFile) {
    testing::HeadlessViewport viewport(false);
    testing::TempDir dir;
    const std::string folder = dir.file("updates");
    double now = 5000.0;
    auto heartbeat = std::make_unique<UpdateHeartbeat>();
    heartbeat->dir = folder;
    // The folder and the clock have to be set before the node is added, because entering the tree
    // writes the first beat.
    heartbeat->clock = [&] { return now; };
    UpdateHeartbeat* node = viewport.root().add(std::move(heartbeat));
    const std::string path = files::join(folder, UpdateStore::HEARTBEAT_FILE);
    EXPECT_EQ(UpdateStore::read_heartbeat(path)["time"], 5000.0) << "a beat at once";
    auto* timer = dynamic_cast<engine::Timer*>(node->find(UpdateHeartbeat::TIMER_NAME));
    ASSERT_NE(timer, nullptr);
    EXPECT_DOUBLE_EQ(timer->wait_time(), UpdateStore::HEARTBEAT_SECONDS);

    viewport.tree().set_paused(true);
    now = 5002.0;
    // Nine steps of 0.25 seconds make 2.25 seconds, enough for the timer to fire. The time written
    // comes from the node's own clock, hence exactly 5002.
    viewport.step(9, 0.25);
    EXPECT_EQ(UpdateStore::read_heartbeat(path)["time"], 5002.0) << "beats while paused";

    // Another copy took the file over: stopping leaves its beat alone.
    ASSERT_TRUE(files::write_atomic(path, json::print_compact(Json{{"pid", node->pid + 1}, {"time", 1.0}})));
    node->stop();
    EXPECT_TRUE(files::exists(path));
    // Once stopped, the node refuses to beat, so it cannot overwrite the other copy's file.
    EXPECT_FALSE(node->beat());
}

TEST(UpdateHeartbeatTest, LeavingTheTreeDeletesItsOwnBeat) {
    testing::HeadlessViewport viewport(false);
    testing::TempDir dir;
    auto heartbeat = std::make_unique<UpdateHeartbeat>();
    heartbeat->dir = dir.file("updates");
    UpdateHeartbeat* node = viewport.root().add(std::move(heartbeat));
    const std::string path = files::join(dir.file("updates"), UpdateStore::HEARTBEAT_FILE);
    EXPECT_TRUE(files::exists(path));
    // Keeping the returned node alive shows that leaving the tree deletes the file, not the node's
    // destruction.
    auto held = viewport.root().remove_child(node);
    EXPECT_FALSE(files::exists(path));
}

}  // namespace
}  // namespace quennor
