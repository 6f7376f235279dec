/*
 * Checks what controls have in common: placement by anchors and offsets, minimum sizes, pointer
 * delivery and hover, cursor shape, transforms and theme lookup. A probe control stands in
 * wherever a test must see what reaches a control or steer how it answers. Setting a rectangle, an
 * anchor or a theme shows at once, whereas pointer input and new minimum sizes are given a
 * viewport step first. Expected rectangles are worked out by hand from the parent's size.
 */
#include "engine/control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/style_box_flat.h"
#include "engine/theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// A control that keeps the pointer events it is offered and takes them when told to.
class Probe : public Control {
public:
    // The journal may be null, which turns recording off. It is not owned and must outlive the
    // probe.
    explicit Probe(std::string name, std::vector<std::string>* journal = nullptr)
        : Control(std::move(name)), _journal(journal) {}
    bool take = true;
    // Returned as the content's minimum size. It is a plain field, so writing to it does not tell
    // the control that anything changed.
    Vec2 need;
    int theme_changes = 0;

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override { return need; }
    void gui_input(InputEvent& event) override {
        // Only the button going down is recorded, so a click gives one entry for each probe it
        // reaches. The entry is made before the event is accepted, so it appears whether or not
        // the probe takes the press.
        if (_journal != nullptr && event.type() == InputEvent::Type::MOUSE_BUTTON && event.is_pressed()) {
            _journal->push_back(name());
        }
        if (take) {
            accept_event(event);
        }
    }
    void on_theme_changed() override { ++theme_changes; }

private:
    std::vector<std::string>* _journal;
};

}  // namespace

TEST(ControlTest, AnchorsAndOffsetsPlaceTheRectangleInTheParent) {
    testing::HeadlessViewport viewport(false);
    auto* parent = viewport.root().make_child<Control>("parent");
    parent->set_rect({0, 0, 400, 200});
    auto* child = parent->make_child<Control>("child");

    struct Case {
        const char* what;
        float anchors[4];
        float offsets[4];
        Rect2 expected;
    };
    // The four numbers follow the order of Side: left, top, right, bottom. An edge lies at anchor
    // × parent size + offset, so in a parent 400 wide an anchor of 1 with an offset of −60 puts
    // the left edge at 340.
    const Case cases[] = {
        {"top left", {0, 0, 0, 0}, {10, 20, 110, 70}, {10, 20, 100, 50}},
        {"full rect with margins", {0, 0, 1, 1}, {8, 8, -8, -8}, {8, 8, 384, 184}},
        {"bottom right corner", {1, 1, 1, 1}, {-60, -30, 0, 0}, {340, 170, 60, 30}},
        {"centred", {0.5f, 0.5f, 0.5f, 0.5f}, {-20, -10, 20, 10}, {180, 90, 40, 20}},
        {"right half", {0.5f, 0, 1, 1}, {0, 0, 0, 0}, {200, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            child->set_anchor(static_cast<Side>(i), c.anchors[i], true);
        }
        // The offsets come after all the anchors, so they replace whatever the previous case or an
        // anchor change left in them.
        for (int i = 0; i < 4; ++i) {
            child->set_offset(static_cast<Side>(i), c.offsets[i]);
        }
        EXPECT_EQ(child->rect(), c.expected) << c.what;
    }

    // A parent that grows moves and stretches the anchored child with it.
    parent->set_size({800, 400});
    // The anchors of the last case, the right half, are still in force: 0.5 × 800 puts the left
    // edge at 400. The new rectangle is read without a step.
    EXPECT_EQ(child->rect(), Rect2(400, 0, 400, 400));
}

TEST(ControlTest, MinimumSizeGrowsInTheGrowDirection) {
    testing::HeadlessViewport viewport(false);
    auto* parent = viewport.root().make_child<Control>("parent");
    parent->set_rect({0, 0, 400, 200});
    auto* child = parent->add(std::make_unique<Probe>("child"));
    child->set_offset(Side::LEFT, 100);
    child->set_offset(Side::RIGHT, 120);
    child->set_offset(Side::TOP, 0);
    child->set_offset(Side::BOTTOM, 10);

    struct Case {
        GrowDirection grow;
        float left;
    };
    // The offsets give a width of 20 from x 100, so a minimum of 50 needs 30 more. END adds it on
    // the right, BEGIN moves the left edge to 70, and BOTH moves it by half, to 85.
    const Case cases[] = {{GrowDirection::END, 100}, {GrowDirection::BEGIN, 70}, {GrowDirection::BOTH, 85}};
    for (const Case& c : cases) {
        child->set_h_grow_direction(c.grow);
        child->set_custom_minimum_size({50, 0});
        viewport.step();  // minimum sizes apply in the frame's layout pass
        EXPECT_EQ(child->rect().position.x, c.left);
        EXPECT_EQ(child->rect().size.x, 50);
        // Clearing the minimum must bring back the width of 20, which shows that growth leaves the
        // offsets alone. It also gives the next case the same start.
        child->set_custom_minimum_size({});
        viewport.step();
        EXPECT_EQ(child->rect().size.x, 20) << "back to the offsets once the minimum is gone";
    }
    // The content's own need counts as well as the custom minimum: the larger wins.
    child->need = {10, 40};
    child->set_custom_minimum_size({30, 5});
    // The larger value is taken for each axis separately: 30 comes from the custom minimum and 40
    // from the content.
    EXPECT_EQ(child->combined_minimum_size(), Vec2(30, 40));
    viewport.step();
    EXPECT_EQ(child->rect().size, Vec2(30, 40));
    // set_size never goes below the minimum.
    child->set_size({1, 1});
    EXPECT_EQ(child->size(), Vec2(30, 40));
}

TEST(ControlTest, PointerFilterAndHitTestDecideWhoTakesAPress) {
    std::vector<std::string> journal;  // outlives the controls that write to it
    testing::HeadlessViewport viewport(false);
    auto* back = viewport.root().add(std::make_unique<Probe>("back", &journal));
    back->set_rect({0, 0, 300, 300});
    // Added after the other probe, so it lies in front where the two overlap.
    auto* front = viewport.root().add(std::make_unique<Probe>("front", &journal));
    front->set_rect({0, 0, 100, 100});
    // Only the disc inside the front's square takes the pointer.
    front->set_hit_test([](Vec2 p) { return (p - Vec2{50, 50}).length() <= 50.0f; });

    struct Case {
        PointerFilter filter;
        bool takes;
        Vec2 at;
        std::vector<std::string> expected;
    };
    // The probe behind takes whatever reaches it. (5, 5) is about 64 from the disc's centre,
    // beyond the radius of 50. STOP keeps a press from going further even when the probe does not
    // accept it, while PASS lets an unaccepted one go on. With IGNORE the probe is not asked, so
    // its wish to take the press does not matter.
    const Case cases[] = {
        {PointerFilter::STOP, false, {50, 50}, {"front"}},
        {PointerFilter::STOP, false, {5, 5}, {"back"}},  // outside the disc
        {PointerFilter::PASS, false, {50, 50}, {"front", "back"}},
        {PointerFilter::PASS, true, {50, 50}, {"front"}},
        {PointerFilter::IGNORE, true, {50, 50}, {"back"}},
    };
    for (const Case& c : cases) {
        // The journal is shared by both probes and all cases, so it has to start empty each time.
        journal.clear();
        front->set_mouse_filter(c.filter);
        front->take = c.takes;
        viewport.click(c.at);
        viewport.step();
        EXPECT_EQ(journal, c.expected) << static_cast<int>(c.filter) << " at " << c.at.x;
    }
}

TEST(ControlTest, HoverAndVisibilityAreReportedOnce) {
    testing::HeadlessViewport viewport(false);
    auto* box = viewport.root().add(std::make_unique<Probe>("box"));
    box->set_rect({100, 100, 50, 50});
    auto* inner = box->add(std::make_unique<Probe>("inner"));
    inner->set_rect({0, 0, 10, 10});
    int entered = 0;
    int exited = 0;
    int visibility = 0;
    box->mouse_entered.connect([&] { ++entered; });
    box->mouse_exited.connect([&] { ++exited; });
    box->visibility_changed.connect([&] { ++visibility; });

    viewport.mouse_move({120, 120});
    viewport.mouse_move({130, 130});
    viewport.step();
    // Two moves within the box count as one entry.
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(box->is_hovered());
    viewport.mouse_move({105, 105});  // onto the inner control, which is in front
    viewport.step();
    // The pointer is still inside the box's rectangle, but hover belongs to the front control
    // alone, so moving onto the child ends the parent's hover.
    EXPECT_EQ(exited, 1);
    EXPECT_TRUE(inner->is_hovered());
    viewport.mouse_move({120, 120});
    viewport.step();
    // Sent straight to the tree, with no pointer move, to act as the pointer leaving the window.
    viewport.tree().notify(Notification::WM_MOUSE_EXIT);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(exited, 2) << "leaving the window ends the hover";

    box->hide();
    box->hide();
    box->show();
    // The second hide changes nothing and is silent; the first hide and the show make two.
    EXPECT_EQ(visibility, 2);
    EXPECT_TRUE(inner->is_visible_in_tree());
}

TEST(ControlTest, AHoveredControlHiddenOrTakenAwayHearsThePointerLeave) {
    testing::HeadlessViewport viewport(false);
    auto* holder = viewport.root().make_child<CanvasNode>("holder");
    auto* box = holder->add(std::make_unique<Probe>("box"));
    box->set_rect({100, 100, 50, 50});
    auto* inner = box->add(std::make_unique<Probe>("inner"));
    inner->set_rect({0, 0, 10, 10});
    int box_exits = 0;
    int inner_exits = 0;
    box->mouse_exited.connect([&] { ++box_exits; });
    inner->mouse_exited.connect([&] { ++inner_exits; });

    viewport.mouse_move({105, 105});
    viewport.step();
    ASSERT_TRUE(inner->is_hovered());
    box->hide();  // an ancestor hidden
    // Checked without a step: the exit is reported during hide() itself.
    EXPECT_EQ(inner_exits, 1);
    EXPECT_FALSE(inner->is_hovered());
    // The tree must let go of the control as well, or it would go on treating a hidden one as the
    // pointer's target.
    EXPECT_EQ(viewport.tree().hovered(), nullptr);
    box->hide();
    EXPECT_EQ(inner_exits, 1) << "once";

    box->show();
    viewport.mouse_move({106, 106});
    viewport.step();
    ASSERT_TRUE(inner->is_hovered());
    holder->set_visible(true);
    EXPECT_TRUE(inner->is_hovered()) << "showing what is shown hides nothing";
    inner->free_later();
    viewport.step();
    EXPECT_EQ(inner_exits, 2) << "freed under the pointer";
    // Only the inner control was ever hovered, so its parent has no exit to report even though it
    // was the one hidden.
    EXPECT_EQ(box_exits, 0);
}

TEST(ControlTest, ThePointerTakesTheLookOfTheControlItRestsOn) {
    testing::HeadlessViewport viewport(true);
    auto* box = viewport.root().add(std::make_unique<Probe>("box"));
    box->set_rect({100, 100, 50, 50});
    box->set_default_cursor_shape(CursorShape::POINTING_HAND);
    auto* plain = viewport.root().add(std::make_unique<Probe>("plain"));
    plain->set_rect({200, 100, 50, 50});
    EXPECT_EQ(viewport.tree().cursor_shape(), CursorShape::ARROW);

    viewport.mouse_move({120, 120});
    viewport.step();
    EXPECT_EQ(viewport.tree().cursor_shape(), CursorShape::POINTING_HAND);
    viewport.mouse_move({220, 120});
    viewport.step();
    EXPECT_EQ(viewport.tree().cursor_shape(), CursorShape::ARROW);
    // Back onto the box, so that hiding it has a hand shape to give back.
    viewport.mouse_move({120, 120});
    viewport.step();
    box->hide();
    // The shape changes with hide() itself, with no pointer move or step in between.
    EXPECT_EQ(viewport.tree().cursor_shape(), CursorShape::ARROW) << "a hidden control gives its look back";
}

TEST(ControlTest, SwitchingASubtreeOffStopsItsInputUntilSwitchedOnAgain) {
    std::vector<std::string> journal;  // outlives the controls that write to it
    testing::HeadlessViewport viewport(false);
    auto* back = viewport.root().add(std::make_unique<Probe>("back", &journal));
    back->set_rect({0, 0, 300, 300});
    auto* panel = viewport.root().make_child<Control>("panel");
    // With PASS the panel does not hold back presses itself, so the result depends on its process
    // mode alone.
    panel->set_mouse_filter(PointerFilter::PASS);
    auto* inside = panel->add(std::make_unique<Probe>("inside", &journal));
    inside->set_rect({10, 10, 50, 50});
    // The mode is set on the panel while the probe is its child, so the switch has to reach down
    // the tree. INHERIT comes second to show that input returns. While the branch is off, the
    // press falls through to the control behind.
    const std::pair<ProcessMode, const char*> cases[] = {{ProcessMode::DISABLED, "back"},
                                                         {ProcessMode::INHERIT, "inside"}};
    for (auto [mode, expected] : cases) {
        journal.clear();
        panel->set_process_mode(mode);
        viewport.click({20, 20});
        viewport.step();
        EXPECT_EQ(journal, (std::vector<std::string>{expected}));
    }
}

TEST(ControlTest, ResizedFiresForNewSizesOnly) {
    testing::HeadlessViewport viewport(false);
    auto* c = viewport.root().make_child<Control>("c");
    int resized = 0;
    c->resized.connect([&] { ++resized; });
    c->set_rect({0, 0, 10, 10});
    c->set_position({40, 40});
    c->set_size({10, 10});
    c->set_size({20, 10});
    // The first rectangle and the last size count. The move and the repeated 10 by 10 leave the
    // size as it was.
    EXPECT_EQ(resized, 2);
}

TEST(ControlTest, GlobalTransformAndItsInverseFollowTheParents) {
    testing::HeadlessViewport viewport(false);
    auto* parent = viewport.root().make_child<Control>("parent");
    parent->set_rect({100, 50, 200, 200});
    parent->set_scale({2, 2});
    auto* child = parent->make_child<Control>("child");
    child->set_rect({10, 20, 30, 30});

    // The parent's scale applies to the child's offset as well as its size: 100 + 2 × 10 = 120 and
    // 50 + 2 × 20 = 90, and a side of 30 becomes 60.
    EXPECT_EQ(child->global_position(), Vec2(120, 90));
    EXPECT_EQ(child->global_rect(), Rect2(120, 90, 60, 60));
    // Going back, (150 − 120) / 2 and (120 − 90) / 2 both give 15. The comparison allows a small
    // error because the inverse is calculated in floats.
    Vec2 local = child->global_transform_inverse().xform({150, 120});
    EXPECT_NEAR(local.x, 15.0f, 1e-4f);
    EXPECT_NEAR(local.y, 15.0f, 1e-4f);
}

TEST(ControlTest, ThemeSetOnANodeReachesItsDescendantsAndOverridesWin) {
    testing::HeadlessViewport viewport(false);
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Control", Color(1, 0, 0, 1));
    theme->set_color("font_color", "Warning", Color(1, 1, 0, 1));
    theme->set_type_variation("Warning", "Control");
    theme->set_constant("gap", "Control", 7);

    auto* outer = viewport.root().add(std::make_unique<Probe>("outer"));
    // A plain control with no theme of its own at first, so both the change notice and the lookup
    // have to pass through it.
    auto* middle = outer->make_child<Control>("middle");
    auto* inner = middle->add(std::make_unique<Probe>("inner"));
    // Taken as a baseline, since joining the tree may already have reported a change.
    int before = inner->theme_changes;
    outer->set_theme(theme);
    EXPECT_EQ(inner->theme_changes, before + 1) << "a theme set above tells the subtree";

    EXPECT_EQ(inner->theme_color("font_color"), Color(1, 0, 0, 1));
    inner->set_theme_type_variation("Warning");
    EXPECT_EQ(inner->theme_color("font_color"), Color(1, 1, 0, 1));
    EXPECT_EQ(inner->theme_constant("gap"), 7) << "a variation takes what it lacks from its base";

    // A nearer theme wins over a farther one, and an override over both.
    auto near = std::make_shared<Theme>();
    // The nearer theme holds just this one item, enough to show that it hides the 7 set further
    // up.
    near->set_constant("gap", "Control", 3);
    middle->set_theme(near);
    EXPECT_EQ(inner->theme_constant("gap"), 3);
    inner->add_theme_constant_override("gap", 11);
    EXPECT_EQ(inner->theme_constant("gap"), 11);
    inner->remove_theme_overrides("gap");
    // Removing the override uncovers the nearest theme's 3, not the 7 of the outer one.
    EXPECT_EQ(inner->theme_constant("gap"), 3);
    // An item found nowhere reads as 0 and is not an error.
    EXPECT_EQ(inner->theme_constant("no_such_item"), 0);
}

TEST(ControlTest, FontAndSizeComeFromOverridesThenTypesThenTheDefaults) {
    testing::HeadlessViewport viewport(false);
    auto* c = viewport.root().make_child<Control>("c");
    auto engine_font = c->theme_font();
    ASSERT_TRUE(engine_font);
    EXPECT_EQ(c->theme_font_size(), Font::DEFAULT_SIZE_PX);

    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(22);
    c->set_theme(theme);
    EXPECT_EQ(c->theme_font_size(), 22);
    // The theme is changed after it was assigned, and the control sees the new value at once.
    theme->set_font_size("font_size", "Control", 30);
    EXPECT_EQ(c->theme_font_size(), 30) << "a type's own size wins over the default";
    c->add_theme_font_size_override("font_size", 12);
    EXPECT_EQ(c->theme_font_size(), 12);
    // The font handed out for drawing has to follow the same lookup, so it too has the override's
    // size.
    EXPECT_EQ(c->sized_font()->size(), 12);
}

}  // namespace quennor::engine
