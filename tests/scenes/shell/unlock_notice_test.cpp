/*
 * Drives UnlockNotice by hand: the tests announce achievements and lore entries, pass time through
 * advance() and read back the current notice, the queue, the opacity, the elapsed time and the
 * slip's rectangle. NoticeRig switches off the notice's own processing and answers its place
 * callback from a spot that a test can swap between two steps. viewport.step() comes before a
 * rectangle is read, so that layout has settled, while advance() is what moves notice time.
 */
#include "scenes/shell/unlock_notice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/lore_data.h"
#include "core/data/lore_database.h"
#include "engine/label.h"
#include "platform/format.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "engine/color_rect.h"
#include "scenes/shell/achievement_seal.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

namespace {

std::shared_ptr<const GameData> content() { return testing::packaged_content(); }

// Durations are in milliseconds, the unit advance() takes, and come from the kit tokens, so the
// sums below still hold when a token is retuned.
double shown_ms() { return kit::number("unlock_notice/shown_ms"); }
double fade_ms() { return kit::number("unlock_notice/fade_ms"); }
double hold_max_ms() { return kit::number("unlock_notice/hold_max_ms"); }

// A notice in a tree without a window that only moves when the test says so.
struct NoticeRig {
    testing::HeadlessViewport viewport;
    UnlockNotice* notice = nullptr;
    // Zero height makes this a line at y 24 across the full width; the slip hangs from it.
    NoticeSpot spot = NoticeSpot::at({0, 24, 1280, 0});

    explicit NoticeRig(bool window = false, int width = 1280, int height = 720) : viewport(window, width, height) {
        notice = viewport.root().make_child<UnlockNotice>();
        // Without this, viewport.step() could add frame time of its own and the exact elapsed_ms()
        // checks would fail.
        notice->set_processing(false);
        notice->setup(content());
        // Reads spot anew on each call, so assigning rig.spot takes effect the next time the
        // notice asks. The lambda holds the rig's address, so a rig has to stay where it was
        // built.
        notice->place = [this] { return spot; };
        viewport.step();
    }
};

// The id must name a packaged achievement, because the record is dereferenced straight away.
const std::string& name_of(const char* id) { return content()->achievements->get_achievement(id)->name; }

// Sets the shared reduced_motion flag for one scope. The destructor puts the earlier value back
// even when an ASSERT leaves the test early, so later tests are not affected.
struct ReducedMotion {
    explicit ReducedMotion(bool on) : _before(AccentMaterial::reduced_motion) { AccentMaterial::reduced_motion = on; }
    ~ReducedMotion() { AccentMaterial::reduced_motion = _before; }
    bool _before;
};

}  // namespace

TEST(UnlockNoticeTest, TextsForAchievementsAndLore) {
    const GameData* data = content().get();
    const LoreData* bell = data->lore->get_entry("lore_the_bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(UnlockNotice::text_for(UnlockNotice::LORE, "lore_the_bell", data),
              "Added to the journal: " + bell->title + ".");
    EXPECT_EQ(UnlockNotice::text_for(UnlockNotice::ACHIEVEMENT, "ach_the_tolling", data), name_of("ach_the_tolling"));
    EXPECT_EQ(UnlockNotice::text_for(UnlockNotice::ACHIEVEMENT, "ach_none", data), "");
    // The kind decides where the id is looked up: a valid achievement id under an unknown kind
    // still gives an empty text.
    EXPECT_EQ(UnlockNotice::text_for("tip", "ach_the_tolling", data), "");
    EXPECT_EQ(UnlockNotice::text_for(UnlockNotice::LORE, "lore_the_bell", nullptr), "");
    const NoticeSpot top = UnlockNotice::top_spot({10, 20, 300, 400});
    // The area's left edge and width are kept, y moves down by the top margin and the height 400
    // becomes 0, which turns the area into a line.
    EXPECT_EQ(top, NoticeSpot::at({10, 20 + PaperPanel::top_margin(), 300, 0}));
    EXPECT_EQ(UnlockNotice::after_hold({1, 2, 3, 4}).kind, NoticeSpot::Kind::AFTER_HOLD);

    // Without setup, or for an unknown id, nothing is queued.
    testing::HeadlessViewport viewport(false);
    auto* bare = viewport.root().make_child<UnlockNotice>();
    bare->announce(UnlockNotice::ACHIEVEMENT, "ach_the_tolling");
    EXPECT_FALSE(bare->current().has_value());
    bare->setup(content());
    bare->announce(UnlockNotice::ACHIEVEMENT, "ach_none");
    EXPECT_FALSE(bare->current().has_value());
    // An empty queue shows that both notices were dropped rather than left waiting for a spot; the
    // one announced before setup() does not come back after it.
    EXPECT_TRUE(bare->queue().empty());
}

TEST(UnlockNoticeTest, NoticesShowInTurnFadeAndPassOverSeveralInALongStep) {
    NoticeRig rig;
    UnlockNotice& notice = *rig.notice;
    notice.announce(UnlockNotice::ACHIEVEMENT, "ach_the_tolling");
    notice.announce(UnlockNotice::LORE, "lore_the_bell");
    ASSERT_TRUE(notice.is_showing());
    EXPECT_EQ(notice.current()->text, name_of("ach_the_tolling"));
    EXPECT_TRUE(notice.seal()->is_visible());
    // The notice on show has left the queue, so only the lore notice is counted.
    EXPECT_EQ(notice.queue().size(), 1u);

    // Lands exactly on the end of the shown time, where the slip is still opaque. Half the fade
    // then gives 0.5, and the other half ends this notice and brings in the next within the same
    // call.
    notice.advance(shown_ms());
    EXPECT_FLOAT_EQ(notice.alpha(), 1.0f);
    notice.advance(fade_ms() / 2.0);
    EXPECT_NEAR(notice.alpha(), 0.5f, 0.001f);
    EXPECT_NEAR(notice.slip()->modulate().a, 0.5f, 0.001f);
    notice.advance(fade_ms() / 2.0);
    ASSERT_TRUE(notice.current().has_value());
    EXPECT_EQ(notice.current()->text, UnlockNotice::text_for(UnlockNotice::LORE, "lore_the_bell", content().get()));
    EXPECT_FALSE(notice.seal()->is_visible()) << "a lore notice has no seal";
    notice.advance(shown_ms() + fade_ms());
    EXPECT_FALSE(notice.is_showing());
    EXPECT_FALSE(notice.slip()->is_visible());

    // One step longer than two notices carries its leftover into the third.
    for (const char* id : {"ach_the_tolling", "ach_the_lamp_keeper", "ach_the_silt_map"}) {
        notice.announce(UnlockNotice::ACHIEVEMENT, id);
    }
    // Each notice takes shown_ms + fade_ms. The first two use up the doubled sum, and the
    // remaining 100 ms count for the third.
    notice.advance(2.0 * (shown_ms() + fade_ms()) + 100.0);
    ASSERT_TRUE(notice.current().has_value());
    EXPECT_EQ(notice.current()->text, name_of("ach_the_silt_map"));
    EXPECT_DOUBLE_EQ(notice.elapsed_ms(), 100.0);

    // Under reduced motion a notice vanishes after its shown time, without a fade.
    ReducedMotion reduced(true);
    // The third notice already stands at 100 ms, so this step takes it to shown_ms + 100, past its
    // end when there is no fade to wait out.
    notice.advance(shown_ms());
    EXPECT_FALSE(notice.is_showing());
}

TEST(UnlockNoticeTest, ALostSpotRestartsTheNoticeAndAfterHoldCountsWaitingOnly) {
    NoticeRig rig;
    UnlockNotice& notice = *rig.notice;
    notice.announce(UnlockNotice::ACHIEVEMENT, "ach_the_tolling");
    notice.advance(1000.0);
    rig.spot = NoticeSpot::none();
    notice.advance(16.0);
    EXPECT_FALSE(notice.is_showing());
    ASSERT_EQ(notice.queue().size(), 1u) << "back at the head of the queue";
    rig.spot = NoticeSpot::at({0, 24, 1280, 0});
    // The step that finds the spot again only puts the notice back up; its 16 ms are not charged,
    // so a full shown and fade time is needed below to end it.
    notice.advance(16.0);
    EXPECT_TRUE(notice.is_showing());
    EXPECT_DOUBLE_EQ(notice.elapsed_ms(), 0.0) << "it starts again from its beginning";
    notice.advance(shown_ms() + fade_ms());
    ASSERT_FALSE(notice.is_showing());

    // Time under an after-hold spot with nothing waiting does not count.
    const engine::Rect2 band{0, 100, 1280, 240};
    rig.spot = UnlockNotice::after_hold(band);
    // 300 frames of 16 ms make 4800 ms of idle time, none of which may be taken from the hold.
    for (int frame = 0; frame < 300; ++frame) {
        notice.advance(16.0);
    }
    EXPECT_DOUBLE_EQ(notice.hold_used_ms(), 0.0);
    notice.advance(hold_max_ms() * 2.0);
    EXPECT_DOUBLE_EQ(notice.hold_used_ms(), 0.0) << "one long idle step spends no hold either";
    notice.announce(UnlockNotice::ACHIEVEMENT, "ach_the_lamp_keeper");
    notice.announce(UnlockNotice::ACHIEVEMENT, "ach_the_silt_map");
    // The two steps add up to exactly hold_max_ms: 100 ms short of it the notices still wait, and
    // on reaching it the first one shows with elapsed time 0, since the hold used the whole step.
    notice.advance(hold_max_ms() - 100.0);
    EXPECT_FALSE(notice.is_showing());
    notice.advance(100.0);
    ASSERT_TRUE(notice.is_showing()) << "the hold is spent";
    EXPECT_DOUBLE_EQ(notice.elapsed_ms(), 0.0);
    // Ends the first notice. The hold is not started again for the second, which shows within this
    // same step.
    notice.advance(shown_ms() + fade_ms());
    EXPECT_TRUE(notice.is_showing()) << "later notices of the run show at once";
    EXPECT_EQ(notice.current()->text, name_of("ach_the_silt_map"));
    // A band centres the slip in it; the slip may be as wide as the band.
    rig.viewport.step();
    const engine::Rect2 slip = notice.slip()->rect();
    EXPECT_NEAR(slip.center().y, band.center().y, 1.0f);
    EXPECT_NEAR(slip.center().x, band.center().x, 1.0f);
}

TEST(UnlockNoticeTest, ALineSpotHangsTheSlipAtMostMaxWidthWide) {
    NoticeRig rig;
    UnlockNotice& notice = *rig.notice;
    const float margin = PaperPanel::top_margin();
    const auto max_width = static_cast<float>(kit::number("unlock_notice/max_width"));
    // The line runs from x 100 to 500, so the slip is centred on 300 and keeps a margin free at
    // both ends. Here the line limits the width; on the 1280 line below, max_width does.
    rig.spot = NoticeSpot::at({100, 50, 400, 0});
    notice.announce(UnlockNotice::LORE, "lore_the_lantern_ring");
    rig.viewport.step();
    engine::Rect2 slip = notice.slip()->rect();
    EXPECT_FLOAT_EQ(slip.position.y, 50.0f);
    EXPECT_LE(slip.size.x, 400.0f - 2.0f * margin + 0.5f);
    EXPECT_NEAR(slip.center().x, 300.0f, 1.0f);

    rig.spot = NoticeSpot::at({0, 50, 1280, 0});
    // The changed spot is picked up in advance(), and the step after it lays the slip out again.
    notice.advance(16.0);
    rig.viewport.step();
    slip = notice.slip()->rect();
    EXPECT_LE(slip.size.x, max_width + 0.5f);
    EXPECT_NEAR(slip.center().x, 640.0f, 1.0f);
    EXPECT_GE(notice.label()->line_count(), 1);
}

TEST(UnlockNoticeTest, ANoticeLooksLikeTheGoldens) {
    testing::check_screen_goldens("unlock_notice", [](testing::HeadlessViewport& viewport) {
        viewport.root().add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        auto* notice = viewport.root().make_child<UnlockNotice>();
        // With processing off and no advance() call, the picture shows the notice at its very
        // beginning.
        notice->set_processing(false);
        notice->setup(content());
        viewport.step();
        notice->announce(UnlockNotice::ACHIEVEMENT, "ach_the_tolling");
    });
}

}  // namespace quennor
