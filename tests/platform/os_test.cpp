#include "platform/os.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(OsTest, UserArgumentsLeaveTheProgramNameOut) {
    const char* argv[] = {"quennor", "--check-data", "--expect", "list.txt"};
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
    os::quit(3);
    EXPECT_TRUE(os::quit_requested());
    EXPECT_EQ(os::exit_status(), 3);
    os::reset_quit();
    EXPECT_FALSE(os::quit_requested());
}

}  // namespace
}  // namespace quennor
