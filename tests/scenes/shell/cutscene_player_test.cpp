/*
 * Drives the cutscene player frame by frame in a headless viewport and reads back its pose, index,
 * focus and signals. Small cutscenes are built in memory; PlayerRig puts a player on a themed page
 * of fixed size, records its signals and turns seconds into frames. A test passes play() a pointer
 * to a cutscene it keeps alive, lets frames pass, then taps, clicks or presses keys: a tap during
 * a motion completes it, a tap at rest goes on. The golden tests use player_filling, whose page
 * follows the viewport. ReducedMotion changes a shared flag, so it stands before the player in a
 * test.
 */
#include "scenes/shell/cutscene_player.h"

#include "engine/button.h"
#include "engine/key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/cutscene_data.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/profile/player_profile.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "platform/files.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/card_art.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

using Motion = CutscenePanelData::Motion;

// The second string of a line is the event it depends on. The default line leaves it empty, so it
// shows whatever events play() is given.
CutscenePanelData panel(Motion motion, double duration, std::vector<CutsceneLineData> lines = {{"A line.", ""}}) {
    CutscenePanelData made;
    made.motion = motion;
    made.duration = duration;
    made.lines = std::move(lines);
    return made;
}

// The player hands back the very pointer it was given, so the result has to be stored in a
// variable that outlives the playing; a temporary would not do. The fixed id is what the profile
// checks look up later.
CutsceneData cutscene_of(std::vector<CutscenePanelData> panels) {
    CutsceneData cutscene;
    cutscene.id = "test_cutscene";
    cutscene.title = "A test";
    cutscene.panels = std::move(panels);
    return cutscene;
}

// A player covering a tree without a window, counting its signals.
struct PlayerRig {
    testing::HeadlessViewport viewport{false};
    CutscenePlayer* player = nullptr;
    std::vector<int> shown;
    int finished = 0;

    // The signal handlers capture this, so a rig must stay where it was built: a copy would leave
    // the signals counting into the first one. They are connected before any play(), because
    // play() can emit both signals before a frame has passed.
    PlayerRig() {
        auto* page = viewport.root().make_child<engine::Control>("Page");
        page->set_theme(UiTheme::build());
        page->set_rect({0, 0, 1280, 720});
        player = page->make_child<CutscenePlayer>();
        player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        player->panel_shown.connect([this](int index) { shown.push_back(index); });
        player->finished.connect([this] { ++finished; });
        viewport.step();
    }
    // Time is counted in frames, 60 to the second, and adding 0.5 rounds to the nearest whole
    // frame: 0.1 s gives 6.5, cut to 6 steps, and 0.75 s gives 45.5, cut to 45.
    void seconds(double s) { viewport.step(static_cast<int>(s * 60.0 + 0.5)); }
    [[nodiscard]] float art_alpha() const { return player->art()->modulate().a; }
};

// A player filling a themed page over the whole window, settled one frame.
CutscenePlayer* player_filling(testing::HeadlessViewport& viewport) {
    auto* page = viewport.root().make_child<engine::Control>("Page");
    page->set_theme(UiTheme::build());
    page->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* player = page->make_child<CutscenePlayer>();
    player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    viewport.step();
    return player;
}

// Holds the shared reduced-motion flag for one scope and puts the earlier value back, even when a
// failed ASSERT leaves the test early. Without that, later tests in the same process would run
// with motions switched off.
struct ReducedMotion {
    // The initializer reads the old value before the body overwrites it; the destructor depends on
    // that order.
    explicit ReducedMotion(bool on) : _before(AccentMaterial::reduced_motion) { AccentMaterial::reduced_motion = on; }
    ~ReducedMotion() { AccentMaterial::reduced_motion = _before; }
    bool _before;
};

}  // namespace

TEST(CutscenePlayerTest, TapsCompleteThenAdvanceAndSkipFinishesOnce) {
    PlayerRig rig;
    const CutsceneData none = cutscene_of({});
    // No frame is stepped before the checks, so an empty cutscene has to emit finished inside
    // play() itself. This one also counts towards the totals of 2 and 3 expected below.
    rig.player->play(&none, {});
    EXPECT_EQ(rig.finished, 1) << "no panels: finished at once";
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_FALSE(rig.player->is_visible());

    const CutsceneData two = cutscene_of({panel(Motion::ZOOM, 4.0), panel(Motion::PAN, 4.0)});
    rig.player->play(&two, {});
    EXPECT_TRUE(rig.player->is_visible());
    EXPECT_EQ(rig.shown, std::vector<int>{0});
    // One second of a four-second panel leaves the motion a quarter done, so the tap that follows
    // has something to complete.
    rig.seconds(1.0);
    EXPECT_TRUE(rig.player->is_moving());
    rig.player->tap();
    EXPECT_FALSE(rig.player->is_moving()) << "the first tap completes the motion";
    EXPECT_EQ(rig.player->index(), 0);
    EXPECT_DOUBLE_EQ(rig.player->progress(), 1.0);
    EXPECT_FLOAT_EQ(rig.player->narration()->modulate().a, 1.0f);
    // Ten seconds is well past the panel's own 4 s, which shows that the duration times the motion
    // and does not limit how long the panel stays.
    rig.seconds(10.0);
    EXPECT_EQ(rig.player->index(), 0) << "a panel never advances by itself";
    // This goes through the viewport's input instead of calling tap(), so it also proves that the
    // player receives presses at a point inside its page.
    rig.viewport.click({640, 300});
    rig.viewport.step();
    EXPECT_EQ(rig.player->index(), 1) << "a press on the player is a tap";
    EXPECT_EQ(rig.shown, (std::vector<int>{0, 1}));

    // A pan starts at the frame's left edge and ends 15 % of its width further left.
    const float frame_width = rig.player->frame()->size().x;
    // Completing the pan puts the art at its end pose at once. With a frame 1000 wide the art is
    // 1150 wide and stops at x = -150, so its right edge lies at 1000, flush with the frame's, and
    // no gap opens.
    rig.player->tap();
    EXPECT_NEAR(rig.player->art()->position().x, -0.15f * frame_width, 0.01f);
    EXPECT_NEAR(rig.player->art()->size().x, 1.15f * frame_width, 0.01f);
    rig.player->tap();
    EXPECT_EQ(rig.finished, 2) << "a tap on the last panel at rest finishes";
    EXPECT_FALSE(rig.player->is_playing());
    EXPECT_EQ(rig.player->cutscene(), &two) << "the last cutscene is kept";

    // Playing the same cutscene again starts from panel 0. The button, skip() and tap() then all
    // ask for an end, and only the first may emit, which takes the count from 2 to 3.
    rig.player->play(&two, {});
    rig.player->skip_button->pressed.emit();
    rig.player->skip();
    rig.player->tap();
    EXPECT_EQ(rig.finished, 3) << "skip finishes once; later taps do nothing";
    // Skipping ends the cutscene from the panel it is on, without stepping the index through the
    // rest.
    EXPECT_EQ(rig.player->index(), 0);
}

TEST(CutscenePlayerTest, AcceptAdvancesCancelSkipsAndTheFocusStaysOnThePlayer) {
    PlayerRig rig;
    auto* behind = rig.player->parent()->make_child<engine::Button>("Behind");
    behind->set_focus_mode(engine::FocusMode::ALL);
    // Index 0 puts the button before the player among the page's children, so it is the control
    // behind the cutscene that competes for the focus.
    rig.player->parent()->move_child(behind, 0);
    // A 0.1 s panel is over after about 6 frames, and each wait of 0.5 s lasts 30. Every key press
    // below therefore meets a panel at rest and advances it, where an earlier one would merely
    // complete the motion.
    const CutsceneData three = cutscene_of({panel(Motion::FADE, 0.1), panel(Motion::FADE, 0.1), panel(Motion::FADE, 0.1)});
    rig.player->play(&three, {});
    rig.seconds(0.5);
    EXPECT_TRUE(rig.player->has_focus());
    struct Step {
        engine::KeyCode key;
        int index;
    };
    for (const Step& step : {Step{engine::keys::ENTER, 1}, Step{engine::keys::SPACE, 2}}) {
        rig.viewport.tap_key(step.key);
        rig.seconds(0.5);
        EXPECT_EQ(rig.player->index(), step.index) << engine::key_name(step.key) << " advances";
    }
    // The grab may succeed at first; the check comes a frame later, when the player has taken the
    // focus back.
    behind->grab_focus();
    rig.viewport.step();
    EXPECT_TRUE(rig.player->has_focus()) << "focus sent behind the cutscene comes back to it";
    // The cutscene is on its last panel here, and the count is still 0 until Escape ends it.
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_EQ(rig.finished, 1) << "Escape skips";
    EXPECT_FALSE(rig.player->is_playing());
    behind->grab_focus();
    rig.viewport.step();
    EXPECT_TRUE(behind->has_focus()) << "no hold once it is over";

    // The press that finishes a cutscene is its last: the page it opens focuses its button at once, and the
    // same key's repeats and release do not press that button; the next press does.
    int presses = 0;
    behind->pressed.connect([&] { ++presses; });
    // This runs while finished is being emitted, so the focus moves to the button with the
    // finishing key still held down. That is the moment at which a repeat or a release could reach
    // the wrong control.
    rig.player->finished.connect([&] { behind->grab_focus(); });
    const CutsceneData one = cutscene_of({panel(Motion::FADE, 0.1)});
    for (engine::KeyCode key : {engine::keys::ENTER, engine::keys::SPACE}) {
        rig.player->play(&one, {});
        rig.seconds(0.5);
        rig.viewport.key(key, true);
        rig.viewport.step();
        EXPECT_FALSE(rig.player->is_playing()) << engine::key_name(key);
        ASSERT_TRUE(behind->has_focus());
        // The third argument marks the event as a repeat of the held key. The repeat and the
        // release both arrive with the button focused, and neither may count as a press of it.
        rig.viewport.key(key, true, true);
        rig.viewport.key(key, false);
        rig.viewport.step();
        EXPECT_EQ(presses, 0) << engine::key_name(key) << " finished the cutscene and pressed the page";
    }
    // A fresh press and release is the proof that the button still answers keys, so the zeros
    // above do not come from a dead button.
    rig.viewport.tap_key(engine::keys::ENTER);
    rig.viewport.step();
    EXPECT_EQ(presses, 1);
}

TEST(CutscenePlayerTest, MotionsReachTheirPosesOnTime) {
    PlayerRig rig;
    const float frame_width = rig.player->frame()->size().x;

    const CutsceneData ink = cutscene_of({panel(Motion::INK, 10.0)});
    rig.player->play(&ink, {});
    // The ink clears over the first 60 % of the duration, here 6 s of 10. After 3 s it is half
    // done, so the cover has slid half the frame's width.
    rig.seconds(3.0);
    ASSERT_TRUE(rig.player->ink_cover()->is_visible());
    EXPECT_NEAR(rig.player->ink_cover()->position().x, 0.5f * frame_width, 0.01f * frame_width);
    // This reaches 6 s, exactly the moment the cover should be gone. The extra frame after it
    // carries the clock past that boundary, so the check does not hang on how 1/60 s steps add up.
    rig.seconds(3.0);
    rig.viewport.step();
    EXPECT_FALSE(rig.player->ink_cover()->is_visible()) << "uncovered after 60 % of 10 s";
    rig.seconds(2.0);
    EXPECT_FALSE(rig.player->ink_cover()->is_visible());

    const CutsceneData slow_fade = cutscene_of({panel(Motion::FADE, 6.0)});
    rig.player->play(&slow_fade, {});
    // The fade takes 1.5 s even on a longer panel, so 0.75 s is half of it and the alpha is about
    // 0.5. A fade spread over all 6 s would give 0.125 here.
    rig.seconds(0.75);
    EXPECT_NEAR(rig.art_alpha(), 0.5f, 0.03f);
    rig.seconds(0.75);
    EXPECT_NEAR(rig.art_alpha(), 1.0f, 0.001f) << "opaque 1.5 s into a 6 s panel";

    const CutsceneData quick_fade = cutscene_of({panel(Motion::FADE, 1.0)});
    rig.player->play(&quick_fade, {});
    // A panel shorter than 1.5 s fades over its own duration instead: 0.5 s of 1 s is half. With a
    // fixed 1.5 s the alpha would be a third here and the panel would end before it was opaque.
    rig.seconds(0.5);
    EXPECT_NEAR(rig.art_alpha(), 0.5f, 0.03f);
    rig.seconds(0.5);
    EXPECT_NEAR(rig.art_alpha(), 1.0f, 0.001f) << "a 1 s panel ends opaque";
    rig.player->tap();
    EXPECT_FLOAT_EQ(rig.art_alpha(), 1.0f);

    // Resizing during a zoom keeps its place and fits the frame to 16:9 at most.
    const CutsceneData zoom = cutscene_of({panel(Motion::ZOOM, 2.0)});
    rig.player->play(&zoom, {});
    rig.seconds(1.0);
    const double progress = rig.player->progress();
    EXPECT_NEAR(progress, 0.5, 0.02);
    auto* page = static_cast<engine::Control*>(rig.player->parent());
    page->set_rect({0, 0, 900, 1000});
    rig.viewport.step();
    // The resize costs one frame, and one frame of a 2 s panel is (1/60) / 2 = 1/120 of its
    // progress. A motion restarted by the new layout would fall back to nearly 0.
    EXPECT_NEAR(rig.player->progress(), progress + 1.0 / 120.0, 0.01);
    // The scale grows by 0.12 over the whole zoom, so at a progress of about 0.508 it is about
    // 1.061. Reading the progress again ties the pose to the clock after the resize.
    EXPECT_NEAR(rig.player->art()->scale().x, 1.0f + 0.12f * static_cast<float>(rig.player->progress()), 0.001f);
    const engine::Vec2 frame = rig.player->frame()->size();
    EXPECT_LE(frame.x, frame.y * 16.0f / 9.0f + 0.01f);
    // Even on this page, taller than it is wide, the skip button starts at or beyond the frame's
    // right edge and does not cover the art.
    EXPECT_GE(rig.player->skip_button->position().x, rig.player->frame()->position().x + frame.x);
}

TEST(CutscenePlayerTest, ReducedMotionShowsEveryPanelAtRest) {
    // The guard stands before the rig, so the flag is on before the player exists and is restored
    // after the rig has gone.
    ReducedMotion reduced(true);
    PlayerRig rig;
    const CutsceneData fades = cutscene_of({panel(Motion::FADE, 1.0), panel(Motion::INK, 5.0)});
    rig.player->play(&fades, {});
    EXPECT_EQ(rig.shown, std::vector<int>{0});
    // No frame has passed since play(), so the panel must be put in its end pose at once, not
    // after a very short motion.
    EXPECT_FALSE(rig.player->is_moving());
    EXPECT_FLOAT_EQ(rig.art_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(rig.player->narration()->modulate().a, 1.0f);
    rig.player->tap();
    EXPECT_EQ(rig.player->index(), 1) << "the first tap already goes on";
    // Panel 1 is an ink panel, yet its cover stays hidden: the end pose of that motion is the
    // uncovered art.
    EXPECT_FALSE(rig.player->ink_cover()->is_visible());
}

TEST(CutscenePlayerTest, ConditionalLinesShowForHeldEventsAndAreRecordedOnce) {
    testing::TempDir dir;
    const std::string profile_path = dir.file("profile.json");
    PlayerRig rig;
    // The first panel has a line without a condition, one whose event is in the list and one whose
    // event is not. The second panel names the same event again, to show that it is recorded once.
    const CutsceneData cutscene =
        cutscene_of({panel(Motion::FADE, 1.0, {{"Always.", ""}, {"If held.", "held"}, {"If not.", "not_held"}}),
                     panel(Motion::FADE, 1.0, {{"Again.", "held"}})});
    const std::vector<std::string> events{"held", "other"};

    // A replay (no profile path) writes nothing.
    rig.player->play(&cutscene, events);
    EXPECT_EQ(rig.player->narration()->text(), "Always.\nIf held.");
    EXPECT_FALSE(files::exists(profile_path));

    // The second round starts from the file that the first one wrote, so it checks that an event
    // already in the profile is not added a second time.
    for (int round = 0; round < 2; ++round) {
        rig.player->play(&cutscene, events, profile_path);
        // The first tap completes the fade and the second moves to panel 1. The expected list
        // still has a single entry there, although both panels show a line for that event.
        rig.player->tap();
        rig.player->tap();
        EXPECT_EQ(rig.player->index(), 1);
        EXPECT_EQ(rig.player->shown_events(), std::vector<std::string>{"held"});
    }
    const PlayerProfile profile = PlayerProfile::load_from(profile_path);
    EXPECT_TRUE(profile.has_seen("test_cutscene"));
    EXPECT_EQ(profile.cutscene_events(), std::vector<std::string>{"held"});

    // With a held profile, that one is changed (and saved).
    PlayerProfile held;
    // No tap follows, so the cutscene counts as seen as soon as it starts. The check reads the
    // caller's own object, not the file.
    rig.player->play(&cutscene, events, dir.file("second.json"), &held);
    EXPECT_TRUE(held.has_seen("test_cutscene"));
}

// A panel without its picture: the paper placeholder and the note slip that describes the picture.
TEST(CutscenePlayerTest, APanelWithItsNoteSlipLooksLikeTheGoldens) {
    ReducedMotion reduced(true);
    // Being static, the cutscene can be used by the lambda below without a capture, and the
    // pointer given to play() stays valid for as long as a viewport is in use.
    static const CutsceneData cutscene = [] {
        CutsceneData made = cutscene_of({panel(Motion::FADE, 6.0,
                                               {{"The water stood still in the mill race, and the bell would not "
                                                 "stop ringing.",
                                                 ""},
                                                {"Nobody in the village would say who had rung it.", ""}})});
        made.panels[0].art_note = "The mill at night, its wheel stopped, a lantern on the sluice gate.";
        return made;
    }();
    testing::check_screen_goldens("cutscene_panel", [](testing::HeadlessViewport& viewport) {
        CutscenePlayer* player = player_filling(viewport);
        player->play(&cutscene, {});
        EXPECT_FALSE(player->art()->has_image());
        EXPECT_TRUE(player->note_slip()->is_visible());
    });
}

// The packaged bell cutscene, each panel as it stands once its motion is over: the shimmering panel's note and
// narration stand out from the accent that washes the art.
TEST(CutscenePlayerTest, TheBellCutscenesPanelsLookLikeTheGoldens) {
    ReducedMotion reduced(true);
    const CutsceneData* bell = testing::packaged_data().cutscenes->get_cutscene("the_bell_is_rung");
    ASSERT_NE(bell, nullptr);
    for (int index = 0; index < static_cast<int>(bell->panels.size()); ++index) {
        testing::check_screen_goldens("cutscene_bell_" + std::to_string(index + 1),
                                      [bell, index](testing::HeadlessViewport& viewport) {
                                          CutscenePlayer* player = player_filling(viewport);
                                          player->play(bell, {});
                                          // With reduced motion nothing is left to complete, so
                                          // one tap moves one panel: index 2 needs two taps. With
                                          // motions on, the same loop would stop short.
                                          for (int tap = 0; tap < index; ++tap) {
                                              player->tap();
                                          }
                                          EXPECT_EQ(player->index(), index);
                                      });
    }
}

// A packaged stand-in picture (it sets the description cut short in its own small type) counts as no image: the
// panel draws its own paper and the note slip shows the whole description. The frame keeps the player's
// margin from the top edge and room above the narration, at 16:9 and in a 4:3 window alike.
TEST(CutscenePlayerTest, AStandInPictureShowsTheWholeNoteInsideTheMargins) {
    const CutsceneData* intro = testing::packaged_data().cutscenes->get_cutscene("quennor_intro");
    ASSERT_NE(intro, nullptr);
    ASSERT_FALSE(intro->panels.empty());
    ASSERT_TRUE(CardArt::is_placeholder(intro->panels[0].art_id));
    // The first size is 16:9 and the second 4:3. Each gets a rig of its own, so nothing is carried
    // over from one layout to the next.
    for (engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1280, 960}}) {
        PlayerRig rig;
        static_cast<engine::Control*>(rig.viewport.root().find("Page"))->set_rect({{}, size});
        rig.viewport.step();
        rig.player->play(intro, {});
        rig.viewport.step();
        EXPECT_FALSE(rig.player->art()->has_image());
        ASSERT_TRUE(rig.player->note_slip()->is_visible());
        EXPECT_EQ(rig.player->art()->placeholder_note(), intro->panels[0].art_note);
        engine::Rect2 frame = rig.player->frame()->global_rect();
        engine::Rect2 slip = rig.player->note_slip()->global_rect();
        EXPECT_GE(frame.position.y, CutscenePlayer::MARGIN);
        // The part shared by two rectangles equals the slip only if the slip lies wholly inside
        // the frame. Both are global rectangles, so they can be compared directly.
        EXPECT_TRUE(frame.intersection(slip) == slip) << "the note slip runs out of the frame";
    }
}

}  // namespace quennor
