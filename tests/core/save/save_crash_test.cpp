// A save cut off by a real kill: a child process saving a changing run in a loop is killed at random
// moments, and the save it leaves is always one whole state it wrote.

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

TEST(SaveCrashTest, AKilledWriterLeavesAWholeSaveOfAStateItWrote) {
    testing::UserRoot root;
    (void)testing::packaged_data();
    const std::string path = "user://save/run.json";
    EXPECT_EQ(testing::kill_while_saving(path, 2, 36, 11), "");
    // Whatever the kills left beside it, the save is the file itself.
    for (const auto& name : files::list_files("user://save")) {
        EXPECT_TRUE(name == "run.json" || name == "run.json.tmp") << name;
    }
}

}  // namespace
}  // namespace quennor
