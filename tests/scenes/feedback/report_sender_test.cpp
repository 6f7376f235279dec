/*
 * Sends reports to a loopback HTTPS relay and checks three things: the outcome handed to the
 * callback, the files left in the queue folder and the requests the relay recorded. The fixture
 * puts a real sender, transport and queue into a headless viewport, with the queue in a temporary
 * folder. Sending is asynchronous, so tests script the relay's answers first, start the send and
 * then step frames until the callback or the drain is done.
 */
#include "scenes/feedback/report_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/feedback/report_input.h"
#include "core/feedback/report_queue.h"
#include "core/feedback/report_transport.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/feedback/report_http_transport.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/https_relay.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Outcome = ReportSend::Outcome;
using Answer = testing::HttpsRelay::Answer;

// The defaults describe a small plain answer, so a case names only what differs from it.
Answer answer(int code, std::size_t body_bytes = 2, std::string location = "", bool hang_up = false) {
    Answer a;
    a.code = code;
    a.body_bytes = body_bytes;
    a.location = std::move(location);
    a.hang_up = hang_up;
    return a;
}

// The number is padded to 32 hex digits, so item(1) has an id of thirty-one zeros and a 1, and the
// 33rd byte holds the terminator. Different numbers give different ids, which keeps the reports of
// one test apart.
Json item(int n) {
    char id[33];
    std::snprintf(id, sizeof(id), "%032x", n);
    return Json{{"id", id}, {"created", ReportInput::now_utc()}, {"n", n}};
}

class ReportSenderTest : public ::testing::Test {
protected:
    // The viewport owns the returned node. Calling this twice gives two senders with separate
    // queue objects over the same folder, so queued() counts what all of them kept.
    ReportSender* sender(const std::string& url, const std::string& trust_store) {
        auto* node = viewport.root().add(std::make_unique<ReportSender>());
        node->setup(url, std::make_shared<ReportHttpTransport>(node, trust_store),
                    std::make_shared<ReportQueue>(dir.file("reports")));
        return node;
    }
    // Steps frames in real time until `done` holds (the relay answers from its own thread).
    template <typename Done>
    bool wait_for(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            viewport.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the loop, so that a change made by the very last step still
        // counts.
        return done();
    }
    Outcome send(ReportSender* node, Json fresh) {
        std::optional<Outcome> outcome;
        node->send_now(std::move(fresh), [&](Outcome o) { outcome = o; });
        EXPECT_TRUE(wait_for([&] { return outcome.has_value(); }));
        // A timeout also comes back as LOST, and it is the expectation above that tells it apart
        // from a report that was really lost.
        return outcome.value_or(Outcome::LOST);
    }
    std::size_t queued() const { return files::list_files(dir.file("reports")).size(); }

    testing::HeadlessViewport viewport{false};
    testing::HttpsRelay relay;
    testing::TempDir dir;
};

TEST_F(ReportSenderTest, StatusesOverHttpsGiveTheirOutcomes) {
    ReportSender* node = sender(relay.url(), relay.ca_file());
    struct Case {
        Answer answer;
        Outcome outcome;
    };
    // A 4xx answer here is final and the report is dropped, while a server error, a missing
    // answer, a redirect or an oversized body leaves it in the queue for later.
    const Case cases[] = {
        {answer(200), Outcome::SENT},
        {answer(400), Outcome::REFUSED},
        {answer(413), Outcome::REFUSED},
        {answer(422), Outcome::REFUSED},
        {answer(500), Outcome::KEPT},
        {answer(503), Outcome::KEPT},
        {answer(200, 2, "", true), Outcome::KEPT},                   // no answer
        {answer(301, 0, "https://localhost:1/elsewhere"), Outcome::KEPT},  // not followed
        {answer(200, 70'000), Outcome::KEPT},                        // over the answer limit
    };
    int n = 0;
    for (const Case& c : cases) {
        relay.answer_with({c.answer});
        EXPECT_EQ(send(node, item(n++)), c.outcome) << c.answer.code << " " << c.answer.body_bytes;
    }
    auto requests = relay.requests();
    // Nine cases give nine requests, so no kept report was posted again by a later send either.
    // This is an ASSERT because requests[0] is read below.
    ASSERT_EQ(requests.size(), std::size(cases));  // the redirect reached nothing else
    // The five are the 500, the 503, the hang-up, the redirect and the oversized answer; sent and
    // refused reports leave no file.
    EXPECT_EQ(queued(), 5u);
    // Exactly the two headers besides Host and Content-Length, and the report as posted.
    const auto& first = requests[0];
    EXPECT_EQ(first.request_line, "POST /report HTTP/1.1");
    std::vector<std::string> names;
    for (const auto& header : first.headers) {
        names.push_back(header.substr(0, header.find(':')));
    }
    // Sorted because the check is about which headers are present, not their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Length", "Content-Type", "Host", "User-Agent"}));
    EXPECT_NE(std::find(first.headers.begin(), first.headers.end(), "Content-Type: application/json"),
              first.headers.end());
    EXPECT_NE(std::find(first.headers.begin(), first.headers.end(), "User-Agent: Quennor-report"), first.headers.end());
    EXPECT_EQ(Json::parse(first.body)["n"], 0);
}

TEST_F(ReportSenderTest, AWrongCaAWrongHostOrPlainHttpReachNothing) {
    // Both addresses lead to the relay's own port, so each case fails on the scheme, the host name
    // or the CA and not because nobody is listening.
    std::string plain = "http://localhost:" + std::to_string(relay.port()) + "/report";
    std::string by_address = "https://127.0.0.1:" + std::to_string(relay.port()) + "/report";
    const std::pair<std::string, std::string> cases[] = {
        {relay.url(), relay.other_ca_file()},
        {by_address, relay.ca_file()},
        {plain, relay.ca_file()},
    };
    int n = 0;
    for (const auto& [url, store] : cases) {
        EXPECT_EQ(send(sender(url, store), item(n++)), Outcome::KEPT) << url;
    }
    EXPECT_TRUE(relay.requests().empty());
    EXPECT_EQ(queued(), 3u);
}

TEST_F(ReportSenderTest, AnUnwritableFolderLosesTheReport) {
    ReportSender* node = sender(relay.url(), relay.ca_file());
    // The 503 matters: it makes the sender try to keep the report, and only then does the failing
    // make_dirs turn KEPT into LOST.
    relay.answer_with({answer(503)});
    FileOperations failing;
    failing.make_dirs = [](const FileOperations::Path&) { return false; };
    testing::FileOperationsOverride broken(failing);
    EXPECT_EQ(send(node, item(1)), Outcome::LOST);
}

TEST_F(ReportSenderTest, OneDrainAtATimeAndTheRefusedLine) {
    auto q = std::make_shared<ReportQueue>(dir.file("reports"));
    // Filled through a queue object of its own, so the sender has to find these reports in the
    // folder.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(q->enqueue(item(i)).empty());
    }
    ReportSender* node = sender(relay.url(), relay.ca_file());
    node->refused_line = "playtest: a recording was refused (%d)";
    // One answer for each queued report. The refusal comes first to show that it removes its
    // report and does not stop the other two from being sent.
    relay.answer_with({answer(413), answer(200), answer(200)});
    log::Capture lines;
    node->drain_queue();
    EXPECT_TRUE(node->is_draining());
    // Called again before any frame has been stepped, while the first drain is still running, so
    // it must not start a second one; drains() stays at 1.
    node->drain_queue();
    EXPECT_EQ(node->drains(), 1);
    EXPECT_TRUE(wait_for([&] { return !node->is_draining(); }));
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(relay.requests().size(), 3u);
    // The status code takes the place of %d in refused_line, and the two accepted reports log
    // nothing.
    EXPECT_EQ(lines.out(), std::vector<std::string>{"playtest: a recording was refused (413)"});
}

TEST(ReportSenderStaticsTest, DrainsAtStartOnlyWithAnAddressAndNotInCheckMode) {
    EXPECT_TRUE(ReportSender::drains_at_start({}, "https://relay/report"));
    EXPECT_FALSE(ReportSender::drains_at_start({"--check-data"}, "https://relay/report"));
    EXPECT_FALSE(ReportSender::drains_at_start({}, ""));
}

}  // namespace
}  // namespace quennor
