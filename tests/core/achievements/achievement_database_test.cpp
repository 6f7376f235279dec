#include "core/achievements/achievement_database.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

TEST(AchievementLoreIdsTest, CollectsLoreIdsOnceInFirstSeenOrderAndSkipsOddShapes) {
    testing::TempDir dir;
    dir.write("a.json", R"({"achievements": [
        {"id": "x", "unlocks": {"lore": ["mere_map", "bell", 3]}},
        {"id": "y", "unlocks": {"cards": ["c"]}},
        "not an object",
        {"id": "z", "unlocks": {"lore": ["bell", "keeper"]}}]})");
    dir.write("b.json", R"({"achievements": {"not": "an array"}})");
    dir.write("c.json", R"([{"unlocks": {"lore": ["never"]}}])");
    dir.write("d.json", "{ broken");
    dir.write("e.json", R"({"achievements": [{"unlocks": {"lore": "not a list"}}, {"unlocks": {"lore": ["ferry"]}}]})");
    EXPECT_EQ(AchievementDatabase::lore_ids_in_directory(dir.path().string()),
              (std::vector<std::string>{"mere_map", "bell", "keeper", "ferry"}));
    EXPECT_TRUE(AchievementDatabase::lore_ids_in_directory(dir.file("missing")).empty());
}

}  // namespace
}  // namespace quennor
