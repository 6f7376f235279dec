// The map as a player first sees it, at two seeds and two window sizes: the baked ink and graphite, the
// terrain, the ruler and the tickets. QUENNOR_UPDATE_GOLDEN=1 rewrites the pictures.

#include <gtest/gtest.h>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/story/story_runner.h"
#include "engine/image.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/expedition/expedition_screens.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_sizes.h"

namespace quennor {

TEST(MapScreenGoldenTest, TheSheetAtTwoSeedsAndTwoSizes) {
    struct Size {
        int width;
        int height;
        const char* suffix;
    };
    // Two seeds by two sizes make four pictures. The smaller size has no suffix, so seed 5 gives
    // map_seed5 and map_seed5_2560x1440.
    for (std::int64_t seed : {5, 23}) {
        for (Size size : {Size{1280, 720, ""}, Size{2560, 1440, "_2560x1440"}}) {
            std::string name = format("map_seed%d%s", static_cast<int>(seed), size.suffix);
            SCOPED_TRACE(name);
            // Opened before the viewport and the screen exist, so that errors logged while they
            // are built are collected too and reach the loop at the end.
            log::Capture capture;
            testing::TempDir dir;
            testing::HeadlessViewport viewport(true, size.width, size.height);
            ASSERT_TRUE(viewport.has_window());
            const GameData& data = testing::packaged_data();
            const ExpeditionData& expedition = *data.expeditions->get_all().front();
            auto start = testing::everything_unlocked(data, expedition);
            auto regions = ExpeditionContent::regions_of(data, {testing::first_story().id});
            std::shared_ptr<StoryRunner> runner(
                StoryRunner::new_expedition(expedition, data, seed, start.unlocked, start.card_pool, regions));
            ASSERT_NE(runner, nullptr);
            auto* screen = viewport.root().add(std::make_unique<MapScreen>());
            // Set before setup(), which already writes a save; this keeps it in the temporary
            // folder.
            screen->save_path = dir.file("expedition.json");
            // A shared_ptr built on an empty owner points at the packaged data without owning it,
            // so dropping the screen never deletes that data.
            screen->setup({std::shared_ptr<void>(), &data}, runner);
            viewport.step(4);
            engine::Image picture = viewport.capture();
            // A mismatch doesn't end the test: the text checks below and the remaining sizes and
            // seeds still run.
            EXPECT_TRUE(testing::matches_golden(
                picture, testing::source_root() + "/tests/scenes/golden/" + name + ".png", {4, 200}));
            testing::check_text_floor(viewport.tree(), ThemeTokens::shared()->text_floor());
            testing::check_drawn_text_contrast(viewport.tree(), picture);
            // Each captured error line is a failure of its own, so a picture that matches still
            // fails if drawing it logged an error.
            for (const std::string& line : capture.err()) {
                ADD_FAILURE() << line;
            }
        }
    }
}

}  // namespace quennor
