/*
 * Checks where the feedback button stands on different screens. The rules are tried in order: a
 * playing cutscene puts it under the skip button, a page with a known or registered anchor puts it
 * next to that control, and anything else leaves it in the top-right corner. Expected places are
 * worked out from the anchors' current rectangles, so each screen is stepped through some frames
 * first to be laid out. The second test asks the same of the start screen and a page opened within
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data/cutscene_data.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/journal_screen.h"
#include "scenes/shell/licences_screen.h"
#include "scenes/shell/screen_hooks.h"
#include "scenes/start/start_screen.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

using engine::Rect2;
using engine::Vec2;

// A screen that offers its cutscene player through the screen hooks.
class PlayingScreen : public engine::Control, public ScreenHooks {
public:
    PlayingScreen() : engine::Control("PlayingScreen") {
        set_theme(UiTheme::build());
        // The same size as the canvas passed to spot_for, so global rectangles and expected places
        // share one coordinate space.
        set_rect({0, 0, 1280, 720});
        player = make_child<CutscenePlayer>();
        player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    [[nodiscard]] CutscenePlayer* cutscene_player() const override { return player; }
    CutscenePlayer* player;
};

// A screen type of a test's own with a foot anchor registered for it.
class FootScreen : public PlayingScreen {
public:
    FootScreen() {
        foot = make_child<engine::Control>("Foot");
        foot->set_rect({1000, 600, 200, 60});
    }
    engine::Control* foot;
};

CutsceneData one_panel() {
    CutsceneData cutscene;
    cutscene.id = "c";
    cutscene.title = "A test";
    CutscenePanelData panel;
    // Long enough that the cutscene is still playing after the few frames a test steps.
    panel.duration = 30.0;
    panel.lines = {{"A line.", ""}};
    cutscene.panels = {panel};
    return cutscene;
}

TEST(FeedbackOverlayPlacementTest, RulesInOrder) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(false);
    const Vec2 canvas{1280, 720};
    float margin = PaperPanel::top_margin();
    float gap = kit::top_level("touch/min_gap");
    // With no screen given, the corner rule applies; this call also supplies the button's size for
    // the sums below.
    Rect2 button = FeedbackOverlay::button_rect(nullptr, canvas);
    Vec2 side = button.size;
    ASSERT_GT(side.x, 0.0f);
    const Vec2 corner{canvas.x - margin - side.x, margin};
    EXPECT_EQ(button.position, corner) << "no screen";

    // The expected place left of an anchor: one gap away and centred on it vertically. The
    // rectangle is read at the call, so the anchor must be laid out by then.
    auto beside = [&](const engine::Control& anchor) {
        Rect2 r = anchor.global_rect();
        return Vec2{r.position.x - gap - side.x, r.center().y - side.y / 2};
    };
    // The expected place below the skip button: one gap down, with the right edges in line.
    auto under_skip = [&](const CutscenePlayer& player) {
        Rect2 skip = player.skip_button->global_rect();
        return Vec2{skip.end().x - side.x, skip.end().y + gap};
    };
    // Passed to the players by pointer, so it is kept alive for the whole test.
    CutsceneData cutscene = one_panel();

    auto* plain = viewport.root().make_child<engine::Control>("Plain");
    EXPECT_EQ(FeedbackOverlay::spot_for(plain, canvas), corner) << "a screen with no rule";

    auto* playing = viewport.root().make_child<PlayingScreen>();
    // Having a player is not enough: until it plays, the screen is treated like one without a
    // rule.
    EXPECT_EQ(FeedbackOverlay::spot_for(playing, canvas), corner) << "a player that is not playing";
    playing->player->play(&cutscene, {});
    viewport.step(2);
    ASSERT_TRUE(playing->player->is_playing());
    EXPECT_EQ(FeedbackOverlay::spot_for(playing, canvas), under_skip(*playing->player)) << "hook player";
    // The player can also be the screen itself, without a parent that offers it through the hook.
    EXPECT_EQ(FeedbackOverlay::spot_for(playing->player, canvas), under_skip(*playing->player)) << "the player";

    auto* how_to = viewport.root().make_child<HowToPlayScreen>();
    how_to->set_theme(UiTheme::build());
    how_to->show();
    viewport.step(2);
    ASSERT_NE(how_to->back_button, nullptr);
    EXPECT_EQ(FeedbackOverlay::spot_for(how_to, canvas), beside(*how_to->back_button)) << "how-to-play page";

    auto* journal = viewport.root().make_child<JournalScreen>();
    journal->set_theme(UiTheme::build());
    journal->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    viewport.step(2);
    ASSERT_NE(journal->tabs(), nullptr);
    EXPECT_EQ(FeedbackOverlay::spot_for(journal, canvas), beside(*journal->tabs())) << "journal";

    auto* foot_screen = viewport.root().make_child<FootScreen>();
    // The registration is static and tied to the exact type, not to this screen object. The
    // callback captures nothing and gets the screen as an argument, so it stays valid after the
    // test; the cast relies on being called for a FootScreen.
    FeedbackOverlay::register_anchor(typeid(FootScreen), FeedbackOverlay::AnchorSide::ABOVE,
                                     [](const engine::Node& screen) -> const engine::Control* {
                                         return static_cast<const FootScreen&>(screen).foot;
                                     });
    viewport.step();
    Rect2 foot = foot_screen->foot->global_rect();
    // An anchor at the foot puts the button above it with the right edges in line. With a gap of 8
    // and a side of 44, a foot at (1000, 600) that is 200 wide gives (1156, 548).
    EXPECT_EQ(FeedbackOverlay::spot_for(foot_screen, canvas),
              (Vec2{foot.end().x - side.x, foot.position.y - gap - side.y}))
        << "a registered foot anchor";
    // The foot is still there and still registered, so the changed place shows that the cutscene
    // rule is asked first.
    foot_screen->player->play(&cutscene, {});
    viewport.step(2);
    EXPECT_EQ(FeedbackOverlay::spot_for(foot_screen, canvas), under_skip(*foot_screen->player))
        << "a playing cutscene wins";
}

TEST(FeedbackOverlayPlacementTest, StartScreenPages) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(false);
    const Vec2 canvas{1280, 720};
    auto* screen = viewport.root().add(std::make_unique<StartScreen>(GameVersion::BuildType::DEVELOPMENT));
    screen->set_settings_path("user://settings.json");
    screen->setup(testing::packaged_content());
    viewport.step(2);
    Rect2 corner = FeedbackOverlay::button_rect(nullptr, canvas);
    EXPECT_EQ(FeedbackOverlay::button_rect(screen, canvas), corner) << "the title itself";
    // The licences page opens inside the start screen, and spot_for is still given the start
    // screen, so the rule has to look for the open page within it.
    screen->open_licences();
    viewport.step(3);
    ASSERT_TRUE(screen->licences_screen->is_visible());
    Rect2 close = screen->licences_screen->close_button->global_rect();
    float gap = kit::top_level("touch/min_gap");
    // Left of the page's close button by the gap and centred on it, as beside() works it out in
    // the test above.
    EXPECT_EQ(FeedbackOverlay::spot_for(screen, canvas),
              (Vec2{close.position.x - gap - corner.size.x, close.center().y - corner.size.y / 2}));
}

}  // namespace
}  // namespace quennor
