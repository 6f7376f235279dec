/*
 * Checks the process-level services: arguments, build tags, clocks, the quit request, opening web
 * addresses and starting programs. Arguments and the quit request are state shared by the whole
 * process, so the tests that set them put them back. Opening an address takes a launcher function,
 * which lets a test record the command without starting a browser.
 */
#include "platform/os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace quennor {
namespace {

TEST(OsTest, UserArgumentsLeaveTheProgramNameOut) {
    const char* argv[] = {"quennor", "--check-data", "--expect", "list.txt"};
    // The first entry is the program's name, so four entries leave three user arguments.
    os::set_user_args(4, argv);
    EXPECT_EQ(os::user_args(), (std::vector<std::string>{"--check-data", "--expect", "list.txt"}));
    os::set_user_args(std::vector<std::string>{});
}

TEST(OsTest, FeatureTagsFollowTheBuildType) {
    EXPECT_TRUE(os::has_feature("linux"));
    EXPECT_FALSE(os::has_feature("editor"));
    bool template_tag = os::has_feature("template");
    bool playtest_tag = os::has_feature("playtest");
    if (os::build_type() == "development") {
        EXPECT_TRUE(os::is_debug_build());
        EXPECT_FALSE(template_tag);
        EXPECT_FALSE(playtest_tag);
    } else if (os::build_type() == "playtest") {
        EXPECT_TRUE(template_tag && playtest_tag);
    } else {
        EXPECT_TRUE(template_tag);
        EXPECT_FALSE(playtest_tag);
    }
}

TEST(OsTest, ClocksAndQuitting) {
    auto before = os::ticks_usec();
    EXPECT_GE(os::ticks_usec(), before);
    EXPECT_GT(os::unix_time(), 1.7e9);
    EXPECT_GT(os::process_id(), 0);
    // Only records the request and the status; the process runs on, and the request must be
    // withdrawn again below.
    os::quit(3);
    EXPECT_TRUE(os::quit_requested());
    EXPECT_EQ(os::exit_status(), 3);
    os::reset_quit();
    EXPECT_FALSE(os::quit_requested());
}

TEST(OsTest, AWebAddressGoesToTheHandlerAsOneArgumentAndNothingElseIsOpened) {
    log::Capture capture;
    std::vector<std::vector<std::string>> started;
    auto launcher = [&](const std::vector<std::string>& arguments) {
        started.push_back(arguments);
        return true;
    };
    // Spaces, quotes and shell signs stay inside the one argument.
    const std::string page = "https://example.org/get it?a=1&b='2';$(id)";
    EXPECT_TRUE(os::open_url(page, launcher));
    EXPECT_TRUE(os::open_url("http://example.org", launcher));
    ASSERT_EQ(started.size(), 2u);
    // The command has exactly two parts, the handler and the untouched address, so nothing splits
    // or expands the address.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", page}));
    EXPECT_TRUE(capture.err().empty());

    // An option, a local file or another scheme never reaches the handler.
    for (const char* address : {"--help", "file:///etc/passwd", "/etc/passwd", "javascript:x", ""}) {
        EXPECT_FALSE(os::open_url(address, launcher)) << address;
    }
    EXPECT_EQ(started.size(), 2u);
    // One error line for each of the five refused addresses.
    EXPECT_EQ(capture.err().size(), 5u);

    // A handler that doesn't start is said so.
    capture.clear();
    EXPECT_FALSE(os::open_url(page, [](const std::vector<std::string>&) { return false; }));
    EXPECT_EQ(capture.err().size(), 1u);
}

TEST(OsTest, StartingAProgramNeedsNoShellAndAMissingProgramIsRefused) {
    // The name is looked up among the installed programs. An unknown name is reported to the
    // caller at once, and an empty command is refused as well.
    EXPECT_TRUE(os::start_process({"true"}));
    EXPECT_FALSE(os::start_process({"quennor-no-such-program-here"}));
    EXPECT_FALSE(os::start_process({}));
}

}  // namespace
}  // namespace quennor
