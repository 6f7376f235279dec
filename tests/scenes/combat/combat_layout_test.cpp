#include "scenes/combat/combat_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/kit_fixture.h"

namespace quennor {

namespace {

using engine::Rect2;
using engine::Vec2;

// The packaged tokens with the table's measures fixed here, so that every expected number can be worked out
// by hand: margin 20, cards 100 × 140, Pocket right edge 20 + 2 × 90 + 10 = 210, enemy area 234 … 1280 − 20 −
// 150 − 10 = 1100, hand span 20 + 120 + 20 = 160 … 1280 − 20 − 160 − 10 = 1090.
std::unique_ptr<ThemeTokens> table_tokens() {
    Json doc = testing::KitTokens::packaged_document();
    doc["screen_margin"] = 20;
    doc["type_scale"]["body"]["line"] = 22;
    auto& c = doc["components"];
    c["player_card"]["size"] = {100, 140};
    c["player_card"]["bracket"]["offset"] = 6;
    c["player_card"]["bracket"]["width"] = 3;
    c["end_turn"]["size"] = {160, 50};
    c["end_turn"]["clear_of_hand_px"] = 10;
    auto& t = c["combat"];
    t["compact"] = {{"width_from", 0},   {"caption_px", 11},     {"plaque_width", 90},  {"enemy_gap", 24},
                    {"draw_width", 120}, {"end_turn_width", 160}, {"ledger_width", 240}};
    t["wide"] = {{"width_from", 1600},  {"caption_px", 12},      {"plaque_width", 100}, {"enemy_gap", 40},
                 {"draw_width", 130},   {"end_turn_width", 180}, {"ledger_width", 280}};
    t["plaque_gap"] = 10;
    t["pocket_top"] = 190;
    t["pocket_height"] = 50;
    t["enemy_area_gap"] = 24;
    t["right_column"] = 150;
    t["right_column_gap"] = 10;
    t["enemy_width"] = 200;
    t["enemy_height"] = 250;
    t["summoned_height"] = 120;
    t["summoned_row_gap"] = 8;
    t["enemy"]["chips"] = {10, 150, 180, 30};
    t["hand_gap_left"] = 20;
    t["hand_step_max"] = 150;
    t["hand_lift_top"] = 380;
    t["hand_top"] = 450;
    t["hand_curve"] = 6;
    t["hand_tilt_deg"] = 2.5;
    t["play_label_top"] = 400;
    t["hint_gap"] = 12;
    t["hint_top"] = 150;
    t["ledger_top"] = 100;
    t["ledger_left_gap"] = 24;
    t["keyword_tooltip"]["card_gap"] = 10;
    t["keyword_tooltip"]["arrow"] = 10;
    t["keyword_tooltip"]["card_top"] = 120;
    t["keyword_tooltip"]["arrow_inset"] = 16;
    return ThemeTokens::from_json(doc);
}

}  // namespace

TEST(CombatLayoutTest, ChoosesTheVariantWithTheLargestWidthFromReached) {
    auto tokens = table_tokens();
    struct Case {
        float width;
        bool wide;
        int caption_px;
    };
    for (Case c : {Case{1280, false, 11}, Case{1599.5f, false, 11}, Case{1600, true, 12}, Case{2400, true, 12},
                   Case{200, false, 11}}) {
        CombatLayout layout(*tokens, c.width);
        EXPECT_EQ(layout.wide, c.wide) << c.width;
        EXPECT_EQ(layout.caption_px, c.caption_px) << c.width;
    }
}

TEST(CombatLayoutTest, FansTheHandFromTheSpansLeftEnd) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    ASSERT_EQ(layout.hand_span(), std::make_pair(160.0f, 1090.0f));

    CombatLayout::CardPose one = layout.card_pose(0, 1, false);
    EXPECT_EQ(one.position, (Vec2{160, 450}));
    EXPECT_EQ(one.rotation_deg, 0.0f);
    EXPECT_EQ(one.z, CombatLayout::HAND_Z_BASE);

    // Five cards: step min(150, ⌊(930 − 100) / 4⌋ = 207) = 150; c runs −2 … 2.
    struct Expect {
        float x, y, rotation;
        int z;
    };
    const Expect five[] = {{160, 474, -5.0f, 5}, {310, 456, -2.5f, 6}, {460, 450, 0.0f, 7},
                           {610, 456, 2.5f, 8},  {760, 474, 5.0f, 9}};
    for (int i = 0; i < 5; ++i) {
        CombatLayout::CardPose pose = layout.card_pose(i, 5, false);
        EXPECT_EQ(pose.position, (Vec2{five[i].x, five[i].y})) << i;
        EXPECT_FLOAT_EQ(pose.rotation_deg, five[i].rotation) << i;
        EXPECT_EQ(pose.z, five[i].z) << i;
    }
    // Many cards: the last one ends within the span; ⌊830 / 11⌋ = 75.
    CombatLayout::CardPose last = layout.card_pose(11, 12, false);
    EXPECT_EQ(last.position.x, 160.0f + 11.0f * 75.0f);
    EXPECT_LE(last.position.x + 100.0f, 1090.0f);
    // An even fan: c = ±0.5 beside the middle, rotation to the nearest tenth.
    EXPECT_FLOAT_EQ(layout.card_pose(1, 4, false).rotation_deg, -1.3f);
    EXPECT_EQ(layout.card_pose(1, 4, false).position.y, 452.0f);

    // A lifted first card clears the Pocket's brackets: 210 + 6 + 3.
    CombatLayout::CardPose lifted = layout.card_pose(0, 5, true);
    EXPECT_EQ(lifted.position, (Vec2{219, 380}));
    EXPECT_EQ(lifted.rotation_deg, 0.0f);
    EXPECT_EQ(lifted.z, CombatLayout::LIFTED_Z);
    EXPECT_EQ(layout.card_pose(2, 5, true).position.x, 460.0f);
}

TEST(CombatLayoutTest, LaysOutEnemyRowsWithSummonedPlatesTwoToASlot) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    ASSERT_EQ(layout.enemy_area(), std::make_pair(234.0f, 1100.0f));

    // Two full plates anchored right end at the area's right edge.
    CombatLayout::Rects right = layout.enemy_rects(2, true);
    ASSERT_EQ(right.size(), 2U);
    EXPECT_EQ(right[1].position.x + right[1].size.x, 1100.0f);
    EXPECT_EQ(right[0].position.x, 1100.0f - 424.0f);
    // Centred: (866 − 424) / 2 = 221 in from the left.
    EXPECT_EQ(layout.enemy_rects(2, false)[0], (Rect2{455, 20, 200, 250}));

    // Three full and three small: five slots, gap min(24, (866 − 1000) / 4) → 0, so the row fills 1000 px
    // from 234 − 67 = 167.
    CombatLayout::Rects mixed = layout.enemy_rects_for({false, true, false, true, false, true}, false);
    ASSERT_EQ(mixed.size(), 6U);
    EXPECT_EQ(mixed[0], (Rect2{167, 20, 200, 250}));
    EXPECT_EQ(mixed[2], (Rect2{367, 20, 200, 250}));
    EXPECT_EQ(mixed[4], (Rect2{567, 20, 200, 250}));
    EXPECT_EQ(mixed[1], (Rect2{767, 20, 200, 120}));
    EXPECT_EQ(mixed[3], (Rect2{767, 148, 200, 120}));
    EXPECT_EQ(mixed[5], (Rect2{967, 20, 200, 120}));
}

TEST(CombatLayoutTest, PlacesKeywordTooltipsOnTheRoomierSide) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    struct Case {
        Rect2 card;
        Vec2 size;
        Vec2 position;
        Tooltip::Arrow arrow;
    };
    const Case cases[] = {
        // Room on the right.
        {{400, 380, 100, 140}, {240, 200}, {510, 198.14f}, Tooltip::Arrow::LEFT},
        // At the right edge: it goes left, arrow on its right.
        {{1170, 380, 100, 140}, {240, 200}, {920, 198.14f}, Tooltip::Arrow::RIGHT},
        // Too wide for either side: the roomier side (right of a card near the left), kept on screen.
        {{100, 380, 100, 140}, {1200, 200}, {80, 198.14f}, Tooltip::Arrow::LEFT},
    };
    for (const Case& c : cases) {
        Tooltip::Placement place = layout.card_tooltip_position(c.card, c.size);
        EXPECT_NEAR(place.position.x, c.position.x, 0.01f);
        EXPECT_NEAR(place.position.y, c.position.y, 0.01f);
        EXPECT_EQ(place.arrow, c.arrow);
        EXPECT_GE(place.arrow_at, 10.0f / std::sqrt(2.0f) + 2.0f);
    }
}

TEST(CombatLayoutTest, SlipsFallBackToTheHandRowThenAboveTheLiftedCards) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    Vec2 slip{200, 60};
    Rect2 target{500, 74, 200, 196};
    // Beside the target, right first.
    CombatLayout::SlipPlace beside = layout.slip_position(slip, 0.0f, target, {target}, {});
    EXPECT_TRUE(beside.fits);
    EXPECT_EQ(beside.position, (Vec2{712, 150}));

    // The whole enemy row blocked: the hand's row at the span's left, on the label line when the slip
    // keeps off the cards there, else raised until its foot is a gap above them.
    CombatLayout::Rects wall{{0, 0, 1280, 300}};
    struct RowCase {
        Vec2 size;
        float y;
    };
    for (RowCase c : {RowCase{{200, 30}, 400}, RowCase{slip, 450 - 12 - 60}, RowCase{{200, 100}, 450 - 12 - 100}}) {
        CombatLayout::SlipPlace row = layout.slip_position(c.size, 0.0f, {}, wall, {});
        EXPECT_TRUE(row.fits) << c.size.y;
        EXPECT_EQ(row.position, (Vec2{160, c.y})) << c.size.y;
    }

    // No place anywhere, no lifted cards: the span's left on the (raised) label line, not fitting.
    CombatLayout::Rects everything{{0, 0, 1280, 720}};
    CombatLayout::SlipPlace none = layout.slip_position(slip, 0.0f, {}, everything, {});
    EXPECT_FALSE(none.fits);
    EXPECT_EQ(none.position, (Vec2{160, 450 - 12 - 60}));

    // With a lifted card it stands above it, mounts ignored, still not fitting.
    CombatLayout::Rects lifted{{460, 380, 100, 140}};
    CombatLayout::SlipPlace above = layout.slip_position(slip, 0.0f, {}, everything, lifted);
    EXPECT_FALSE(above.fits);
    EXPECT_EQ(above.position, (Vec2{460, 380 - 12 - 60}));
}

TEST(CombatLayoutTest, PlaysTheLabelAsAChipBareWrappedOrOnPaper) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    ASSERT_EQ(layout.play_label_pos(), (Vec2{222, 400})) << "clear of the Pocket by the gap";
    Vec2 label{300, 22};
    auto probe = [](Vec2 answer) { return [answer](float) { return answer; }; };

    CombatLayout::LabelPlace chip = layout.play_label_position(label, {}, {}, {}, {250, 22});
    EXPECT_EQ(chip.position, (Vec2{840, 400}));
    EXPECT_TRUE(chip.chip);
    EXPECT_TRUE(chip.bare);

    CombatLayout::LabelPlace beside = layout.play_label_position(label, {{200, 380, 300, 100}});
    EXPECT_EQ(beside.position, (Vec2{512, 400})) << "right of the mounts";
    EXPECT_TRUE(beside.bare);
    EXPECT_FALSE(beside.chip);

    CombatLayout::Rects wide{{400, 390, 900, 60}};
    CombatLayout::LabelPlace wrapped = layout.play_label_position(label, wide, probe({160, 44}), {320, 40});
    EXPECT_TRUE(wrapped.bare);
    EXPECT_EQ(wrapped.width, 166.0f);
    EXPECT_EQ(wrapped.position, (Vec2{222, 378})) << "its last line stays on the label's line";

    CombatLayout::LabelPlace paper = layout.play_label_position(label, wide, probe({160, 66}), {320, 40});
    EXPECT_FALSE(paper.bare);
    EXPECT_EQ(paper.width, 0.0f);
    EXPECT_EQ(paper.position, (Vec2{222, 462})) << "on paper below the mounts";
}

TEST(CombatLayoutTest, PlacesTheLedgerBesideTheActingEnemy) {
    auto tokens = table_tokens();
    CombatLayout layout(*tokens, 1280);
    struct Case {
        Rect2 acting;
        CombatLayout::Rects mounts;
        Vec2 size;
        Vec2 position;
        bool right_of;
    };
    const Case cases[] = {
        {{300, 20, 200, 250}, {{300, 20, 200, 250}}, {240, 120}, {512, 100}, true},
        {{900, 20, 200, 250}, {{900, 20, 200, 250}}, {240, 120}, {234, 100}, false},
        {{300, 20, 200, 250}, {{0, 0, 1280, 720}}, {240, 120}, {512, 100}, true},
        {{300, 20, 200, 250}, {}, {1100, 120}, {180, 100}, true},
        // Three plates leave no room beside them: under them all, above the hand row, not over a plate;
        // too tall for that room, over a plate that is not acting.
        {{500, 20, 200, 250}, {{234, 20, 200, 250}, {500, 20, 200, 250}, {800, 20, 200, 250}}, {240, 120},
         {234, 282}, false},
        {{500, 20, 200, 250}, {{234, 20, 200, 250}, {500, 20, 200, 250}, {800, 20, 200, 250}}, {240, 200},
         {234, 100}, false},
    };
    for (const Case& c : cases) {
        CombatLayout::LedgerPlace place = layout.ledger_position(c.size, 0.0f, c.acting, c.mounts);
        EXPECT_EQ(place.position, c.position) << c.acting.position.x << " " << c.size.x;
        EXPECT_EQ(place.right_of, c.right_of);
    }
    // Below the rectangles to avoid when the first pass finds nothing.
    CombatLayout::LedgerPlace lowered =
        layout.ledger_position({240, 120}, 0.0f, {900, 20, 200, 250}, {{900, 20, 200, 250}}, {{0, 0, 880, 200}});
    EXPECT_EQ(lowered.position, (Vec2{234, 212}));
    EXPECT_FALSE(lowered.right_of);

    // A pattern slip beside its mount, or nowhere.
    Rect2 mount{300, 74, 200, 196};
    CombatLayout::SlipPlace slip = layout.pattern_slip_position({160, 40}, 0.0f, mount, {mount});
    EXPECT_TRUE(slip.fits);
    EXPECT_EQ(slip.position, (Vec2{512, 224}));
    CombatLayout::SlipPlace none =
        layout.pattern_slip_position({160, 40}, 0.0f, mount, {mount, {520, 74, 200, 196}});
    EXPECT_FALSE(none.fits);
    EXPECT_EQ(none.position, (Vec2{}));
}

TEST(CombatLayoutTest, TurnedBoundsGrowWithTheAngle) {
    EXPECT_EQ(CombatLayout::drawn_bounds({10, 20, 100, 40}, 0.0f), (Rect2{10, 20, 100, 40}));
    Rect2 quarter = CombatLayout::drawn_bounds({10, 20, 100, 40}, 90.0f);
    EXPECT_NEAR(quarter.position.x, 40.0f, 1e-4f);
    EXPECT_NEAR(quarter.size.y, 100.0f, 1e-4f);
}

}  // namespace quennor
