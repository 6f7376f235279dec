/*
 * Checks the parts of the expedition map: the words and look of a station, its mark, the routes
 * between stations and the row ruler. The first three tests put a view into a state and read back
 * text, sizes and flags, without stepping a frame. The points for rings and routes come from
 * SurveySketch and are handed to the views, which derive discs and ticks from them. The last test
 * works on the drawn result instead: it changes a theme token, steps the viewport, captures a
 * picture and counts dark pixels.
 */
#include "scenes/expedition/map_views.h"

#include <gtest/gtest.h>

#include "engine/image.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "scenes/expedition/survey_sketch.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using Station = SurveyStates::Station;
using Route = SurveyStates::Route;

class MapViewsTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of a test body, so the views made in a test are
    // destroyed before the viewport is.
    testing::HeadlessViewport viewport{false};
};

// The caption, the tooltip and the accessible text are three separate wordings: a rest station is
// "Camp" in the caption but "Rest: ..." in the tooltip. State adds an ending to the tooltip and a
// different one to the accessible text. The visited camp is also off the path, yet reads "Behind
// you." and not "Not on your path.", so the state wins there. A kind with no words of its own,
// old_mill_race, is turned into "Old Mill Race" and used for all three.
TEST_F(MapViewsTest, StationWordsByKindStateAndPath) {
    struct Case {
        std::string kind;
        Station state;
        bool on_path;
        std::string caption;
        std::string tooltip;
        std::string accessible;
    };
    const Case cases[] = {
        {"fight", Station::REACHABLE, true, "Fight", "Fight: one of the heath's Horrors.", "Fight, can travel here"},
        {"rest", Station::VISITED, false, "Camp", "Rest: recover, or mend your deck. Behind you.", "Camp, visited"},
        {"shop", Station::PASSED, false, "Store",
         "Shop: spend gold on cards, Pocket items, or removing a card. Not on your path.", "Store, passed by"},
        {"elite", Station::CURRENT, false, "Horror", "Elite: a stronger Horror, and a better reward. You are here.",
         "Horror, you are here"},
        {"whisper", Station::AHEAD, true, "Whisper", "Whisper: something asks for a choice.", "Whisper, ahead"},
        {"old_mill_race", Station::AHEAD, true, "Old Mill Race", "Old Mill Race", "Old Mill Race, ahead"},
        {"boss", Station::AHEAD, true, "Boss", "Boss: something waits at the end of the line.", "Boss, ahead"},
    };
    for (const auto& c : cases) {
        MapNodeView view(3, c.kind);
        view.set_on_path(c.on_path);
        view.set_state(c.state);
        EXPECT_EQ(view.caption_text(), c.caption) << c.kind;
        EXPECT_EQ(view.tooltip_text(), c.tooltip) << c.kind;
        EXPECT_EQ(view.accessible_text(), c.accessible) << c.kind;
        EXPECT_EQ(view.accessible_name(), c.accessible) << c.kind;
        EXPECT_EQ(view.name(), "Station3");
    }
    // An unknown kind still gets readable words but an empty icon name, and the icon name need not
    // equal the kind: investigation gives map_investigate.
    EXPECT_EQ(MapNodeView(0, "old_mill_race").icon_name(), "");
    EXPECT_EQ(MapNodeView(0, "investigation").icon_name(), "map_investigate");

    // The boss with its record: the place, the boss's name in the words, the record's icon.
    MapNodeView boss(9, "boss");
    EXPECT_EQ(boss.icon_name(), "");
    boss.set_boss("The Sluice", "the Warden", "station_sluice");
    boss.set_state(Station::REACHABLE);
    EXPECT_EQ(boss.caption_text(), "The Sluice");
    EXPECT_EQ(boss.tooltip_text(), "The Sluice, where the Warden waits.");
    EXPECT_EQ(boss.accessible_text(), "The Sluice, where the Warden waits, can travel here");
    EXPECT_EQ(boss.icon_name(), "station_sluice");
    // A record without place, name or icon keeps the plain words and no icon.
    MapNodeView bare(9, "boss");
    bare.set_boss("", "", "");
    EXPECT_EQ(bare.caption_text(), "Boss");
    EXPECT_EQ(bare.tooltip_text(), "Boss: something waits at the end of the line.");
    EXPECT_FALSE(bare.shows_icon());
    EXPECT_EQ(bare.label_face(), "display");

    // The record's icon becomes a file name only as a plain word.
    for (auto [given, shown] : {std::pair{"station_sluice", "station_sluice"}, std::pair{"../../etc/passwd", ""},
                                std::pair{"a/b", ""}, std::pair{"lamp.svg", ""}, std::pair{"", ""}}) {
        EXPECT_EQ(MapNodeView::boss_icon(given), shown) << given;
    }
}

TEST_F(MapViewsTest, StationLooksByState) {
    MapNodeView elite(1, "elite");
    elite.set_state(Station::CURRENT);
    EXPECT_EQ(elite.ring_width(), 2.6f);  // heavy
    EXPECT_TRUE(elite.has_second_ring());
    EXPECT_TRUE(elite.has_centre_dot());
    EXPECT_FALSE(elite.shows_icon());
    EXPECT_FALSE(elite.is_graphite());

    MapNodeView fight(2, "fight");
    // Taken before any state is set and compared again once the station is passed. The label goes
    // from size 16 bold to 15 plain in between, so equality shows that the reserved space does not
    // follow the current lettering.
    engine::Rect2 reserve = fight.label_reserve();
    fight.set_state(Station::REACHABLE);
    EXPECT_TRUE(fight.label_bold() && fight.label_underlined());
    EXPECT_EQ(fight.label_size(), 16);
    EXPECT_EQ(fight.ring_width(), 2.2f);
    EXPECT_FALSE(fight.has_second_ring());
    fight.set_state(Station::PASSED);
    EXPECT_FALSE(fight.label_bold());
    EXPECT_TRUE(fight.label_struck() && fight.is_struck() && fight.is_graphite());
    EXPECT_EQ(fight.label_size(), 15);
    EXPECT_EQ(fight.label_reserve(), reserve);
    fight.set_state(Station::VISITED);
    EXPECT_TRUE(fight.is_filled());
    EXPECT_TRUE(fight.shows_icon());

    // Geometry: the ring centre sits the label gap below the top, centred across the hit width.
    EXPECT_EQ(fight.ring_centre(), (engine::Vec2{60.0f, 17.0f + 4.0f}));
    // place_at() takes the point for the ring's centre, not the top left corner: 300 - 60 = 240
    // and 200 - 21 = 179. The height adds the gap of 4, the ring's diameter of 34 (twice 17) and
    // 30 below it.
    fight.place_at({300, 200});
    EXPECT_EQ(fight.position(), (engine::Vec2{240.0f, 179.0f}));
    EXPECT_EQ(fight.size(), (engine::Vec2{120.0f, 4.0f + 34.0f + 30.0f}));

    // The mark's disc is the ring's first full turn.
    StationMark mark(&fight);
    EXPECT_EQ(mark.name(), "Mark2");
    SurveySketch sketch(4);
    auto ring = sketch.ring(fight.ring_centre(), fight.radius(), 0.5, 0.04);
    mark.set_rings(ring, {});
    // The ring runs 0.5 radians past a full turn, so its closing points overlap the start and must
    // stay out of the disc. With 30 steps over 2π + 0.5, one full turn ends at step 27.79, rounded
    // down to 27. Point 0 counts too, which makes 28 points.
    std::size_t last = static_cast<std::size_t>(std::floor(30 * 2 * 3.14159265358979 / (2 * 3.14159265358979 + 0.5)));
    EXPECT_EQ(mark.disc().size(), last + 1);
    // Three points are too few for a disc, and the second call must also drop the disc left by the
    // first.
    mark.set_rings({{0, 0}, {1, 1}, {2, 2}}, {});
    EXPECT_TRUE(mark.disc().empty());
}

TEST_F(MapViewsTest, RoutesAndTheRuler) {
    MapPath path(2, 5);
    EXPECT_EQ(path.name(), "Route2_5");
    SurveySketch sketch(6);
    path.set_points(sketch.curve({0, 0}, {100, 0}, 10));
    EXPECT_EQ(path.ticks().size(), 7u);
    struct Case {
        Route state;
        bool graphite;
        bool dashed;
        bool ticks;
        float width;
    };
    // Ticks are worked out from the points, before any state is set; has_ticks() then says whether
    // the state shows them, which of these four is true for WALKED alone. The same path goes
    // through all the states, so each one must also undo the look of the one before.
    for (const Case& c : {Case{Route::WALKED, false, false, true, 2.0f}, Case{Route::NEXT, false, false, false, 1.8f},
                          Case{Route::AHEAD, true, false, false, 1.2f}, Case{Route::DEAD, true, true, false, 1.1f}}) {
        path.set_state(c.state);
        EXPECT_EQ(path.is_graphite(), c.graphite);
        EXPECT_EQ(path.is_dashed(), c.dashed);
        EXPECT_EQ(path.has_ticks(), c.ticks);
        EXPECT_EQ(path.line_width(), c.width);
    }

    SurveyRuler ruler;
    // A new ruler already holds one row, so the count never starts as 0/0. That single dot is both
    // the current row and the last one, and BOSS wins.
    EXPECT_EQ(ruler.count_text(), "1/1");
    EXPECT_EQ(ruler.dot_count(), 1);
    EXPECT_EQ(ruler.dot_kind(0), SurveyRuler::Dot::BOSS);
    EXPECT_EQ(ruler.dot_x(0), 24.0f);
    EXPECT_EQ(ruler.accessible_name(), "Row 1 of 1. 0 rows walked, 0 to the boss.");
    // Rows count from 1 and dots from 0, so row 3 is dot 2. Walked rows are 3 - 1 = 2 and rows to
    // the boss 6 - 3 = 3.
    ruler.show_rows(3, 6);
    EXPECT_EQ(ruler.accessible_name(), "Row 3 of 6. 2 rows walked, 3 to the boss.");
    EXPECT_EQ(ruler.dot_kind(0), SurveyRuler::Dot::WALKED);
    EXPECT_EQ(ruler.dot_kind(2), SurveyRuler::Dot::CURRENT);
    EXPECT_EQ(ruler.dot_kind(3), SurveyRuler::Dot::AHEAD);
    EXPECT_EQ(ruler.dot_x(5), 200.0f);
    // A row outside the range is pulled to the nearest end: 0 becomes 1, and 9 of 6 becomes 6.
    ruler.show_rows(0, 6);
    EXPECT_EQ(ruler.count_text(), "1/6");
    ruler.show_rows(9, 6);
    EXPECT_EQ(ruler.count_text(), "6/6");
    EXPECT_EQ(ruler.dot_kind(5), SurveyRuler::Dot::BOSS);
}

// A chain pattern that never moves on would never end its walk: the chain is drawn solid, with one line.
TEST(SurveyRulerGuardTest, AChainDashThatDoesNotMoveOnDrawsSolid) {
    testing::KitTokens tokens([](Json& doc) { doc["components"]["survey_map"]["ruler"]["chain_dash"] = {0, 0}; });
    // The capture starts before the ruler exists, so a complaint made while the tokens are first
    // read is caught as well.
    log::Capture capture;
    testing::HeadlessViewport viewport;
    auto* ruler = viewport.root().make_child<SurveyRuler>();
    ruler->show_rows(2, 5);
    viewport.step(2);
    engine::Image picture = viewport.capture();
    float mid = ruler->size().y / 2.0f;
    // Between two dots the chain is unbroken.
    float x = (ruler->dot_x(3) + ruler->dot_x(4)) / 2.0f;
    int inked = 0;
    for (int dx = -6; dx <= 6; ++dx) {
        engine::Color c = picture.pixel(static_cast<int>(x) + dx, static_cast<int>(mid));
        inked += c.r < 0.5f ? 1 : 0;
    }
    EXPECT_EQ(inked, 13);
    bool reported = false;
    // The line may stand anywhere in the captured errors, so other messages do not upset the
    // check.
    for (const std::string& line : capture.err()) {
        reported = reported || line == "theme tokens: malformed components/survey_map/ruler/chain_dash";
    }
    EXPECT_TRUE(reported);
}

}  // namespace quennor
