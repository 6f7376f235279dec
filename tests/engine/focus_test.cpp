/*
 * Checks how keyboard focus moves between controls: by arrow keys, by Tab in tree order, by clicks
 * and by direct calls, within one canvas layer and across several. A Keypad supplies six named
 * buttons whose creation order is also their Tab order, and focused_name turns the tree's focus
 * owner into a string to compare. Key taps and clicks take effect in the step() that follows them,
 * while grab_focus, release_focus and set_focus act at once. A Listener placed in the tree shows
 * which keys were left over after the focused control had its chance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas_layer.h"
#include "engine/grid_container.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// Records the keys no control took.
class Listener final : public Node {
public:
    Listener() : Node("listener") { set_unhandled_input(true); }
    void unhandled_input(InputEvent& event) override {
        // Releases are left out, so one tapped key adds one entry. The type check also makes the
        // cast to KeyEvent valid.
        if (event.type() == InputEvent::Type::KEY && event.is_pressed()) {
            keys.push_back(static_cast<const KeyEvent&>(event).key_name());
        }
    }
    std::vector<std::string> keys;
};

// Six buttons in a 3 × 2 grid:  a b c / d e f.
struct Keypad {
    explicit Keypad(Node& parent) {
        grid = parent.make_child<GridContainer>(3);
        grid->set_position({100, 100});
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            // Button takes its label first and its node name second; here both are the same
            // letter, and the name is what lookups and focused_name use.
            auto* b = grid->make_child<Button>(name, name);
            b->set_custom_minimum_size({80, 40});
            buttons.push_back(b);
        }
    }
    // Gives nullptr for a name that is not in the grid. The tests dereference the result directly,
    // so they may ask for a to f only.
    Button* operator[](const std::string& name) const {
        for (Button* b : buttons) {
            if (b->name() == name) {
                return b;
            }
        }
        return nullptr;
    }
    GridContainer* grid;
    std::vector<Button*> buttons;
};

// Gives "none" when nothing has the focus, so no node in these tests may carry that name.
std::string focused_name(SceneTree& tree) {
    CanvasNode* f = tree.focus_owner();
    return f != nullptr ? f->name() : "none";
}

}  // namespace

TEST(FocusTest, ArrowActionsMoveToTheNearestControlThatWayAndTabWalksTheTree) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    auto* listener = viewport.root().add(std::make_unique<Listener>());
    viewport.step();
    pad["a"]->grab_focus();

    struct Step {
        KeyCode key;
        testing::KeyModifiers modifiers;
        const char* focused;
    };
    // Each row starts from the focus the row before it left, so the order matters and one wrong
    // move also upsets the rows after it. For example, DOWN from c gives f, LEFT gives e and UP
    // gives b; Tab then runs b, c, d across the end of the row.
    const Step steps[] = {
        {keys::RIGHT, {}, "b"}, {keys::RIGHT, {}, "c"}, {keys::RIGHT, {}, "c"},  // the edge keeps focus
        {keys::DOWN, {}, "f"},  {keys::LEFT, {}, "e"},  {keys::UP, {}, "b"},
        {keys::TAB, {}, "c"},   {keys::TAB, {}, "d"},   {keys::TAB, {.shift = true}, "c"},
        {keys::TAB, {}, "d"},   {keys::TAB, {}, "e"},   {keys::TAB, {}, "f"},
        {keys::TAB, {}, "a"},  // Tab order wraps round
    };
    for (const Step& s : steps) {
        viewport.tap_key(s.key, s.modifiers);
        viewport.step();
        EXPECT_EQ(focused_name(viewport.tree()), s.focused) << key_name(s.key);
    }
    EXPECT_TRUE(listener->keys.empty()) << "navigation keys, even at the edge, are used by the focused control";
}

TEST(FocusTest, ExplicitNeighboursWinAndControlsThatCannotTakeFocusAreSkipped) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    viewport.step();
    // Without this link f would be an unlikely target, as e lies nearer to a on the right-hand
    // side.
    pad["a"]->set_focus_neighbor(Side::RIGHT, pad["f"]);
    pad["b"]->set_focus_mode(FocusMode::CLICK);  // clicks only
    pad["d"]->hide();
    pad["c"]->set_process_mode(ProcessMode::DISABLED);

    pad["a"]->grab_focus();
    viewport.tap_key(keys::RIGHT);
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "f");

    viewport.tap_key(keys::TAB);
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "a") << "f wraps to a";
    viewport.tap_key(keys::TAB);
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "e") << "b (click only), c (switched off) and d (hidden) are skipped";

    // A click still focuses a click-only control; a control with no focus mode never takes focus.
    viewport.click(pad["b"]->global_rect().center());
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "b");
    pad["e"]->set_focus_mode(FocusMode::NONE);
    // No step is needed before the check: a refused grab leaves the focus on b straight away.
    pad["e"]->grab_focus();
    EXPECT_EQ(focused_name(viewport.tree()), "b");
}

TEST(FocusTest, FocusChangesAreSignalledAndReleasedWhenTheOwnerGoes) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    viewport.step();
    std::vector<std::string> changes;
    viewport.tree().focus_changed.connect(
        [&](CanvasNode* node) { changes.push_back(node != nullptr ? node->name() : "none"); });
    int a_exits = 0;
    pad["a"]->focus_exited.connect([&] { ++a_exits; });

    pad["a"]->grab_focus();
    // Grabbing the focus again while holding it emits nothing, so "a" appears once in the list.
    pad["a"]->grab_focus();
    // The focus passes straight from a to b, with no "none" reported in between.
    pad["b"]->grab_focus();
    pad["b"]->release_focus();
    pad["c"]->grab_focus();
    pad["c"]->hide();
    pad["e"]->grab_focus();
    pad["e"]->free_later();
    // free_later only takes effect in a step, so the last "none" arrives here. Hiding c, by
    // contrast, had dropped its focus before e took it.
    viewport.step();
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "b", "none", "c", "none", "e", "none"}));
    EXPECT_EQ(a_exits, 1);
    // The search for a matches the first entry and so never reads the stored pointer to the freed
    // e.
    EXPECT_TRUE(pad["a"]->has_focus() == false);
}

TEST(FocusTest, NavigationStaysInsideTheLayerOfTheFocusedControl) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    auto* layer = viewport.root().make_child<CanvasLayer>(10);
    auto* ok = layer->make_child<Button>("OK", "ok");
    ok->set_rect({600, 100, 80, 40});
    auto* cancel = layer->make_child<Button>("Cancel", "cancel");
    cancel->set_rect({700, 100, 80, 40});
    viewport.step();

    ok->grab_focus();
    // LEFT is the telling key: the keypad lies to the left of ok at the same height, so position
    // alone would lead out of the layer. Either button is accepted, because the rule tested is the
    // layer and not the exact target.
    for (KeyCode key : {keys::LEFT, keys::DOWN, keys::TAB, keys::TAB}) {
        viewport.tap_key(key);
        viewport.step();
        EXPECT_TRUE(focused_name(viewport.tree()) == "ok" || focused_name(viewport.tree()) == "cancel")
            << key_name(key) << " left the dialog's layer for " << focused_name(viewport.tree());
    }
}

TEST(FocusTest, TabLeavesALayerWhoseOnlyControlHasTheFocus) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    auto* layer = viewport.root().make_child<CanvasLayer>(10);
    auto* lone = layer->make_child<Button>("Report", "report");
    lone->set_rect({1200, 20, 40, 40});
    viewport.step();

    lone->grab_focus();
    viewport.tap_key(keys::TAB);
    viewport.step();
    // With no other candidate in its own layer, Tab goes on to the keypad and enters at its first
    // button. Shift+Tab below enters from the end, at f.
    EXPECT_EQ(focused_name(viewport.tree()), "a");
    lone->grab_focus();
    viewport.tap_key(keys::TAB, {.shift = true});
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "f");
}

TEST(FocusTest, WithNothingFocusedANavigationKeyNoOneTakesStartsAtTheFirstControlOfTheFrontLayer) {
    testing::HeadlessViewport viewport(false);
    Keypad pad(viewport.root());
    pad["a"]->set_focus_mode(FocusMode::CLICK);  // clicks only: not a start for the keyboard
    auto* listener = viewport.root().add(std::make_unique<Listener>());
    viewport.step();

    // Keys that are not navigation leave the focus alone and reach the listeners.
    viewport.tap_key(keys::ENTER);
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "none");
    EXPECT_EQ(listener->keys.size(), 1u);

    struct Start {
        KeyCode key;
        testing::KeyModifiers modifiers;
        const char* focused;
    };
    // Unlike a walk through the grid, each round clears the focus first and stands alone. Going
    // forward the start is b, since a takes clicks only; going backward it is the last control, f.
    for (const Start& start : {Start{keys::TAB, {}, "b"}, Start{keys::DOWN, {}, "b"}, Start{keys::TAB, {.shift = true}, "f"}}) {
        viewport.tree().set_focus(nullptr);
        viewport.tap_key(start.key, start.modifiers);
        viewport.step();
        EXPECT_EQ(focused_name(viewport.tree()), start.focused) << key_name(start.key);
    }

    // A page in a layer in front wins over what lies behind it.
    auto* layer = viewport.root().make_child<CanvasLayer>(10);
    auto* ok = layer->make_child<Button>("OK", "ok");
    ok->set_rect({600, 100, 80, 40});
    viewport.step();
    viewport.tree().set_focus(nullptr);
    viewport.tap_key(keys::TAB);
    viewport.step();
    EXPECT_EQ(focused_name(viewport.tree()), "ok");

    // A button over every screen marked to start last is the start only when nothing else can take it.
    auto* top = viewport.root().make_child<CanvasLayer>(20);
    auto* report = top->make_child<Button>("Report", "report");
    report->set_rect({1200, 20, 40, 40});
    report->set_focus_start_last(true);
    viewport.step();
    // In the first round ok wins although report lies in a layer further forward, because report
    // starts last. In the second, ok is hidden and the whole keypad refuses focus, which leaves
    // report as the sole candidate; that round uses Shift+Tab, so the backward direction is
    // covered too.
    for (bool ok_shown : {true, false}) {
        ok->set_visible(ok_shown);
        for (Button* b : pad.buttons) {
            b->set_focus_mode(ok_shown ? FocusMode::ALL : FocusMode::NONE);
        }
        viewport.tree().set_focus(nullptr);
        viewport.tap_key(keys::TAB, {.shift = !ok_shown});
        viewport.step();
        EXPECT_EQ(focused_name(viewport.tree()), ok_shown ? "ok" : "report");
    }
}

}  // namespace quennor::engine
