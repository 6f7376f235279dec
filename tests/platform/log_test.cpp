/*
 * Checks the two ways to watch the log: a Capture, which keeps lines by stream, and hooks, which
 * are called with the stream, the line and, for errors raised with a code, the place they came
 * from. Hooks stay registered until removed by their number, and these capture locals by
 * reference, so each test removes its hook before those locals go away.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace quennor {
namespace {

TEST(LogTest, CaptureSeesExactLinesByStream) {
    log::Capture capture;
    log::error("DeckState", "cannot add a null card");
    log::print("Data: 0 error(s), 0 warning(s) in 3 file(s).");
    log::print_error("ERROR   data/x.json: bad");
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"DeckState: cannot add a null card", "ERROR   data/x.json: bad"}));
    EXPECT_EQ(capture.out(), std::vector<std::string>{"Data: 0 error(s), 0 warning(s) in 3 file(s)."});
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(LogTest, HooksSeeLinesFromOtherThreads) {
    log::Capture capture;
    std::vector<std::string> seen;
    // The vector has no lock of its own, so the count below relies on hook calls from the four
    // threads coming one at a time.
    int hook = log::add_hook(
        [&seen](log::Stream, const std::string& line, const log::ErrorSite*) { seen.push_back(line); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                log::print("thread " + std::to_string(t));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    log::remove_hook(hook);
    log::print("after");
    // Four threads with 50 lines each make 200; the capture also has the line printed after the
    // hook was removed.
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(capture.lines().size(), 201u);
}

TEST(LogTest, HooksLearnWhereAnErrorWasRaisedAndOnlyForErrors) {
    log::Capture capture;
    std::vector<std::string> sites;
    int hook = log::add_hook([&sites](log::Stream, const std::string& line, const log::ErrorSite* site) {
        sites.push_back(site == nullptr ? "none: " + line
                                        : std::string(site->code) + "|" + std::string(site->rationale) + "|" +
                                              std::string(site->file) + ":" + std::to_string(site->line));
    });
    // Holds the line number of the error call, so that call must stay directly below.
    int line = __LINE__ + 1;
    log::error("DeckState", "cannot add a null card");
    log::print_error("plain");
    log::remove_hook(hook);
    EXPECT_EQ(sites, (std::vector<std::string>{"DeckState|DeckState: cannot add a null card|tests/platform/log_test.cpp:" +
                                                   std::to_string(line),
                                               "none: plain"}));
}

}  // namespace
}  // namespace quennor
