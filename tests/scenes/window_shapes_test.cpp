// The in-run screens in windows of other shapes and sizes: 4:3, 21:9 and a small 800×600 window. The
// pieces the table keeps at the bottom or the right edge stay there, what stands in the middle stays in the
// middle, and no words reach the screen under the text floor. QUENNOR_UPDATE_GOLDEN=1 rewrites the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/combat/combat.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_database.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/image.h"
#include "engine/window.h"
#include "platform/log.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/hand_row.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/pile_button.h"
#include "scenes/expedition/map_screen_parts.h"
#include "scenes/expedition/map_views.h"
#include "scenes/common/hud.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/scenes/combat/packaged_fight.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/ui_theme.h"
#include "scenes/feedback/feedback_overlay.h"
#include "tests/scenes/expedition/expedition_run_fixture.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_sizes.h"
#include "tests/support/user_root.h"
#include "tests/scenes/investigation/packaged_location.h"

namespace quennor {
namespace {

using engine::Rect2;
using engine::Vec2;

// The size is what the window is asked for, not what it ends up with, since the canvas has a least
// size. The suffix ends the golden file's name in GOLDEN_SHAPES; in the other lists it only names
// the shape in failure messages.
struct Shape {
    int width;
    int height;
    const char* suffix;
};

// The golden windows, and the three shapes the anchors are checked at. Windows asked for at 1024×768 and
// 800×600 stay at the least width, 1116, and the second at the least height, 720.
constexpr Shape GOLDEN_SHAPES[] = {{1024, 768, "_1116x768"}, {2560, 1080, "_2560x1080"}, {800, 600, "_1116x720"}};
// The order matters: check_anchors takes the second entry, 16:9, as the reference the other two
// are measured against, so a new shape goes at the end.
constexpr Shape ANCHOR_SHAPES[] = {{1600, 1200, "4:3"}, {1280, 720, "16:9"}, {2560, 1080, "21:9"}};

// A screen of the run built in the viewport's root.
struct Stand {
    std::function<engine::Control*(testing::HeadlessViewport&)> build;
};

// Three enemies, because the overlap tests assert exactly three plates and check them against one
// another. The viewport's tree holds the screen; the returned pointer is only for looking at it
// and ends with the viewport.
CombatScreen* build_fight(testing::HeadlessViewport& viewport) {
    auto* screen = viewport.root().make_child<CombatScreen>();
    screen->show_combat(
        testing::packaged_fight({"reed_wight", "drowned_chorister", "causeway_hound"}, Combat::WinCondition::DEFEAT_ALL,
                                0, true)
            .combat.get());
    return screen;
}

InvestigationScreen* build_location(testing::HeadlessViewport& viewport) {
    return testing::packaged_location(viewport);
}

// Builds the map over a newly started expedition, so every window begins from the same arguments
// and no state is carried over from the window before.
MapScreen* build_map(testing::HeadlessViewport& viewport) {
    // Static, so the runner lives on after this function returns, while the caller still steps and
    // draws the screen. The next call replaces it, by which time in_window has closed the earlier
    // viewport.
    static std::shared_ptr<StoryRunner> runner;
    const GameData& data = testing::packaged_data();
    // Takes the first packaged expedition, so the packaged data must hold at least one: front() on
    // an empty list is undefined.
    const ExpeditionData& expedition = *data.expeditions->get_all().front();
    auto start = testing::everything_unlocked(data, expedition);
    auto regions = ExpeditionContent::regions_of(data, {testing::first_story().id});
    runner = std::shared_ptr<StoryRunner>(
        StoryRunner::new_expedition(expedition, data, 5, start.unlocked, start.card_pool, regions));
    auto* screen = viewport.root().add(std::make_unique<MapScreen>());
    screen->save_path = "user://save/expedition.json";
    // The data pointer is built from an empty owner and a plain address, so it counts no
    // references and frees nothing. It stays valid only as long as the packaged data itself does.
    screen->setup({std::shared_ptr<void>(), &data}, runner);
    return screen;
}

ShopScreen* build_shop(testing::HeadlessViewport& viewport) {
    // The fixture holds the data and the runner the shop is set up with, so it has to outlive this
    // call. A second call builds the new fixture first and then destroys the old one, whose window
    // is closed by then.
    static std::unique_ptr<testing::ExpeditionRunFixture> fixture;
    fixture = std::make_unique<testing::ExpeditionRunFixture>();
    fixture->at_shop();
    // The screen hangs under the fixture's themed holder rather than straight under the root, as
    // the fight and the map do.
    auto* screen = testing::ExpeditionRunFixture::themed_holder(viewport.root()).add(std::make_unique<ShopScreen>());
    screen->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
    screen->setup(fixture->data, fixture->runner);
    return screen;
}

BetweenActsPage* build_between_acts(testing::HeadlessViewport& viewport) {
    // Separate from the fixture in build_shop, so building one of the two screens never pulls the
    // data out from under the other.
    static std::unique_ptr<testing::ExpeditionRunFixture> fixture;
    fixture = std::make_unique<testing::ExpeditionRunFixture>();
    fixture->between_acts();
    auto* page = testing::ExpeditionRunFixture::themed_holder(viewport.root()).add(std::make_unique<BetweenActsPage>());
    page->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
    page->setup(fixture->data, fixture->runner);
    return page;
}

// Builds the screen in a window of that shape, lets it settle and hands it to `look`; no error line on the way.
template <typename Screen>
void in_window(const Shape& shape, Screen* (*build)(testing::HeadlessViewport&),
               const std::function<void(testing::HeadlessViewport&, Screen&)>& look) {
    // Adds the shape to every failure reported from here down, including those inside `look`,
    // whose own messages seldom say which window they came from.
    SCOPED_TRACE(shape.suffix);
    // The capture starts before anything is built, so errors logged while building, settling and
    // looking are all collected. Lines logged while the viewport is torn down come after the loop
    // below has read them and are not reported.
    log::Capture capture;
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, shape.width, shape.height);
    // A failed ASSERT leaves only this function, not the test. The caller goes on to the next
    // shape with `look` never run, which is why check_anchors counts its rows afterwards.
    ASSERT_TRUE(viewport.has_window());
    Screen* screen = build(viewport);
    ASSERT_NE(screen, nullptr);
    viewport.step(4);
    look(viewport, *screen);
    // Each captured line becomes a failure of its own and none of them stops the test, so one run
    // shows every error of the window.
    for (const std::string& line : capture.err()) {
        ADD_FAILURE() << line;
    }
}

// Runs the picture and text checks on one screen in the three golden windows. The file is the name
// plus the shape's suffix: "combat_screen" in the first window is compared with
// combat_screen_1116x768.png in tests/scenes/golden.
template <typename Screen>
void check_goldens(const std::string& name, Screen* (*build)(testing::HeadlessViewport&)) {
    for (const Shape& shape : GOLDEN_SHAPES) {
        in_window<Screen>(shape, build, [&](testing::HeadlessViewport& viewport, Screen&) {
            engine::Image picture = viewport.capture();
            // The limit is read from the default window settings rather than written out again. A
            // window asked for at 800 wide must still give a picture at least that wide, or the
            // sizes in the golden names would no longer fit.
            Vec2 least = engine::WindowSettings{}.least_canvas;
            EXPECT_GE(picture.width(), static_cast<int>(least.x));
            EXPECT_GE(picture.height(), static_cast<int>(least.y));
            EXPECT_TRUE(testing::matches_golden(
                picture, testing::source_root() + "/tests/scenes/golden/" + name + shape.suffix + ".png", {4, 200}));
            // The floor is checked on the tree alone, while the two contrast checks pair the tree
            // with the picture. No step may come between the capture and these calls, or the
            // labels could have moved away from the pixels they are compared with.
            testing::check_text_floor(viewport.tree(), ThemeTokens::shared()->text_floor());
            testing::check_text_contrast(viewport.tree(), picture);
            testing::check_drawn_text_contrast(viewport.tree(), picture);
        });
    }
}

// How a piece keeps its place as the canvas changes shape: its distance from the edge it is anchored to,
// or its middle's distance from the canvas's middle, is the same in every window.
enum class Edge { LEFT, TOP, RIGHT, BOTTOM, MIDDLE_X, MIDDLE_Y };

// One row of an anchor table: a piece, the edge it holds to and how to find its rectangle. A piece
// held on two sides takes two rows. The function takes a plain Control so that all screens share
// this type; it casts back to its own screen, so a table must be run with the matching builder.
struct Anchor {
    const char* piece;
    Edge edge;
    std::function<Rect2(engine::Control&)> rect;
};

// Turns a rectangle into the one number that should not change with the window. On a canvas 1280
// wide, a button ending at 1260 has a RIGHT distance of 20, and on one 1600 wide it must end at
// 1580 to keep it. The two middle distances are signed: a centre at 630 on the 1280 canvas gives
// -10.
float distance(Edge edge, const Rect2& rect, Vec2 canvas) {
    switch (edge) {
        case Edge::LEFT:
            return rect.position.x;
        case Edge::TOP:
            return rect.position.y;
        case Edge::RIGHT:
            return canvas.x - rect.end().x;
        case Edge::BOTTOM:
            return canvas.y - rect.end().y;
        case Edge::MIDDLE_X:
            return rect.center().x - canvas.x / 2.0f;
        case Edge::MIDDLE_Y:
            return rect.center().y - canvas.y / 2.0f;
    }
    // Reached by none of the named edges, since each case returns; it gives the function a value
    // on every path.
    return 0.0f;
}

// The smallest rectangle holding all the given ones, so that a row of cards or plates can be
// anchored as one piece. Spans of 100 to 200 and 180 to 300 give 100 to 300. An empty list gives a
// default rectangle, since front() below needs at least one element.
Rect2 around(const std::vector<Rect2>& rects) {
    if (rects.empty()) {
        return {};
    }
    Vec2 low = rects.front().position;
    Vec2 high = rects.front().end();
    for (const Rect2& rect : rects) {
        low = {std::min(low.x, rect.position.x), std::min(low.y, rect.position.y)};
        high = {std::max(high.x, rect.end().x), std::max(high.y, rect.end().y)};
    }
    // A Rect2 is a position and a size, not two corners, hence the subtraction.
    return {low, high - low};
}

// Measures every anchor in each shape first and compares afterwards, because the reference window
// is not the first one built. `seen` has one row per shape and one column per anchor, both in the
// order of their lists.
template <typename Screen>
void check_anchors(Screen* (*build)(testing::HeadlessViewport&), const std::vector<Anchor>& anchors) {
    std::vector<std::vector<float>> seen;
    for (const Shape& shape : ANCHOR_SHAPES) {
        in_window<Screen>(shape, build, [&](testing::HeadlessViewport& viewport, Screen& screen) {
            Vec2 canvas = viewport.tree().canvas_size();
            std::vector<float> row;
            for (const Anchor& anchor : anchors) {
                Rect2 rect = anchor.rect(screen);
                // Staying the same distance from an edge is not enough: the piece must also be
                // wholly on the canvas. Half a pixel is allowed for rounding.
                EXPECT_TRUE(rect.position.x >= -0.5f && rect.position.y >= -0.5f && rect.end().x <= canvas.x + 0.5f &&
                            rect.end().y <= canvas.y + 0.5f)
                    << anchor.piece << " leaves the window";
                row.push_back(distance(anchor.edge, rect, canvas));
            }
            seen.push_back(row);
        });
    }
    // A window that failed to open or build adds no row. Stopping here keeps seen[1] in range and
    // keeps each row paired with the shape whose suffix the message prints.
    ASSERT_EQ(seen.size(), std::size(ANCHOR_SHAPES));
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        for (std::size_t shape = 0; shape < seen.size(); ++shape) {
            // The wide table's columns are a little wider than the compact one's, which moves a middle a few
            // pixels; an edge keeps its distance exactly.
            float within = anchors[i].edge == Edge::MIDDLE_X || anchors[i].edge == Edge::MIDDLE_Y ? 24.0f : 1.0f;
            // The 16:9 row is compared with itself and always agrees; the other two do the work. A
            // bottom distance of 12 at 16:9 may be 11 to 13 elsewhere, while a middle offset of 0
            // may be anything from -24 to 24.
            EXPECT_NEAR(seen[shape][i], seen[1][i], within)
                << anchors[i].piece << " at " << ANCHOR_SHAPES[shape].suffix << " against 16:9";
        }
    }
}

// Global rectangles, because they are compared with the canvas and not with a parent. The control
// must not be null.
Rect2 rect_of(const engine::Control* control) { return control->global_rect(); }

TEST(WindowShapesTest, TheFightKeepsItsEdgesAndItsMiddle) {
    // The fan counts as one piece: the rectangle around all its cards is anchored, so no single
    // card has to keep its place.
    auto hand = [](engine::Control& screen) {
        std::vector<Rect2> rects;
        for (HandCardView* view : static_cast<CombatScreen&>(screen).hand_views()) {
            rects.push_back(view->bounds());
        }
        return around(rects);
    };
    auto plates = [](engine::Control& screen) {
        std::vector<Rect2> rects;
        for (EnemyView* plate : static_cast<CombatScreen&>(screen).plates()) {
            rects.push_back(plate->global_rect());
        }
        return around(rects);
    };
    // The explicit return type keeps this a reference to the screen; without it the lambda would
    // try to return a copy. The anchors below capture it by reference, which holds because
    // check_anchors runs them all before the test body ends.
    auto fight = [](engine::Control& screen) -> CombatScreen& { return static_cast<CombatScreen&>(screen); };
    check_anchors<CombatScreen>(
        build_fight,
        {
            {"hand", Edge::BOTTOM, hand},
            {"hand", Edge::MIDDLE_X, hand},
            {"end turn", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(fight(s).end_turn_button); }},
            {"end turn", Edge::RIGHT, [&](engine::Control& s) { return rect_of(fight(s).end_turn_button); }},
            {"exhaust", Edge::RIGHT, [&](engine::Control& s) { return rect_of(fight(s).pile_button("exhaust")); }},
            {"draw", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(fight(s).pile_button("draw")); }},
            {"draw", Edge::LEFT, [&](engine::Control& s) { return rect_of(fight(s).pile_button("draw")); }},
            {"energy", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(fight(s).energy_seal); }},
            {"pocket", Edge::TOP, [&](engine::Control& s) { return rect_of(fight(s).pocket_slot); }},
            {"enemy row", Edge::TOP, plates},
            {"enemy row", Edge::MIDDLE_X, plates},
        });
}

// A location's column: the names, the plaques and the row under them at the top, the bar at the bottom; the
// free height between goes to the lines under the row.
TEST(WindowShapesTest, ALocationKeepsItsEdges) {
    auto at = [](engine::Control& screen) -> InvestigationScreen& { return static_cast<InvestigationScreen&>(screen); };
    // Joins the location cards into one rectangle, so the anchors below speak of the row's outer
    // edges and not of the first or last card.
    auto row = [&](engine::Control& s) {
        std::vector<Rect2> rects;
        for (LocationCardView* view : at(s).card_views()) {
            rects.push_back(view->global_rect());
        }
        return around(rects);
    };
    // Only edges are asked for here and no middles, so every distance has to hold within one
    // pixel.
    check_anchors<InvestigationScreen>(
        build_location,
        {
            {"plaques", Edge::TOP, [&](engine::Control& s) { return rect_of(&at(s).hud()); }},
            {"plaques", Edge::RIGHT, [&](engine::Control& s) { return rect_of(&at(s).hud()); }},
            {"row", Edge::TOP, row},
            {"row", Edge::LEFT, row},
            {"pocket", Edge::RIGHT, [&](engine::Control& s) { return rect_of(&at(s).pocket_slot()); }},
            {"pocket", Edge::TOP, [&](engine::Control& s) { return rect_of(&at(s).pocket_slot()); }},
            {"deck", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(at(s).deck_button); }},
            {"leave", Edge::RIGHT, [&](engine::Control& s) { return rect_of(at(s).leave_button); }},
            {"leave", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(at(s).leave_button); }},
            {"lower area", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(&at(s).lower_area()); }},
        });
}

// The shop's page fills the window inside its margin: the header at the top, the stock (the offers and the
// foot with its buttons) in the middle of the room under it.
TEST(WindowShapesTest, TheShopKeepsItsHeaderAndItsStockInTheMiddle) {
    auto shop = [](engine::Control& screen) -> ShopScreen& { return static_cast<ShopScreen&>(screen); };
    // The cards are fetched by index up to card_count() and joined, so the middle that is checked
    // is that of the whole offer.
    auto cards = [&](engine::Control& s) {
        std::vector<Rect2> rects;
        for (int i = 0; i < shop(s).card_count(); ++i) {
            rects.push_back(shop(s).card_view(i)->global_rect());
        }
        return around(rects);
    };
    // The leave button mixes the two kinds of anchor: across, it holds to the right edge within
    // one pixel; up and down, it follows the stock in the middle and has the wider 24.
    check_anchors<ShopScreen>(
        build_shop,
        {
            {"page", Edge::LEFT, [&](engine::Control& s) { return rect_of(&shop(s).page()); }},
            {"page", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(&shop(s).page()); }},
            {"gold", Edge::TOP, [&](engine::Control& s) { return rect_of(shop(s).hud()); }},
            {"gold", Edge::RIGHT, [&](engine::Control& s) { return rect_of(shop(s).hud()); }},
            {"cards", Edge::MIDDLE_X, cards},
            {"cards", Edge::MIDDLE_Y, cards},
            {"leave", Edge::RIGHT, [&](engine::Control& s) { return rect_of(&shop(s).leave_button()); }},
            {"leave", Edge::MIDDLE_Y, [&](engine::Control& s) { return rect_of(&shop(s).leave_button()); }},
        });
}

TEST(WindowShapesTest, TheMapKeepsItsEdgesAndItsMiddle) {
    auto parts = [](engine::Control& screen) -> const MapScreen::Parts& {
        return static_cast<MapScreen&>(screen).parts();
    };
    // The sheet holds to the left and the right edge at once, so it cannot merely move, it has to
    // stretch: a canvas 500 wider needs a frame 500 wider, give or take two pixels.
    check_anchors<MapScreen>(
        build_map,
        {
            {"journal", Edge::TOP, [&](engine::Control& s) { return rect_of(parts(s).journal); }},
            {"plaques", Edge::RIGHT, [&](engine::Control& s) { return rect_of(parts(s).hud); }},
            {"sheet", Edge::LEFT, [&](engine::Control& s) { return rect_of(parts(s).frame); }},
            {"sheet", Edge::RIGHT, [&](engine::Control& s) { return rect_of(parts(s).frame); }},
            {"sheet", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(parts(s).frame); }},
            {"ruler", Edge::MIDDLE_X, [&](engine::Control& s) { return rect_of(parts(s).ruler); }},
            {"ruler", Edge::BOTTOM, [&](engine::Control& s) { return rect_of(parts(s).ruler); }},
        });
}

// Three screens in three windows make nine pictures. Each is built afresh for its window, so a
// failure in one leaves the others to be checked.
TEST(WindowShapesTest, TheFightALocationAndTheMapLikeTheirGoldens) {
    check_goldens<CombatScreen>("combat_screen", build_fight);
    check_goldens<InvestigationScreen>("investigation_screen", build_location);
    check_goldens<MapScreen>("map_seed5", build_map);
}

}  // namespace
}  // namespace quennor

namespace quennor {
namespace {

// Touching edges count as inside, and the hundredth of a pixel absorbs float rounding: an inner
// edge at 1280.005 passes against an outer one at 1280, and 1280.02 does not.
bool inside(const Rect2& inner, const Rect2& outer) {
    return inner.position.x >= outer.position.x - 0.01f && inner.position.y >= outer.position.y - 0.01f &&
           inner.end().x <= outer.end().x + 0.01f && inner.end().y <= outer.end().y + 0.01f;
}

// The report button and the other icon tickets: the seal stands in the middle of its ticket, inside its edges.
TEST(WindowShapesOverlapTest, AnIconTicketsSealStandsInsideItsMiddle) {
    testing::HeadlessViewport viewport(true, 1280, 720);
    auto& holder = testing::ExpeditionRunFixture::themed_holder(viewport.root());
    // Both buttons end up at the same place in the same holder, as the first is not removed. Each
    // pass reads only its own button's rectangles, so the overlap does not matter.
    for (UiTheme::ButtonStyle style : {UiTheme::ButtonStyle::TICKET, UiTheme::ButtonStyle::SECONDARY}) {
        auto* button = holder.add(UiTheme::make_button("", style, true));
        button->set_seal_icon(FeedbackOverlay::ICON);
        // Only the size is taken from the report button's rectangle. Its position is dropped for
        // one well within the window, so a null control and an empty canvas are enough to ask for
        // it.
        button->set_rect({{100, 100}, FeedbackOverlay::button_rect(nullptr, {}).size});
        // The seal's rectangle is read only after these frames, once the new size has been laid
        // out.
        viewport.step(2);
        ASSERT_NE(button->seal(), nullptr);
        Rect2 seal = button->seal()->global_rect();
        EXPECT_TRUE(inside(seal, button->global_rect())) << "the seal spills out of its ticket";
        EXPECT_NEAR(seal.center().x, button->global_rect().center().x, 0.5f);
        EXPECT_NEAR(seal.center().y, button->global_rect().center().y, 0.5f);
    }
}

// A location's first-time notes keep off its hint line: the line's words are among the rectangles a note avoids.
TEST(WindowShapesOverlapTest, ALocationsNotesKeepOffItsHintLine) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, 1280, 720);
    InvestigationScreen* screen = build_location(viewport);
    viewport.step(4);
    // The line under the row that says how to act on a card.
    engine::Label* hint = nullptr;
    // Held in a std::function so that the lambda can call itself. It walks the whole tree without
    // stopping early, so if several visible labels began with these words the last one would be
    // kept. rfind with position 0 tests the start of the text only.
    std::function<void(engine::Node&)> look = [&](engine::Node& node) {
        if (auto* label = dynamic_cast<engine::Label*>(&node);
            label != nullptr && label->is_visible_in_tree() && label->shown_text().rfind("Tap a card", 0) == 0) {
            hint = label;
        }
        for (int i = 0; i < node.child_count(); ++i) {
            look(*node.child(i));
        }
    };
    look(*screen);
    // The line is found by its wording, so changing its first words fails here and not at the
    // check of the rectangles.
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->is_visible_in_tree());
    ASSERT_FALSE(hint->shown_text().empty());
    Rect2 words = hint->global_rect();
    std::vector<Rect2> avoid = screen->tip_avoid();
    // The whole line must lie in one single rectangle of the list; two that cover it only between
    // them do not pass.
    EXPECT_TRUE(std::any_of(avoid.begin(), avoid.end(), [&](const Rect2& rect) { return inside(words, rect); }))
        << "a note may cover the hint line";
}

// The page between acts stands whole in the canvas and off the report button in the corner, at the least
// canvas (1116 wide, 768 and 720 high) as at 16:9 and 21:9; every word drawn on it is inside the canvas.
TEST(WindowShapesOverlapTest, ThePageBetweenActsStandsInsideTheCanvasOffTheReportButton) {
    // The first two are the requested sizes, and their labels give the canvas they end up with
    // after the least size is applied.
    constexpr Shape SHAPES[] = {
        {1024, 768, "1116x768"}, {800, 600, "1116x720"}, {1280, 720, "1280x720"}, {2560, 1080, "2560x1080"}};
    for (const Shape& shape : SHAPES) {
        in_window<BetweenActsPage>(
            shape, build_between_acts, [](testing::HeadlessViewport& viewport, BetweenActsPage& page) {
                Vec2 canvas = viewport.tree().canvas_size();
                Rect2 whole{{0, 0}, canvas};
                Rect2 paper = page.page().global_rect();
                EXPECT_TRUE(inside(paper, whole)) << "the page leaves the canvas at x " << paper.position.x;
                // Here the real page and canvas are passed, unlike in the seal test, because the
                // position of the report button matters and not just its size.
                EXPECT_FALSE(paper.intersects(FeedbackOverlay::button_rect(&page, canvas)))
                    << "the report button lies on the page";
                int words = 0;
                // Visits every label under the page and checks each that is visible and has text.
                // They are held against the canvas, not the paper, so words outside the paper are
                // checked as well.
                std::function<void(engine::Node&)> look = [&](engine::Node& node) {
                    if (auto* label = dynamic_cast<engine::Label*>(&node);
                        label != nullptr && label->is_visible_in_tree() && !label->shown_text().empty()) {
                        ++words;
                        EXPECT_TRUE(inside(label->global_rect(), whole)) << "\"" << label->shown_text() << "\" is cut";
                    }
                    for (int i = 0; i < node.child_count(); ++i) {
                        look(*node.child(i));
                    }
                };
                look(page);
                // Keeps the walk from passing on an empty page: with no labels found, the check
                // inside it would never have run.
                EXPECT_GT(words, 10);
            });
    }
}

// A fight's tip notes keep off the enemy plates, wherever the note docks.
TEST(WindowShapesOverlapTest, AFightsNotesKeepOffItsPlates) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, 1280, 720);
    CombatScreen* screen = build_fight(viewport);
    viewport.step(4);
    // One plate for each enemy build_fight asks for. With no plates the loop below would pass
    // without checking anything.
    ASSERT_EQ(screen->plates().size(), 3u);
    std::vector<Rect2> avoid = screen->tip_avoid();
    for (EnemyView* plate : screen->plates()) {
        Rect2 mount = plate->mount_rect();
        // One rectangle of the list has to hold the whole mount, so a plate that is only partly
        // covered fails.
        EXPECT_TRUE(std::any_of(avoid.begin(), avoid.end(), [&](const Rect2& rect) { return inside(mount, rect); }))
            << "a note may cover the plate of " << plate->name_text();
    }
}

// The fight's own shapes for the overlap checks: the least window, 16:9 at two sizes and 21:9.
constexpr Shape FIGHT_SHAPES[] = {
    {1116, 720, "1116x720"}, {1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}, {2560, 1080, "2560x1080"}};

// A fight of the packaged story at its location, as the game shows it.
CombatScreen* build_story_fight(testing::HeadlessViewport& viewport) {
    // Static for the same reason as in build_map: the screen goes on using the runner after this
    // function returns.
    static std::shared_ptr<StoryRunner> runner;
    const GameData& data = testing::packaged_data();
    // Plays the story with a different walk each time until one comes to a fight. Every try starts
    // from a new runner, so a walk that ended elsewhere leaves nothing behind for the next.
    for (std::int64_t walk = 1; walk <= 40; ++walk) {
        runner = std::shared_ptr<StoryRunner>(StoryRunner::new_story(testing::first_story(), data, 11));
        if (testing::play_until(*runner, walk, [](const StoryRunner& r) { return r.combat() != nullptr; }, 6000)) {
            break;
        }
    }
    // When no walk met a fight, the null makes in_window fail at its own check, with the shape
    // named, before any screen is shown.
    if (runner->combat() == nullptr) {
        return nullptr;
    }
    auto* screen = viewport.root().make_child<CombatScreen>();
    screen->save_path = "user://save/run.json";
    // The deleter does nothing, because the packaged data belongs to someone else. With the
    // default one, the last copy of this pointer to go would delete it.
    screen->show_runner(std::shared_ptr<const GameData>(&data, [](const GameData*) {}), runner);
    return screen;
}

// The band of the location behind the enemies shows its drawing paper where no plate stands: the strip above
// the plates holds no picture's frame or letters, only the dimmed desk and its grid.
TEST(WindowShapesOverlapTest, AFightsLocationBandShowsNothingStrayAboveItsPlates) {
    for (const Shape& shape : FIGHT_SHAPES) {
        in_window<CombatScreen>(shape, build_story_fight, [&](testing::HeadlessViewport& viewport, CombatScreen& screen) {
            // These three guard what follows: the layout is an optional read below, the strip is
            // measured from the plates, and a fight at no location would have no band worth
            // checking.
            ASSERT_TRUE(screen.table_layout().has_value());
            ASSERT_FALSE(screen.plates().empty());
            ASSERT_FALSE(screen.location_label->text().empty()) << "the fight stands at no location";
            engine::Image picture = viewport.capture();
            // Picture pixels for each canvas unit, across and down. A picture 1920 wide of a
            // canvas 1280 wide gives 1.5, so canvas x 100 is pixel column 150.
            Vec2 scale{static_cast<float>(picture.width()) / viewport.tree().canvas_size().x,
                       static_cast<float>(picture.height()) / viewport.tree().canvas_size().y};
            const CombatLayout& layout = *screen.table_layout();
            Rect2 band = layout.location_rect();
            // The layout counts from the screen's own corner while the plates give global
            // rectangles, so the band is moved before the two are compared.
            band.position += screen.global_rect().position;
            // Starts at the band's bottom and rises to the top of the highest plate, so plates of
            // different heights leave only the room that is free above all of them.
            float plates_top = band.end().y;
            for (EnemyView* plate : screen.plates()) {
                plates_top = std::min(plates_top, plate->global_rect().position.y);
            }
            auto [area_left, area_right] = layout.enemy_area();
            // Keeps 3 off the band's top and 2 off the plates, so their edges are not taken for
            // stray drawing. With the band at 80 and the highest plate at 120, the strip starts at
            // 83, is 35 high and ends at 118.
            Rect2 strip{{area_left, band.position.y + 3.0f}, {area_right - area_left, plates_top - 2.0f - band.position.y - 3.0f}};
            // Too thin a strip would leave hardly any pixels to look at, and the brightness check
            // would pass while proving nothing.
            ASSERT_GT(strip.size.y, 4.0f);
            float brightest = 0.0f;
            for (int y = static_cast<int>(strip.position.y * scale.y); y < static_cast<int>(strip.end().y * scale.y); ++y) {
                for (int x = static_cast<int>(strip.position.x * scale.x); x < static_cast<int>(strip.end().x * scale.x);
                     ++x) {
                    engine::Color c = picture.pixel(x, y);
                    // Keeps the highest single channel of any pixel, not an average, so one small
                    // light mark is enough to fail and a strongly coloured one counts like a white
                    // one.
                    brightest = std::max({brightest, c.r, c.g, c.b});
                }
            }
            EXPECT_LT(brightest, 0.4f) << "something light is drawn in the band above the plates";
        });
    }
}

// Hand cards of the fan keep their words to the part the next card leaves showing: the name, the rules and
// the refusal slip of every card but the last.
TEST(WindowShapesOverlapTest, AFannedCardsWordsKeepToItsShownPart) {
    for (const Shape& shape : FIGHT_SHAPES) {
        in_window<CombatScreen>(shape, build_fight, [&](testing::HeadlessViewport& viewport, CombatScreen& screen) {
            const std::vector<HandCardView*>& views = screen.hand_views();
            ASSERT_GE(views.size(), 3u);
            // Every card is given a refusal, playable or not, so that each one shows its slip. The
            // step after it lays the new text out before anything is measured.
            for (HandCardView* view : views) {
                view->set_unplayable("Needs 3 Clues.");
            }
            viewport.step(2);
            for (std::size_t i = 0; i + 1 < views.size(); ++i) {
                // The distance between the left edges of two neighbours is the width the next card
                // leaves free. Cards at 300 and 420 show 120, so no piece of the first may end
                // past 120 in its own card.
                float shown = views[i + 1]->position().x - views[i]->position().x;
                // If the cards did not overlap, nothing could be covered and the checks below
                // would mean nothing.
                ASSERT_LT(shown, PlayerCardView::card_size().x) << "the fan overlaps";
                ASSERT_TRUE(views[i]->slip().is_visible());
                // The slip is drawn turned, and its corners then reach further than its plain
                // rectangle, so the bounds of the turned shape are measured.
                Rect2 slip = CombatLayout::drawn_bounds(views[i]->slip().rect(), PlayerCardView::SLIP_DEGREES);
                const std::pair<const char*, Rect2> pieces[] = {{"name", views[i]->name_label().rect()},
                                                                {"rules", views[i]->rules_label().rect()},
                                                                {"refusal", slip}};
                for (const auto& [piece, rect] : pieces) {
                    EXPECT_LE(rect.end().x, shown) << piece << " of card " << i << " runs under the next card";
                }
                // Belongs with the width check: keeping the rules in a narrow column wraps them
                // into more lines, and this sees that they still fit the limit set in the kit
                // tokens.
                EXPECT_LE(views[i]->rules_lines(), static_cast<int>(kit::measure("player_card/rules_max_lines")))
                    << "the rules of card " << i << " are cut";
            }
        });
    }
}

// Every enemy's pattern slip stays inside the table and covers no other enemy's plate.
TEST(WindowShapesOverlapTest, AFightsPatternSlipsStayInsideTheTableAndOffThePlates) {
    for (const Shape& shape : FIGHT_SHAPES) {
        in_window<CombatScreen>(shape, build_fight, [&](testing::HeadlessViewport& viewport, CombatScreen& screen) {
            Rect2 table{{}, viewport.tree().canvas_size()};
            ASSERT_EQ(screen.plates().size(), 3u);
            for (EnemyView* plate : screen.plates()) {
                ASSERT_TRUE(plate->pattern_visible());
                const engine::PanelContainer& slip = plate->pattern_slip();
                // The control keeps its turn in radians and drawn_bounds takes degrees: a rotation
                // of about 0.052 becomes 3.
                Rect2 drawn = CombatLayout::drawn_bounds(slip.global_rect(),
                                                         slip.rotation() * 180.0f / std::numbers::pi_v<float>);
                EXPECT_TRUE(inside(drawn, table)) << "the slip of " << plate->name_text() << " leaves the table";
                for (EnemyView* other : screen.plates()) {
                    // Its own plate it may touch: a slip in its own place is tucked under it.
                    EXPECT_TRUE(other == plate || !drawn.intersects(other->mount_rect()))
                        << "the slip of " << plate->name_text() << " covers " << other->name_text();
                }
            }
        });
    }
}

// A card's actions stand in one row beside the deck and leave buttons, at the least window too.
TEST(WindowShapesOverlapTest, ALocationCardsActionsKeepToOneRow) {
    for (const Shape& shape : FIGHT_SHAPES) {
        in_window<InvestigationScreen>(shape, build_location, [&](testing::HeadlessViewport& viewport,
                                                                  InvestigationScreen& screen) {
            Rect2 table{{}, viewport.tree().canvas_size()};
            int most = 0;
            for (int i = 0; i < static_cast<int>(screen.card_views().size()); ++i) {
                // Skips a card the screen already has selected, so that none is selected a second
                // time.
                if (screen.selection() != i) {
                    screen.select_card(i);
                }
                // The buttons are asked for only after these frames, so they belong to the card
                // just selected. The pointers are used for this one pass and fetched again for the
                // next card.
                viewport.step(2);
                std::vector<CaptionButton*> buttons = screen.action_buttons();
                // Remembers the longest row met. A card with no actions passes the loop below
                // untouched, so the check at the end asks that some card had at least four; rows
                // of 2, 4 and 0 satisfy it.
                most = std::max(most, static_cast<int>(buttons.size()));
                for (CaptionButton* button : buttons) {
                    Rect2 rect = button->global_rect();
                    // Every button must share the top of the first one; a wrapped button would sit
                    // lower and fail.
                    EXPECT_NEAR(rect.position.y, buttons.front()->global_rect().position.y, 0.5f)
                        << "the actions of card " << i << " spill into a second row";
                    EXPECT_TRUE(inside(rect, table)) << button->text();
                    for (const CaptionButton* beside : {screen.leave_button, screen.deck_button}) {
                        EXPECT_FALSE(rect.intersects(beside->global_rect())) << button->text() << " on " << beside->text();
                    }
                }
                Rect2 leave = screen.leave_button->global_rect();
                // The actions share their row with the leave button, so its width is checked again
                // for each card. If its caption needs 96.3, that rounds up to 97 and the button
                // must be at least 96.5 wide.
                EXPECT_GE(leave.size.x, std::ceil(screen.leave_button->fitted_width()) - 0.5f) << "the leave button clips";
            }
            EXPECT_GE(most, 4) << "no card of the row has the actions this looks at";
        });
    }
}

}  // namespace
}  // namespace quennor
