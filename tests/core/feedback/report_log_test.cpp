/*
 * Checks what ReportLog keeps of the program's log for a report. A message is split into lines,
 * which are cleaned, scrubbed of personal paths and names, cut to 300 and held in a list of the
 * last 100. The scrubbing is tested alone through a table, then as part of adding messages, and
 * last through the shared log that register_() connects to the program's own output.
 */
#include "core/feedback/report_log.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/log.h"

namespace quennor {
namespace {

TEST(ReportLogTest, ScrubTable) {
    struct Case {
        const char* home;
        const char* user_dir;
        const char* user;
        std::string in;
        std::string out;
    };
    // The home matches whatever the case or the direction of the slashes, but only as a whole
    // segment: Annette is not Ann and gets the general <name>. A short form is the first six
    // letters without dots or spaces, then a tilde and a digit, so Jo.Smith gives JOSMIT~2. The
    // user folder wins over the home it lies in. A user name is replaced as a whole word in its
    // own case, and one of two letters is left alone. Dots and brackets in a home stand for
    // themselves.
    const Case cases[] = {
        {"C:\\Users\\Ann", "", "", "c:/users/ann/Documents", "<home>/Documents"},
        {"C:\\Users\\Ann", "", "", "C:\\Users\\Annette\\x", "C:\\Users\\<name>\\x"},
        {"C:\\Users\\Annette Smith", "", "", "C:\\Users\\ANNETT~1\\x", "<home>\\x"},
        {"/home/alice", "", "", "/home/bob/game.log", "/home/<name>/game.log"},
        {"/home/alice", "", "", "at /home/alice/x and /HOME//ALICE", "at <home>/x and <home>"},
        {"/home/alice", "/home/alice/.local/share/quennor", "", "/home/alice/.local/share/quennor/profile.json",
         "<user data>/profile.json"},
        {"", "", "ann", "annual ann-2 Ann _ann", "annual <user>-2 Ann _ann"},
        {"", "", "an", "an an", "an an"},
        {"", "", "", "/data/user/0/org.quennor.game/files/x and /data/data/org.quennor.game/files",
         "<user data>/x and <user data>"},
        {"/home/a.b(c)", "", "", "/home/a.b(c)/y /home/aXb(c)", "<home>/y /home/<name>"},
        // A name beyond ASCII ("\xc3\x80" is "À"): its short form keeps the ASCII letters alone.
        {"/home/\xc3\x80lex", "", "", "/home/\xc3\x80lex/x /home/LEX~1/y", "<home>/x <home>/y"},
        {"C:\\Users\\Jo.Smith", "", "", "C:\\Users\\JOSMIT~2\\x", "<home>\\x"},
        // A home of two segments has a short form too.
        {"/srv/alexandra", "", "", "/srv/ALEXAN~1/x", "<home>/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportLog::scrub(c.in, c.home, c.user_dir, c.user), c.out) << c.in;
    }
    // A line of any length is scrubbed whole.
    std::string long_line = std::string(1'000'000, 'x') + " /home/alice/end";
    EXPECT_EQ(ReportLog::scrub(long_line, "/home/alice", "", ""), std::string(1'000'000, 'x') + " <home>/end");
}

TEST(ReportLogTest, AddingSplitsCleansCutsAndKeepsTheLast100) {
    ReportLog capture("/home/alice", "", "alice");
    // Empty lines are dropped, yet the spaces around a kept line stay.
    capture.add_message("first\r\n\r\n\n  second by alice  \n");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first", "  second by <user>  "}));
    capture.add_message("a\nb");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first", "  second by <user>  ", "a", "b"}));
    capture.add_message(std::string(350, 'y'));
    EXPECT_EQ(capture.lines().back().size(), 300u);
    capture.add_message("bad \xff byte");
    EXPECT_EQ(capture.lines().back(), "bad \xef\xbf\xbd byte");
    for (int i = 0; i < 101; ++i) {
        capture.add_message("line " + std::to_string(i));
    }
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "line 1");
    // With an empty message the condition stands in for it.
    capture.add_error("f", "engine/x.cpp", 12, "ERR_X", "");
    capture.add_error("f", "engine/x.cpp", 13, "ERR_X", "went wrong");
    lines = capture.lines();
    EXPECT_EQ(lines[98], "ERROR: ERR_X (engine/x.cpp:12)");
    EXPECT_EQ(lines[99], "ERROR: went wrong (engine/x.cpp:13)");
}

TEST(ReportLogTest, RegisteredCaptureSeesLinesFromAnyThread) {
    // Registering twice must not connect the log twice: the error would then be kept double, and
    // the line before the last would not be the thread's.
    ReportLog::register_();
    ReportLog::register_();
    EXPECT_TRUE(ReportLog::registered());
    log::Capture quiet;
    std::thread other([] { log::print("from another thread"); });
    other.join();
    // The log::error call has to stay on the very next line, or the expected number is wrong.
    int line = __LINE__ + 1;
    log::error("Tester", "a problem");
    auto lines = ReportLog::shared().lines();
    // The shared log may hold lines of earlier tests, so the checks count from its end.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "from another thread");
    // An error line keeps the console's words and tells where it was raised, from the top of the tree.
    EXPECT_EQ(lines.back(), "ERROR: Tester: a problem (tests/core/feedback/report_log_test.cpp:" +
                                std::to_string(line) + ")");
    EXPECT_EQ(quiet.err(), std::vector<std::string>{"Tester: a problem"});
}

}  // namespace
}  // namespace quennor
