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
    // Whatever the kills left beside it are temporary files of dead writers, which the next start removes.
    for (const auto& name : files::list_files("user://save")) {
        EXPECT_TRUE(name == "run.json" || files::temp_writer(name)) << name;
    }
    (void)files::remove_stale_temps("user://");
    EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
}

}  // namespace
}  // namespace quennor
