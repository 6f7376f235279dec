/*
 * Lays out blocks of known minimum size in box, grid, flow, margin and panel containers and
 * compares the resulting rectangles with values worked out by hand. Containers place their
 * children during a viewport step, so each change to a size, flag or setting is followed by one
 * before the rectangles are read. The minimum size a container reports is checked too, since an
 * outer container relies on it when containers are nested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/box_container.h"
#include "engine/control.h"
#include "engine/flow_container.h"
#include "engine/grid_container.h"
#include "engine/margin_container.h"
#include "engine/panel_container.h"
#include "engine/style_box.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// A child with a fixed minimum size and flags.
Control* block(Node& parent, Vec2 minimum, int h_flags = size_flags::FILL, int v_flags = size_flags::FILL) {
    auto* c = parent.make_child<Control>("block");
    c->set_custom_minimum_size(minimum);
    c->set_h_size_flags(h_flags);
    c->set_v_size_flags(v_flags);
    return c;
}

// Keeps the order of the input, so a whole layout can be compared in one check that prints all the
// rectangles on failure.
std::vector<Rect2> rects_of(const std::vector<Control*>& controls) {
    std::vector<Rect2> out;
    for (const Control* c : controls) {
        out.push_back(c->rect());
    }
    return out;
}

// A style box that draws nothing of its own but reports fixed content margins, as a game's custom box would.
class InsetBox final : public StyleBox {
public:
    void draw(Canvas& /*canvas*/, const Rect2& /*rect*/) const override {}
    [[nodiscard]] std::shared_ptr<StyleBox> clone() const override { return std::make_shared<InsetBox>(*this); }

protected:
    // The left margin differs from the others, so a panel that mixed up its sides would be
    // noticed.
    [[nodiscard]] float default_margin(Side side) const override { return side == Side::LEFT ? 12.0f : 4.0f; }
};

}  // namespace

TEST(ContainerTest, BoxSharesSpareRoomByStretchRatioAndSeparation) {
    testing::HeadlessViewport viewport(false);
    auto* row = viewport.root().make_child<HBoxContainer>();
    row->set_separation(10);
    row->set_rect({0, 0, 400, 50});
    auto* a = block(*row, {50, 20});
    auto* b = block(*row, {20, 20}, size_flags::EXPAND_FILL, size_flags::SHRINK_CENTER);
    auto* c = block(*row, {20, 30}, size_flags::EXPAND_FILL);
    // Shares are of the children's whole widths, not of what lies beyond their minimums. Exact
    // shares of 330 would be 82.5 and 247.5; they come out as 83 and 247, so the row still ends at
    // 400.
    c->set_stretch_ratio(3);
    viewport.step();
    // 400 − 50 − 2×10 = 330 shared 1 : 3 between b and c.
    EXPECT_EQ(rects_of({a, b, c}), (std::vector<Rect2>{{0, 0, 50, 50}, {60, 15, 83, 20}, {153, 0, 247, 50}}));
    // Width is 50 + 20 + 20 plus two gaps of 10; height is that of the tallest child, 30.
    EXPECT_EQ(row->combined_minimum_size(), Vec2(110, 30));

    // A child whose minimum is more than its share keeps its minimum; the others share what is left.
    b->set_custom_minimum_size({200, 20});
    viewport.step();
    EXPECT_EQ(b->rect().size.x, 200);
    // b takes its 200 out of the 330 first, which leaves 130 for c.
    EXPECT_EQ(c->rect().size.x, 130);

    // Hidden children take no room.
    b->hide();
    viewport.step();
    // The gap beside the hidden child goes too: 400 − 50 − 10 = 340.
    EXPECT_EQ(c->rect(), Rect2(60, 0, 340, 50));
}

TEST(ContainerTest, BoxWithoutExpandingChildrenAlignsItsRow) {
    testing::HeadlessViewport viewport(false);
    auto* column = viewport.root().make_child<VBoxContainer>();
    column->set_separation(4);
    column->set_rect({0, 0, 100, 200});
    auto* a = block(*column, {10, 40}, size_flags::SHRINK_BEGIN);
    auto* b = block(*column, {30, 20}, size_flags::SHRINK_END);
    // The children and the gap need 40 + 4 + 20 = 64 of the 200, so 136 is spare: none of it above
    // for BEGIN, half for CENTER and all for END.
    const std::pair<BoxAlignment, float> cases[] = {
        {BoxAlignment::BEGIN, 0}, {BoxAlignment::CENTER, 68}, {BoxAlignment::END, 136}};
    for (auto [alignment, top] : cases) {
        column->set_alignment(alignment);
        viewport.step();
        EXPECT_EQ(a->rect(), Rect2(0, top, 10, 40));
        EXPECT_EQ(b->rect(), Rect2(70, top + 44, 30, 20));
    }
}

TEST(ContainerTest, GridColumnsTakeTheirWidestCellAndExpandingTracksShare) {
    testing::HeadlessViewport viewport(false);
    auto* grid = viewport.root().make_child<GridContainer>(3);
    grid->add_theme_constant_override("h_separation", 5);
    grid->add_theme_constant_override("v_separation", 2);
    grid->set_rect({0, 0, 300, 100});
    // One expanding cell widens its whole column, so the last block, in the second row, becomes
    // 230 wide as well. Five cells leave the third place of that row empty.
    std::vector<Control*> cells{block(*grid, {40, 10}), block(*grid, {10, 10}, size_flags::EXPAND_FILL),
                                block(*grid, {20, 10}), block(*grid, {30, 25}), block(*grid, {50, 10})};
    viewport.step();
    // Columns 40, 50 (+ the spare 300 − 40 − 50 − 20 − 10 = 180), 20; rows 10 and 25.
    EXPECT_EQ(
        rects_of(cells),
        (std::vector<Rect2>{{0, 0, 40, 10}, {45, 0, 230, 10}, {280, 0, 20, 10}, {0, 12, 40, 25}, {45, 12, 230, 25}}));
    // 40 + 50 + 20 with two gaps of 5 makes 120, and 10 + 2 + 25 makes 37; the spare room does not
    // count.
    EXPECT_EQ(grid->combined_minimum_size(), Vec2(120, 37));
    grid->set_columns(0);  // refused with an error line
    EXPECT_EQ(grid->columns(), 3);
}

TEST(ContainerTest, FlowWrapsRowsAlignsThemAndCanFillFromTheBottom) {
    testing::HeadlessViewport viewport(false);
    auto* flow = viewport.root().make_child<FlowContainer>();
    flow->add_theme_constant_override("h_separation", 10);
    flow->add_theme_constant_override("v_separation", 5);
    flow->set_rect({0, 0, 100, 100});
    std::vector<Control*> items;
    // Two items and a gap take 90 of the 100, and a third would need 140, so the rows hold two,
    // two and one.
    for (int i = 0; i < 5; ++i) {
        items.push_back(block(*flow, {40, 20}));
    }
    viewport.step();
    EXPECT_EQ(flow->line_count(), 3);
    EXPECT_EQ(
        rects_of(items),
        (std::vector<Rect2>{{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 25, 40, 20}, {50, 25, 40, 20}, {0, 50, 40, 20}}));
    EXPECT_EQ(flow->combined_minimum_size().y, 70) << "the rows' height at the current width";

    flow->set_alignment(BoxAlignment::END);
    // The first row now lies at the bottom, at y 80, and later rows stack upwards. END moves a
    // full row right by its spare 10 and the single last item by 60.
    flow->set_reverse_fill(true);
    viewport.step();
    EXPECT_EQ(
        rects_of(items),
        (std::vector<Rect2>{{10, 80, 40, 20}, {60, 80, 40, 20}, {10, 55, 40, 20}, {60, 55, 40, 20}, {60, 30, 40, 20}}));
}

TEST(ContainerTest, MarginAndPanelPlaceChildrenInsideTheirMargins) {
    testing::HeadlessViewport viewport(false);
    auto* margin = viewport.root().make_child<MarginContainer>();
    // The order is left, top, right, bottom: 200 − 5 − 7 = 188 wide and 100 − 6 − 8 = 86 high.
    margin->set_margins(5, 6, 7, 8);
    margin->set_rect({0, 0, 200, 100});
    auto* inside = block(*margin, {20, 20});
    viewport.step();
    EXPECT_EQ(inside->rect(), Rect2(5, 6, 188, 86));
    EXPECT_EQ(margin->combined_minimum_size(), Vec2(32, 34));

    auto* panel = viewport.root().make_child<PanelContainer>();
    panel->add_theme_stylebox_override("panel", std::make_shared<InsetBox>());
    panel->set_rect({0, 0, 100, 60});
    auto* content = block(*panel, {10, 10});
    viewport.step();
    EXPECT_EQ(content->rect(), Rect2(12, 4, 84, 52)) << "a custom box's margins are the panel's";
    // The margins add 12 + 4 across and 4 + 4 down to the content's 10 by 10.
    EXPECT_EQ(panel->combined_minimum_size(), Vec2(26, 18));
}

TEST(ContainerTest, NestedContainersSettleInOneFrameWhenAChildGrows) {
    testing::HeadlessViewport viewport(false);
    auto* column = viewport.root().make_child<VBoxContainer>();
    column->set_separation(0);
    column->set_position({0, 0});
    auto* row = column->make_child<HBoxContainer>();
    row->set_separation(0);
    auto* leaf = block(*row, {30, 10});
    auto* below = block(*column, {10, 10});
    viewport.step();
    EXPECT_EQ(below->rect().position.y, 10);

    leaf->set_custom_minimum_size({30, 50});
    // A single step has to carry the leaf's new height through the row to the column and then
    // place the block below; a layout that settled one level per frame would fail here.
    viewport.step();
    EXPECT_EQ(row->rect().size, Vec2(30, 50));
    EXPECT_EQ(below->rect().position.y, 50);
    EXPECT_EQ(column->size(), Vec2(30, 60)) << "the outer box grows to its new minimum";
}

}  // namespace quennor::engine
