#include "scenes/shell/tip_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

const Rect2 CANVAS{0, 0, 1000, 600};
constexpr float MARGIN = 20.0f;
const Vec2 SLIP{200, 100};

}  // namespace

TEST(TipPlacementTest, BesideTriesRightLeftAboveBelow) {
    struct Case {
        const char* what;
        Rect2 subject;
        std::vector<Rect2> avoid;
        Rect2 expected;
    };
    const std::vector<Case> cases = {
        {"room on the right", {400, 250, 100, 100}, {}, {520, 250, 200, 100}},
        {"subject at the right edge takes the left", {880, 250, 100, 100}, {}, {660, 250, 200, 100}},
        {"right candidate kept inside vertically", {400, 0, 100, 40}, {}, {520, 20, 200, 100}},
        // Right and left overlap avoided rectangles and are dropped without sliding; above slides.
        {"above slides to the nearest free place",
         {400, 250, 100, 100},
         {{520, 250, 10, 10}, {300, 250, 10, 10}, {300, 100, 120, 50}},
         {440, 130, 200, 100}},
        // Touching an avoided rectangle along an edge counts as clear.
        {"touching is clear", {400, 250, 100, 100}, {{720, 250, 50, 50}}, {520, 250, 200, 100}},
        // Everything around the subject blocked: above and below find no slid place.
        {"nowhere", {400, 250, 100, 100}, {{0, 0, 1000, 240}, {0, 360, 1000, 240}, {500, 240, 500, 120},
                                           {0, 240, 400, 120}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TipPlacement::beside(SLIP, c.subject, c.avoid, CANVAS, MARGIN), c.expected) << c.what;
    }
}

TEST(TipPlacementTest, BoxTallerThanTheInnerAreaIsDroppedBesideAndAbove) {
    EXPECT_FALSE(TipPlacement::beside({200, 700}, {400, 250, 100, 100}, {}, CANVAS, MARGIN).has_area());
}

TEST(TipPlacementTest, ExplicitGapSeparatesNoteFromSubject) {
    EXPECT_EQ(TipPlacement::beside(SLIP, {400, 250, 100, 100}, {}, CANVAS, MARGIN, 5.0f),
              Rect2(505, 250, 200, 100));
}

TEST(TipPlacementTest, SlidingPrefersNearestThenEarlierThenRightSide) {
    // One rectangle centred under the box: both sides are at the same distance, the right side wins.
    Rect2 box{400, 0, 200, 50};
    EXPECT_EQ(TipPlacement::slide(box, {{450, 0, 100, 50}}, 0, 800, 10), Rect2(560, 0, 200, 50));
    // Two rectangles offering places at the same distance: the earlier rectangle's place stays.
    std::vector<Rect2> two{{380, 0, 30, 50}, {590, 0, 30, 50}};
    // (410 and 390 overlap the other rectangle; 180 and 620 are both 220 away.)
    EXPECT_EQ(TipPlacement::slide(box, two, 0, 800, 0), Rect2(180, 0, 200, 50));
    // Limits refuse places; nothing left gives the empty rectangle.
    EXPECT_FALSE(TipPlacement::slide(box, {{0, 0, 1000, 50}}, 0, 800, 10).has_area());
    // A clear box stays.
    EXPECT_EQ(TipPlacement::slide(box, {{0, 60, 1000, 50}}, 0, 800, 10), box);
}

TEST(TipPlacementTest, DockedSlidesAlongTheTopAndFallsBackToTheCentre) {
    EXPECT_EQ(TipPlacement::docked_at(SLIP, 20, CANVAS), Rect2(400, 20, 200, 100));
    EXPECT_EQ(TipPlacement::docked_at(SLIP, 20, CANVAS, {{450, 0, 100, 60}}, 20), Rect2(570, 20, 200, 100));
    std::vector<Rect2> full{{0, 0, 1000, 60}};
    EXPECT_FALSE(TipPlacement::docked_at(SLIP, 20, CANVAS, full, 20).has_area());
    EXPECT_EQ(TipPlacement::docked(SLIP, CANVAS, 20, full, 20), Rect2(400, 20, 200, 100));
}

TEST(TipPlacementTest, LeaderEndsOnTheSubject) {
    struct Case {
        const char* what;
        Rect2 note;
        Rect2 subject;
        std::vector<Vec2> expected;
    };
    const std::vector<Case> cases = {
        {"overlap gives no points", {0, 0, 100, 100}, {50, 50, 100, 100}, {}},
        {"note on the right", {300, 0, 100, 100}, {100, 25, 100, 50}, {{300, 50}, {200, 50}}},
        {"note on the left, centre below the note", {0, 0, 100, 100}, {200, 150, 50, 100},
         {{100, 100}, {200, 150}}},
        {"note below", {0, 300, 100, 100}, {20, 100, 40, 100}, {{40, 300}, {40, 200}}},
        {"note on the right, centre below the note", {300, 0, 100, 100}, {100, 150, 100, 200},
         {{300, 100}, {200, 150}}},
        {"note above, centre beyond the note", {0, 0, 100, 100}, {80, 200, 200, 50}, {{100, 100}, {100, 200}}},
        {"note above", {0, 0, 100, 100}, {50, 200, 100, 50}, {{100, 100}, {100, 200}}},
        {"touching on the right", {200, 0, 100, 100}, {100, 0, 100, 100}, {{200, 50}, {200, 50}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TipPlacement::leader(c.note, c.subject), c.expected) << c.what;
    }
}

}  // namespace quennor
