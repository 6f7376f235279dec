/*
 * Checks how achievement progress is read back from a saved document and written out again.
 * Malformed input falls back field by field instead of failing, and saved output shares nothing
 * with the live object.
 */
#include "core/achievements/achievement_progress.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quennor {
namespace {

TEST(AchievementProgressTest, RestoredKeepsKnownIdsAndExactlyTrue) {
    const Json saved = Json::parse(R"({"from_start": true,
        "progress": {"walker": 3, "gone": [1], "reader": {"seen": ["a"]}, "flag": true}})");
    // The id list filters the document: "gone" is not in it and is dropped, while the number,
    // object and bool values of the listed ids come back unchanged.
    auto progress = AchievementProgress::restored(saved, {"walker", "reader", "flag"});
    EXPECT_TRUE(progress.from_start);
    EXPECT_EQ(
        progress.to_save(),
        Json::parse(R"({"from_start": true, "progress": {"walker": 3, "reader": {"seen": ["a"]}, "flag": true}})"));

    struct Case {
        const char* document;
        bool from_start;
        std::size_t entries;
    };
    // Only the JSON literal true sets from_start, so 1 and "true" read as false. A progress value
    // that is not an object, or a root that is an array, gives no entries.
    for (const Case& c :
         {Case{R"({"progress": {"walker": 1}})", false, 1}, Case{R"({"from_start": 1, "progress": []})", false, 0},
          Case{R"({"from_start": "true", "progress": 5})", false, 0}, Case{"[]", false, 0}, Case{R"({"from_start": true})", true, 0}}) {
        auto read = AchievementProgress::restored(Json::parse(c.document), {"walker"});
        EXPECT_EQ(read.from_start, c.from_start) << c.document;
        EXPECT_EQ(read.progress.size(), c.entries) << c.document;
    }
}

TEST(AchievementProgressTest, SavedProgressIsACopy) {
    AchievementProgress progress;
    EXPECT_EQ(progress.to_save(), Json::parse(R"({"from_start": false, "progress": {}})"));
    progress.progress["walker"] = Json::array({1});
    Json saved = progress.to_save();
    saved["progress"]["walker"].push_back(2);
    EXPECT_EQ(progress.progress["walker"].size(), 1U);
}

}  // namespace
}  // namespace quennor
