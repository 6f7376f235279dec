/*
 * Checks the stat plaque, its track and delta tab, and the row that lays out several plaques under
 * string keys. The tests feed a control through its setters and read back texts, widths, flags and
 * parent nodes, taking many of the expected sizes from the kit tokens. Where frames, pointer input
 * or a node tree are needed, the control lives under a HeadlessViewport and time moves on by step.
 * Several tests hold a log capture from start to end, so an error line logged on the way fails
 * them. Reduced motion is a static setting, so the test that turns it on also turns it off.
 */
#include "scenes/common/stat_plaque.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/run_state.h"
#include "engine/box_container.h"
#include "engine/font.h"
#include "engine/grid_container.h"
#include "engine/label.h"
#include "engine/style_box.h"
#include "platform/log.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hud.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/madness_track.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/run_content.h"

namespace quennor {

using Fit = StatPlaque::Fit;

namespace {

// Measures text the way a plaque is expected to reserve room for it. The tnum feature gives the
// figures one common width, so "88" stands for any two digits, and ceil brings the result up to a
// whole pixel.
float width_in(std::string_view style_name, std::string_view text) {
    const TypeStyle& style = kit::style(style_name);
    return std::ceil(style.font->with_features({"tnum"})->with_size(style.size)->string_width(text));
}

}  // namespace

TEST(StatPlaqueTest, ReservesTheWidestFiguresForTheDigitsShown) {
    // Opened before the plaque is built, so that lines logged during construction count in the
    // check at the end as well.
    log::Capture capture;
    // A tree for the seal's icon to be freed in when the icon goes.
    testing::HeadlessViewport viewport(false);
    StatPlaque plaque;
    // Until a stat is shown the id has no suffix; show_stat then adds the caption in lower case.
    EXPECT_EQ(plaque.piece_id(), "plaque");
    plaque.show_stat(5, 10, "Health", "icon_health");
    EXPECT_EQ(plaque.value_text(), "5");
    EXPECT_EQ(plaque.maximum_text(), "/10");
    // The maximum decides here: 10 has two digits, so the single-digit value 5 already gets the
    // room of "88" and the plaque keeps its width as the value climbs to 10.
    EXPECT_EQ(plaque.digits_reserved(), 2);
    EXPECT_FLOAT_EQ(plaque.value_width(), width_in("tw-numeral", "88"));
    EXPECT_FLOAT_EQ(plaque.maximum_width(), width_in("body", "/88"));
    EXPECT_EQ(plaque.piece_id(), "plaque_health");
    EXPECT_FLOAT_EQ(plaque.track()->fraction(), 0.5f);
    float two_digits = plaque.combined_minimum_size().x;

    plaque.show_stat(120, 200, "Health", "icon_health");
    EXPECT_EQ(plaque.digits_reserved(), 3);
    EXPECT_GT(plaque.combined_minimum_size().x, two_digits);
    // The value is back to one digit, but the maximum 100 still asks for three.
    plaque.show_stat(5, 100, "Health", "icon_health");
    EXPECT_EQ(plaque.digits_reserved(), 3);
    // The reservation follows the stat now shown and is no high-water mark: after three digits, 7
    // of 10 goes back to two and to exactly the earlier width.
    plaque.show_stat(7, 10, "Health", "icon_health");
    EXPECT_EQ(plaque.digits_reserved(), 2);
    EXPECT_FLOAT_EQ(plaque.combined_minimum_size().x, two_digits);

    // Without a maximum there is no "/" part, no width is kept for one and the track counts as
    // full.
    plaque.show_stat(3, StatPlaque::NO_MAXIMUM, "Max sanity", "");
    EXPECT_EQ(plaque.maximum_text(), "");
    EXPECT_FLOAT_EQ(plaque.maximum_width(), 0.0f);
    EXPECT_FLOAT_EQ(plaque.track()->fraction(), 1.0f);
    // The space in the caption stays in the id; lower-casing is the one change made to it.
    EXPECT_EQ(plaque.piece_id(), "plaque_max sanity");
    // Zero is a real maximum, unlike NO_MAXIMUM, so "/0" is shown. The fraction must come out as 1
    // and not as the result of dividing 3 by 0.
    plaque.show_stat(3, 0, "Max sanity", "");
    EXPECT_EQ(plaque.maximum_text(), "/0");
    EXPECT_FLOAT_EQ(plaque.track()->fraction(), 1.0f);
    EXPECT_TRUE(capture.err().empty()) << ::testing::PrintToString(capture.err());
}

TEST(StatPlaqueTest, LowLookInBothFormsAndRoomKeptForIt) {
    log::Capture capture;
    StatPlaque plaque;
    // The last argument marks the stat as low; the same 2 of 10 without it would be shown in the
    // ordinary look.
    plaque.show_stat(2, 10, "Health", "icon_health", true);
    EXPECT_EQ(plaque.caption_text(), "HEALTH \u00b7 LOW");
    EXPECT_TRUE(plaque.low_tag()->is_visible());
    EXPECT_TRUE(plaque.wash()->is_visible());
    EXPECT_TRUE(plaque.seal()->low());

    StatPlaque compact;
    // The compact form keeps its caption free of the low suffix and leaves that message to the
    // tag. Its width is the one passed in and its height comes from a token, so neither depends on
    // the caption.
    compact.set_compact(140, 11);
    compact.show_stat(2, 10, "Health", "icon_health", true);
    EXPECT_EQ(compact.caption_text(), "HEALTH");
    EXPECT_TRUE(compact.low_tag()->is_visible());
    EXPECT_FLOAT_EQ(compact.combined_minimum_size().x, 140.0f);
    EXPECT_FLOAT_EQ(compact.combined_minimum_size().y, kit::measure("combat/plaque_height"));

    StatPlaque ready;
    // Set before the stat is shown, so the first layout already holds the room that the low look
    // needs.
    ready.can_be_low = true;
    ready.show_stat(8, 10, "Health", "icon_health");
    float before = ready.combined_minimum_size().x;
    StatPlaque plain;
    plain.show_stat(8, 10, "Health", "icon_health");
    // Guards the equality below: the width must be larger than a plain plaque's while the stat is
    // not yet low, or no room would have been kept.
    EXPECT_GT(before, plain.combined_minimum_size().x);
    // Turning low must not change the width, or whatever is laid out next to the plaque would
    // shift at that moment.
    ready.show_stat(2, 10, "Health", "icon_health", true);
    EXPECT_FLOAT_EQ(ready.combined_minimum_size().x, before);

    // A width limit the low caption does not fit in: the short one.
    StatPlaque narrow;
    narrow.limit_width(60);
    narrow.show_stat(2, 10, "Curiosity", "icon_clue", true);
    EXPECT_EQ(narrow.caption_text(), "LOW");
    EXPECT_TRUE(capture.err().empty()) << ::testing::PrintToString(capture.err());
}

TEST(StatPlaqueTest, ThePulseClockAndReducedMotion) {
    testing::HeadlessViewport viewport(false);
    // The plaque sits in the viewport's tree because its pulse clock is driven by the frames
    // stepped there.
    auto* plaque = viewport.root().make_child<StatPlaque>();
    plaque->show_stat(2, 10, "Sanity", "icon_sanity", true);
    EXPECT_TRUE(plaque->is_pulsing());
    viewport.step(12);
    double clock = plaque->pulse_clock();
    // Twelve frames were stepped but a little over ten are asked for, which leaves slack for a
    // frame that does not count.
    EXPECT_GT(clock, 10 * testing::HeadlessViewport::FRAME_SECONDS);
    // Showing a new value while already low must leave the clock where it is; a restart would make
    // the pulse jump at each change.
    plaque->show_stat(1, 10, "Sanity", "icon_sanity", true);
    EXPECT_DOUBLE_EQ(plaque->pulse_clock(), clock);
    plaque->show_stat(5, 10, "Sanity", "icon_sanity", false);
    EXPECT_FALSE(plaque->is_pulsing());
    EXPECT_FALSE(plaque->wash()->is_visible());
    // Low again after a spell of not being low is a fresh start, so the clock begins at 0 and does
    // not resume from the old reading.
    plaque->show_stat(1, 10, "Sanity", "icon_sanity", true);
    EXPECT_DOUBLE_EQ(plaque->pulse_clock(), 0.0);

    // The plaque is still low here. The setting alone stops the pulse, and the clock must stand
    // still through the following frames.
    AccentMaterial::set_reduced_motion(true);
    EXPECT_FALSE(plaque->is_pulsing());
    viewport.step(5);
    EXPECT_DOUBLE_EQ(plaque->pulse_clock(), 0.0);
    engine::Vec2 wash = kit::pair("low_pulse/wash");
    double held = kit::number("low_pulse/reduced_motion");
    // With reduced motion the wash rests at a fixed point between its two ends, whatever time is
    // passed in. With ends of 0.1 and 0.3 and a held share of 0.5, for example, it would be 0.1 +
    // 0.2 * 0.5 = 0.2.
    EXPECT_DOUBLE_EQ(LowPulse::wash_alpha(0.4, true), wash.x + (wash.y - wash.x) * held);
    // Puts the static setting back for the tests that follow, and shows that a plaque which is
    // still low takes up its pulse without another show_stat.
    AccentMaterial::set_reduced_motion(false);
    EXPECT_TRUE(plaque->is_pulsing());

    double period = kit::number("low_pulse/period");
    // The phase starts at 0, peaks at 1 after half a period and is back at 0 after a whole one, so
    // the cycle joins up without a jump.
    EXPECT_NEAR(LowPulse::phase(0.0), 0.0, 1e-12);
    EXPECT_NEAR(LowPulse::phase(period / 2.0), 1.0, 1e-12);
    EXPECT_NEAR(LowPulse::phase(period), 0.0, 1e-12);
    engine::Vec2 edge = kit::pair("low_pulse/edge");
    // Half a period is the peak, so the edge must have reached the upper end of its pair.
    EXPECT_NEAR(LowPulse::edge_alpha(period / 2.0, false), edge.y, 1e-6);
}

TEST(StatPlaqueTest, CompactPlaquesSqueezeByStepsAndAlikeUnderAFloor) {
    log::Capture capture;
    StatPlaque roomy;
    roomy.set_compact(400, 11);
    roomy.show_stat(5, 10, "Gold", "icon_energy");
    EXPECT_EQ(roomy.fit_step_needed(), Fit::NONE);
    EXPECT_EQ(roomy.fit_step_applied(), Fit::NONE);
    engine::Vec2 padding = kit::pair("combat/pieces/plaque_padding");
    // Fetches the style box anew at each call, because the margin is expected to change with the
    // floor.
    auto right_margin = [&roomy] { return roomy.theme_stylebox("panel")->content_margin(engine::Side::RIGHT); };
    EXPECT_FLOAT_EQ(right_margin(), padding.y);
    // Tightening the caption leaves the padding alone: the right margin stays at padding.y and
    // drops to padding.x with the NARROW_PADDING floor.
    roomy.set_fit_floor(Fit::TIGHT_CAPTION);
    EXPECT_FLOAT_EQ(right_margin(), padding.y);
    roomy.set_fit_floor(Fit::NARROW_PADDING);
    EXPECT_FLOAT_EQ(right_margin(), padding.x);
    // Needed and applied are separate answers. Needed depends on the plaque's own content and
    // width, while the floor can raise what is applied.
    EXPECT_EQ(roomy.fit_step_needed(), Fit::NONE);
    EXPECT_EQ(roomy.fit_step_applied(), Fit::NARROW_PADDING);

    StatPlaque cramped;
    // Twenty pixels cannot hold three digits, a maximum and a long caption, so the squeeze goes as
    // far as SMALL_SEAL and the seal shrinks to the inline icon size.
    cramped.set_compact(20, 11);
    cramped.show_stat(120, 200, "Curiosity", "icon_clue");
    EXPECT_EQ(cramped.fit_step_needed(), Fit::SMALL_SEAL);
    EXPECT_EQ(cramped.fit_step_applied(), Fit::SMALL_SEAL);
    EXPECT_FLOAT_EQ(cramped.seal()->diameter(), kit::top_level("icons/sizes/inline"));

    // A width at which a short plaque fits unsqueezed but a long one does not.
    for (float width = 300; width > 40; width -= 2) {
        // Built anew for each width, so no floor or layout from the previous width carries over.
        StatPlaque gold;
        StatPlaque curiosity;
        gold.set_compact(width, 11);
        curiosity.set_compact(width, 11);
        gold.show_stat(5, StatPlaque::NO_MAXIMUM, "Gold", "icon_energy");
        curiosity.show_stat(12, 20, "Curiosity", "icon_clue");
        // Passes over widths where the short plaque is squeezed too or the long one is not.
        // Searching for the width keeps the test independent of exact font metrics.
        if (gold.fit_step_needed() != Fit::NONE || curiosity.fit_step_needed() == Fit::NONE) {
            continue;
        }
        // Fit values compare in order of squeeze, so max picks the stronger step. Gold needs NONE
        // here, so the floor is the step Curiosity needs.
        Fit floor = std::max(gold.fit_step_needed(), curiosity.fit_step_needed());
        gold.set_fit_floor(floor);
        curiosity.set_fit_floor(floor);
        EXPECT_EQ(gold.fit_step_applied(), floor);
        EXPECT_EQ(curiosity.fit_step_applied(), floor);
        EXPECT_EQ(gold.seal()->diameter(), curiosity.seal()->diameter());
        // The floor must not feed back into what gold needs, so a shared floor can be worked out
        // again from the needs alone.
        EXPECT_EQ(gold.fit_step_needed(), Fit::NONE);
        EXPECT_TRUE(capture.err().empty()) << ::testing::PrintToString(capture.err());
        // One such width is enough. Leaving the loop without one reaches the failure below, so the
        // test cannot pass without having compared anything.
        return;
    }
    ADD_FAILURE() << "no width tells the two plaques apart";
}

TEST(StatPlaqueTest, DeltaTabsAndTheTrackPlace) {
    log::Capture capture;
    StatPlaque plaque;
    plaque.show_stat(5, 10, "Health", "icon_health");
    plaque.show_delta(-2);
    EXPECT_TRUE(plaque.delta_tab()->is_visible());
    // The sign is U+2212, the true minus, and not the ASCII hyphen. Losses take the rust tone and
    // gains the ink tone.
    EXPECT_EQ(plaque.delta_tab()->stamp()->text(), "\u22122");
    EXPECT_EQ(plaque.delta_tab()->stamp()->tone(), kit::colour("rust-700"));
    plaque.show_delta(1);
    EXPECT_EQ(plaque.delta_tab()->stamp()->text(), "+1");
    EXPECT_EQ(plaque.delta_tab()->stamp()->tone(), kit::colour("ink-900"));
    plaque.show_delta(0);
    EXPECT_FALSE(plaque.delta_tab()->is_visible());
    // The smallest int has no positive counterpart in int: its magnitude 2147483648 is one more
    // than the largest int, so the text cannot be made by negating the value as an int.
    plaque.show_delta(std::numeric_limits<int>::min());
    EXPECT_EQ(plaque.delta_tab()->stamp()->text(), "\u22122147483648");
    // "energy" has a tilt of its own in the tokens, while "chip" gets the general one.
    EXPECT_FLOAT_EQ(DeltaTab("energy").tilt_degrees(), static_cast<float>(kit::number("stamp/tilts/energy")));
    EXPECT_FLOAT_EQ(DeltaTab("chip").tilt_degrees(), kit::measure("stamp/tilt_deg"));

    plaque.show_track({75, 50, 25}, 2);
    // Remembered to compare by identity: moving the track beside gives it another parent and
    // widens the plaque, and moving it back must return it to this very node.
    engine::Node* under = plaque.track()->parent();
    float narrow = plaque.combined_minimum_size().x;
    plaque.set_track_beside(true);
    EXPECT_NE(plaque.track()->parent(), under);
    EXPECT_GT(plaque.combined_minimum_size().x, narrow);
    plaque.set_track_beside(false);
    EXPECT_EQ(plaque.track()->parent(), under);

    StatPlaque compact;
    compact.set_compact(160, 11);
    compact.show_track({50}, 1);
    engine::Node* overlay = compact.track()->parent();
    // On a compact plaque the request leaves the track with the parent it had, and the bar keeps
    // the compact thickness from the tokens.
    compact.set_track_beside(true);
    EXPECT_EQ(compact.track()->parent(), overlay);
    EXPECT_FLOAT_EQ(compact.track()->bar(), kit::measure("combat/pieces/plaque_track_px"));
    EXPECT_TRUE(capture.err().empty()) << ::testing::PrintToString(capture.err());
}

TEST(MadnessTrackTest, FractionMarksAndBar) {
    MadnessTrack track;
    // A negative count is held at 0, so no diamonds are laid out for it.
    track.set_marks(-1);
    EXPECT_EQ(track.marks(), 0);
    EXPECT_TRUE(track.diamond_centres().empty());
    // Fractions outside 0 to 1 are clamped: 1.5 fills 200 of 200 and -0.5 fills nothing.
    track.set_fraction(1.5f);
    EXPECT_FLOAT_EQ(track.filled_width(200), 200.0f);
    track.set_fraction(-0.5f);
    EXPECT_FLOAT_EQ(track.filled_width(200), 0.0f);
    track.set_bar(4);
    EXPECT_FLOAT_EQ(track.combined_minimum_size().y, 12.0f);
    track.set_marks(3);
    // An ASSERT, since the lines below index the third centre.
    ASSERT_EQ(track.diamond_centres().size(), 3u);
    EXPECT_FLOAT_EQ(track.diamond_centres()[2].x, 2.0f + 12.0f);
    EXPECT_FLOAT_EQ(track.diamond_centres()[2].y, 10.0f);
}

TEST(HudTest, GridsNamesAndWords) {
    log::Capture capture;
    Hud row;
    row.add_stat("health", "Health", "icon_health");
    row.add_stat("sanity", "Sanity", "icon_sanity", true);
    row.add_stat("max_gold", "Gold", "icon_energy");
    // With no column count given, the three stats share one row of three columns.
    EXPECT_EQ(row.grid()->columns(), 3);
    EXPECT_EQ(row.plaque("health")->name(), "HealthPlaque");
    // The node name comes from the key and not from the caption "Gold": underscores go and each
    // word starts with a capital.
    EXPECT_EQ(row.plaque("max_gold")->name(), "MaxGoldPlaque");
    EXPECT_TRUE(row.plaque("sanity")->can_be_low);
    EXPECT_EQ(row.grid()->theme_constant("h_separation"), static_cast<int>(kit::spacing("space-2")));

    // Two columns and no panel: the third stat wraps to a second row, the panel style is an empty
    // box and both gaps are ROW_GAP.
    Hud bare(2, false);
    for (const char* key : {"gold", "health", "clues"}) {
        bare.add_stat(key, key, "");
    }
    EXPECT_EQ(bare.grid()->columns(), 2);
    EXPECT_EQ(bare.grid()->theme_constant("h_separation"), Hud::ROW_GAP);
    EXPECT_EQ(bare.grid()->theme_constant("v_separation"), Hud::ROW_GAP);
    EXPECT_NE(std::dynamic_pointer_cast<engine::StyleBoxEmpty>(bare.theme_stylebox("panel")), nullptr);
    // Without a panel there are no margins to take off, so the whole 300 reaches the plaque.
    bare.limit_width(300);
    EXPECT_FLOAT_EQ(bare.plaque("gold")->width_limit(), 300.0f);
    row.limit_width(300);
    float margins = row.style()->content_margin(engine::Side::LEFT) + row.style()->content_margin(engine::Side::RIGHT);
    EXPECT_GT(margins, 0.0f);
    // The limit applies to the whole row, so the panel's side margins come off first. Margins of
    // 12 on each side, for example, would leave 300 - 24 = 276.
    EXPECT_FLOAT_EQ(row.plaque("health")->width_limit(), 300.0f - margins);
    // Zero is passed on as it is; taking the margins off would give a negative limit.
    row.limit_width(0);
    EXPECT_FLOAT_EQ(row.plaque("health")->width_limit(), 0.0f);

    // A stat that was added but not yet shown has no words.
    EXPECT_EQ(row.words("health"), "");
    row.show_stat("max_gold", 12);
    EXPECT_EQ(row.words("max_gold"), "Gold 12");
    row.show_stat("health", 5, 10);
    EXPECT_EQ(row.words("health"), "Health 5/10");
    // Words given by the caller replace the built "Sanity 3/12".
    row.show_stat("sanity", 3, 12, true, "Sanity is running out");
    EXPECT_EQ(row.words("sanity"), "Sanity is running out");
    EXPECT_TRUE(row.plaque("sanity")->is_low());
    EXPECT_FALSE(row.has_stat("luck"));
    EXPECT_EQ(row.words("luck"), "");
    // Checked before the next lookup on purpose: has_stat and words stay silent for an unknown
    // key, whereas plaque logs one line and returns null.
    EXPECT_TRUE(capture.err().empty()) << ::testing::PrintToString(capture.err());
    EXPECT_EQ(row.plaque("luck"), nullptr);
    EXPECT_EQ(capture.err().size(), 1u);
}

TEST(HudTest, MeterFromTheRunAndTooltipWords) {
    testing::HeadlessViewport viewport(false);
    auto* hud = viewport.root().make_child<Hud>();
    hud->set_position({400, 400});
    hud->add_stat("sanity", "Sanity", "icon_sanity", true);
    BalanceData balance = testing::RunContent::balance();
    int sanity = 0;
    {
        // The run's content stands in for the packaged tree while it lives: the kit's files are read before.
        testing::RunContent content;
        RunState run(balance, content.cards(), "tester", {"strike", "guard", "keep"}, 7);
        run.lose_sanity(10);
        // Copied out because the run ends with this block, while the stat is shown after it.
        sanity = run.sanity();
        hud->show_meter("sanity", run);
        EXPECT_EQ(hud->plaque("sanity")->track()->marks(), run.madness_cards());
    }
    // Must leave the notches and marks set by show_meter in place. Losing 10 of 40 leaves 30, a
    // fraction of 0.75, which lies exactly on the first notch.
    hud->show_stat("sanity", sanity, balance.max_sanity);
    MadnessTrack* track = hud->plaque("sanity")->track();
    EXPECT_TRUE(track->is_visible());
    EXPECT_EQ(track->notches(), (std::vector<float>{0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(track->marks(), 1);
    EXPECT_FLOAT_EQ(track->fraction(), 0.75f);

    // Lets layout run first, since the pointer target is computed from the plaque's rectangle.
    viewport.step(2);
    StatPlaque* plaque = hud->plaque("sanity");
    viewport.mouse_move(plaque->global_rect().position + plaque->size() / 2.0f);
    viewport.step(60);
    Tooltip* tooltip = nullptr;
    // The tooltip is a grandchild of the plaque, under a node in between, so the search looks at
    // the first child of each child that has one.
    for (int i = 0; i < plaque->child_count() && !tooltip; ++i) {
        if (plaque->child(i)->child_count() > 0) {
            tooltip = dynamic_cast<Tooltip*>(plaque->child(i)->child(0));
        }
    }
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->is_open());
    auto* words = dynamic_cast<engine::Label*>(tooltip->content()->child(0));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), "Sanity 30/40");
}

}  // namespace quennor
