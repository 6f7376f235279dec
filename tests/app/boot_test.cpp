#include "app/boot.h"

#include <gtest/gtest.h>

#include "engine/scene_tree.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/update/update_checker.h"
#include "platform/files.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

TEST(BootTest, CheckModeTurnsEveryFeatureOffButTheBaseBuildAndKeyAreStored) {
    auto normal = Boot::update_features({});
    auto check = Boot::update_features({"--check-data"});
    EXPECT_EQ(normal("linux"), os::has_feature("linux"));
    EXPECT_FALSE(check("linux"));

    metadata::set(UpdateStore::TRIAL_META, std::string("user://updates"));
    metadata::set(UpdateStore::SECOND_COPY_META, true);
    metadata::remove(UpdateStore::BASE_BUILD_META);
    // Even a build that would update goes no further than storing the two facts here: packs come later.
    EXPECT_EQ(Boot::apply_update([](std::string_view tag) { return tag == "template"; }), "");
    EXPECT_EQ(metadata::get_int(UpdateStore::BASE_BUILD_META), UpdateStore::read_base_build(Boot::VERSION_PATH));
    EXPECT_TRUE(metadata::get_string(UpdateStore::PUBLIC_KEY_META).has_value());
    EXPECT_FALSE(metadata::has(UpdateStore::TRIAL_META));
    EXPECT_FALSE(metadata::has(UpdateStore::SECOND_COPY_META));
}

TEST(BootTest, UpdatesApplyOnlyToBuildsMadeAsPlaytestOrReleaseAndNeverOnIos) {
    struct Case {
        std::vector<std::string_view> tags;
        bool applies;
    };
    const std::vector<Case> cases = {
        {{"linux"}, false},
        {{"linux", "template"}, true},
        {{"linux", "template", "playtest"}, true},
        {{"ios", "template"}, false},
        {{"template", "editor"}, false},
    };
    for (const auto& c : cases) {
        auto query = [&](std::string_view tag) { return std::find(c.tags.begin(), c.tags.end(), tag) != c.tags.end(); };
        EXPECT_EQ(UpdateStore::applies(query), c.applies) << c.tags.size();
    }
    EXPECT_EQ(UpdateStore::applies([](std::string_view tag) { return os::has_feature(tag); }),
              os::build_type() != "development");
}

TEST(BootTest, TheRootChildrenAreMadeOnceAndOneBeingFreedIsReplaced) {
    testing::HeadlessViewport viewport(false);
    auto dev = [](std::string_view) { return false; };
    auto exported = [](std::string_view tag) { return tag == "template" || tag == "linux"; };
    EXPECT_EQ(Boot::ensure_heartbeat(viewport.tree(), dev), nullptr);
    UpdateHeartbeat* heartbeat = Boot::ensure_heartbeat(viewport.tree(), exported, "user://updates");
    ASSERT_NE(heartbeat, nullptr);
    EXPECT_EQ(heartbeat->name(), Boot::HEARTBEAT_NAME);
    EXPECT_EQ(heartbeat->dir, "user://updates");
    EXPECT_EQ(Boot::ensure_heartbeat(viewport.tree(), exported), heartbeat);

    AudioPlayer* audio = Boot::ensure_audio(viewport.tree());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->name(), Boot::AUDIO_NAME);
    EXPECT_EQ(AudioPlayer::shared(), audio);
    EXPECT_EQ(Boot::ensure_audio(viewport.tree()), audio);
    audio->free_later();
    AudioPlayer* fresh = Boot::ensure_audio(viewport.tree());
    EXPECT_NE(fresh, audio);
    EXPECT_EQ(AudioPlayer::shared(), fresh);
    viewport.step();
    EXPECT_EQ(viewport.root().find(Boot::AUDIO_NAME), fresh);
}

TEST(BootTest, TheStartRunsOneDeferredStepLaterAndChangesToTheMainScene) {
    testing::UserRoot user;
    // No process runs under the largest process id, so the writer of this temporary file is gone.
    const std::string stale = files::temp_name("profile.json", 2147483646, 1);
    user.dir().write(stale, "{\"ver");
    testing::HeadlessViewport viewport(false);
    bool made = false;
    viewport.tree().change_scene(std::make_unique<Boot>([&] {
        made = true;
        return std::make_unique<engine::Node>("Main");
    }));
    viewport.step();
    EXPECT_TRUE(made);
    viewport.step();
    ASSERT_NE(viewport.tree().current_scene(), nullptr);
    EXPECT_EQ(viewport.tree().current_scene()->name(), "Main");
    EXPECT_NE(viewport.root().find(Boot::AUDIO_NAME), nullptr);
    EXPECT_FALSE(files::exists(files::user(stale)));
}

}  // namespace
}  // namespace quennor
