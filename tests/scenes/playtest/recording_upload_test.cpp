// Finished recordings leave the outbox through the recording sender and the report transport, over HTTPS to
// a loopback relay that trusts a throw-away CA: posted as compact JSON, deleted once sent or refused.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/feedback/report_queue.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/recording_store.h"
#include "core/playtest/run_recording.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/feedback/report_http_transport.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/shell/main_scene.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/https_relay.h"
#include "tests/support/recorded_runs.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Answer = testing::HttpsRelay::Answer;

// Wires a recording store to a sender that posts to a relay on this machine. Each test queues a
// recording, drains the outbox, then looks at the relay's requests or the log and at the files
// left on disk.
class RecordingUploadTest : public ::testing::Test {
protected:
    // Consent is put into the settings before the store receives them. The transport gets the
    // relay's CA file, without which the HTTPS certificate could not be verified.
    RecordingUploadTest() {
        Settings settings;
        RecordingConsent::agree(settings);
        store.use_settings(settings);
        store.data = testing::packaged_content();
        sender = viewport.root().add(std::make_unique<ReportSender>("RecordingSender"));
        sender->refused_line = MainScene::RECORDING_REFUSED_LINE;
        sender->setup(relay.url("/recording"), std::make_shared<ReportHttpTransport>(sender, relay.ca_file()),
                      store.queue());
    }
    // A finished recording of a short story run, queued in the outbox.
    Json queued_recording(std::int64_t seed) {
        testing::RecordedRun run;
        run.runner = testing::new_story_run(seed);
        auto recorder = store.start(RecordingStore::header_for(*run.runner, store.settings(), "linux", nullptr));
        // The recorder is attached before the first move, so that the play below is recorded.
        // EXPECT is used because ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(recorder && recorder->attach(*run.runner));
        EXPECT_TRUE(testing::play(run, 3, seed));
        Json finished = recorder->finish();
        EXPECT_FALSE(store.queue_finished(finished).empty());
        return finished;
    }
    // Runs the queue until the sender is idle, and returns false if it is still busy after 2000
    // rounds. Each round sleeps 5 ms, about 10 seconds in all, because the network answers in real
    // time while viewport steps pass almost at once.
    bool drained() {
        sender->drain_queue();
        for (int i = 0; i < 2000 && sender->is_draining(); ++i) {
            viewport.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !sender->is_draining();
    }
    std::size_t waiting() const { return files::list_files(dir.file("recordings/outbox")).size(); }

    testing::TempDir dir;
    testing::HeadlessViewport viewport{false};
    testing::HttpsRelay relay;
    // Declared after dir, whose path it needs; members are built in the order they are declared.
    RecordingStore store{dir.file("recordings"), std::nullopt, GameVersion::BuildType::PLAYTEST};
    // Owned by the viewport's root.
    ReportSender* sender = nullptr;
};

TEST_F(RecordingUploadTest, AQueuedRecordingIsPostedCompactAndSent) {
    const Json finished = queued_recording(3);
    ASSERT_EQ(waiting(), 1u);
    ASSERT_TRUE(drained());
    const auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request_line, "POST /recording HTTP/1.1");
    // Keys are sorted and spaces left out, so the body can be compared byte for byte.
    EXPECT_EQ(requests[0].body, json::print_sorted_compact(finished));
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(RecordingUploadTest, ARefusedRecordingPrintsTheRefusedLineAndIsDropped) {
    (void)queued_recording(4);
    Answer refused;
    refused.code = 400;
    relay.answer_with({refused});
    // Started after queueing, so that the captured output holds just what draining prints.
    log::Capture capture;
    ASSERT_TRUE(drained());
    EXPECT_EQ(capture.out(), (std::vector<std::string>{"playtest: a recording was refused (400)"}));
    // A refused recording leaves the outbox as a sent one does, so it isn't posted again.
    EXPECT_EQ(waiting(), 0u);
}

}  // namespace
}  // namespace quennor
