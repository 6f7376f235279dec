/*
 * Drives a headless viewport with synthetic mouse, key, text and touch events and checks which
 * nodes receive them and in what order. Pad nodes write each event they see into a journal owned
 * by the test, which is compared with the expected sequence after the viewport has stepped. The
 * last two tests leave the nodes aside: one matches events against the shared InputMap, the other
 * passes text through the clipboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_layer.h"
#include "engine/canvas_node.h"
#include "engine/clipboard.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// A rectangle that records the events it sees and takes those it is told to.
class Pad : public CanvasNode {
public:
    Pad(std::string name, Rect2 rect, std::vector<std::string>& journal, PointerFilter filter = PointerFilter::STOP)
        : CanvasNode(std::move(name)), _journal(journal) {
        set_position(rect.position);
        set_size(rect.size);
        set_pointer_filter(filter);
    }
    // The entry is written before the event is taken, so the journal also shows events that this
    // node consumes. Only key events are taken here; whether a pointer event travels on is left to
    // the filter given to the constructor.
    void on_input(InputEvent& event) override {
        _journal.push_back(name() + ":" + describe(event));
        if (take_keys && event.type() == InputEvent::Type::KEY) {
            event.take();
        }
    }
    // The "unhandled" prefix keeps this path apart from on_input, because one node can receive the
    // same event through both.
    void unhandled_input(InputEvent& event) override {
        _journal.push_back(name() + ":unhandled " + describe(event));
        if (take_unhandled) {
            event.take();
        }
    }
    // The static casts rely on type() naming the concrete class of the event, so a new case must
    // cast to the class that reports that type. Emulated mouse events get a "(touch)" suffix,
    // which lets the touch test tell them from real ones.
    static std::string describe(const InputEvent& event) {
        switch (event.type()) {
            case InputEvent::Type::MOUSE_BUTTON: {
                const auto& b = static_cast<const MouseButtonEvent&>(event);
                return std::string(b.pressed ? "press" : "release") + (b.emulated_from_touch ? " (touch)" : "");
            }
            case InputEvent::Type::MOUSE_MOTION:
                return static_cast<const MouseMotionEvent&>(event).emulated_from_touch ? "motion (touch)" : "motion";
            case InputEvent::Type::KEY:
                return std::string("key ") + static_cast<const KeyEvent&>(event).key_name() +
                       (event.is_echo() ? " echo" : "");
            case InputEvent::Type::TEXT:
                return "text " + static_cast<const TextEvent&>(event).text;
            case InputEvent::Type::TOUCH:
                return event.is_pressed() ? "touch down" : "touch up";
            case InputEvent::Type::TOUCH_DRAG:
                return "drag";
        }
        return "?";
    }
    bool take_keys = false;
    bool take_unhandled = false;

private:
    // Held by reference, so several pads share one journal and its order is the order of delivery
    // across nodes.
    std::vector<std::string>& _journal;
};

}  // namespace

TEST(InputTest, PointerGoesToTheFrontNodeUnderItAndStopsThere) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto& root = viewport.root();
    root.add(std::make_unique<Pad>("back", Rect2(0, 0, 200, 200), journal));
    auto* passing = root.add(std::make_unique<Pad>("glass", Rect2(50, 50, 100, 100), journal, PointerFilter::PASS));
    passing->set_z_index(1);
    auto* layer = root.make_child<CanvasLayer>(3);
    // Covers 120 to 170 on both axes and so overlaps glass, which ends at 150. At (130, 130) only
    // overlay reports, which shows that layer 3 comes before a z index of 1 on the root's own
    // nodes.
    layer->add(std::make_unique<Pad>("overlay", Rect2(120, 120, 50, 50), journal));
    // Added last and larger than back, so it would catch presses meant for back if its filter were
    // not respected. The point (300, 300) lies in this node alone and expects an empty journal.
    root.add(std::make_unique<Pad>("ignored", Rect2(0, 0, 400, 400), journal, PointerFilter::IGNORE));

    struct Case {
        Vec2 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{10, 10}, {"back:press", "back:release"}},
        // Glass passes the press on; back takes it and so receives the release alone.
        {{60, 60}, {"glass:press", "back:press", "back:release"}},
        {{130, 130}, {"overlay:press", "overlay:release"}},
        {{300, 300}, {}},
    };
    for (const auto& c : cases) {
        journal.clear();
        viewport.mouse_button(c.at, true);
        viewport.step();
        viewport.mouse_button(c.at, false);
        viewport.step();
        EXPECT_EQ(journal, c.expected) << c.at.x;
    }
}

// The pointer leaves card and is over table (x from 200 to 300) when it moves to x = 250, yet card
// still gets that motion and the release. Only the next motion, with no button held, goes to
// table. All four events are queued before a single step, so their order in the queue matters as
// well.
TEST(InputTest, PressedNodeKeepsThePointerUntilRelease) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    viewport.root().add(std::make_unique<Pad>("card", Rect2(0, 0, 100, 100), journal));
    viewport.root().add(std::make_unique<Pad>("table", Rect2(200, 0, 100, 100), journal));
    viewport.mouse_button({50, 50}, true);
    viewport.mouse_move({250, 50}, 1);
    viewport.mouse_button({250, 50}, false);
    viewport.mouse_move({250, 60});
    viewport.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"card:press", "card:motion", "card:release", "table:motion"}));
}

TEST(InputTest, KeysGoToFocusThenToUnhandledListenersFrontFirst) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto* field = viewport.root().add(std::make_unique<Pad>("field", Rect2(0, 0, 10, 10), journal));
    auto* screen = viewport.root().add(std::make_unique<Pad>("screen", Rect2(0, 0, 10, 10), journal));
    auto* layer = viewport.root().make_child<CanvasLayer>(50);
    auto* overlay = layer->add(std::make_unique<Pad>("overlay", Rect2(0, 0, 10, 10), journal));
    // Listening for unhandled input is opted into per node. Field does not ask for it, so it
    // appears in the journal only through the focus path.
    screen->set_unhandled_input(true);
    overlay->set_unhandled_input(true);
    viewport.tree().set_focus(field);

    viewport.key(keys::ESCAPE, true);
    viewport.text("é");
    viewport.step();
    // Field records both events but takes neither, so each one goes on to the listeners: overlay
    // first, since its layer 50 is in front, then screen. The key finishes its whole route before
    // the text starts.
    EXPECT_EQ(journal, (std::vector<std::string>{"field:key Escape", "overlay:unhandled key Escape",
                                                 "screen:unhandled key Escape", "field:text é",
                                                 "overlay:unhandled text é", "screen:unhandled text é"}));

    journal.clear();
    overlay->take_unhandled = true;
    // With the focused node taking keys, overlay never sees them although it is set to take
    // whatever reaches it. The first key is an echo, which shows that repeats follow the same
    // route.
    field->take_keys = true;
    viewport.key(keys::LEFT, true, true);
    viewport.key(keys::RIGHT, true);
    viewport.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"field:key Left echo", "field:key Right"}));

    journal.clear();
    field->take_keys = false;
    // Without a focused node the key goes straight to the unhandled listeners. Overlay takes it,
    // so screen, which still listens, records nothing.
    viewport.tree().set_focus(nullptr);
    viewport.key(keys::ENTER, true);
    viewport.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay:unhandled key Return"}));
}

TEST(InputTest, TouchIsOfferedThenEmulatedAsTheMouse) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    viewport.root().add(std::make_unique<Pad>("pad", Rect2(0, 0, 100, 100), journal));
    viewport.touch(0, {10, 10}, true);
    viewport.touch_drag(0, {20, 10}, {10, 0});
    viewport.touch(0, {20, 10}, false);
    viewport.touch(1, {30, 30}, true);  // a second finger is not the mouse
    viewport.step();
    // Each touch event reaches the pad before the mouse events made from it. Touching down gives a
    // motion and then a press, so the emulated pointer is in place before its button goes down;
    // dragging gives a motion, and lifting gives a release. The second finger adds its touch and
    // nothing else.
    EXPECT_EQ(journal, (std::vector<std::string>{"pad:touch down", "pad:motion (touch)", "pad:press (touch)",
                                                 "pad:drag", "pad:motion (touch)", "pad:touch up",
                                                 "pad:release (touch)", "pad:touch down"}));
    journal.clear();
    viewport.tree().set_emulate_mouse_from_touch(false);
    // The finger index is 0 again, the one that was emulated above, so the missing mouse events
    // can only come from the switch.
    viewport.touch(0, {10, 10}, true);
    viewport.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"pad:touch down"}));
}

TEST(InputTest, ActionsMatchTheirDefaultBindings) {
    InputMap& map = InputMap::shared();
    // The map is shared by everything in the process. Resetting it here removes bindings left by
    // earlier code, and the reset near the end keeps the middle button binding from leaking into
    // later tests.
    map.reset_to_defaults();
    struct Case {
        std::string_view action;
        KeyCode key;
    };
    const Case cases[] = {
        {InputMap::UI_ACCEPT, keys::ENTER},       {InputMap::UI_ACCEPT, keys::SPACE},
        {InputMap::UI_CANCEL, keys::ESCAPE},      {InputMap::UI_LEFT, keys::LEFT},
        {InputMap::UI_RIGHT, keys::RIGHT},        {InputMap::UI_UP, keys::UP},
        {InputMap::UI_DOWN, keys::DOWN},          {InputMap::UI_PAGE_UP, keys::PAGE_UP},
        {InputMap::UI_PAGE_DOWN, keys::PAGE_DOWN}, {InputMap::UI_HOME, keys::HOME},
        {InputMap::UI_END, keys::END},            {InputMap::REPORT_FEEDBACK, keys::F8},
        {InputMap::UI_FOCUS_NEXT, keys::TAB},
    };
    for (const auto& c : cases) {
        KeyEvent key;
        key.keycode = c.key;
        key.pressed = true;
        EXPECT_TRUE(key.is_action_pressed(c.action)) << c.action;
        // A held key repeats as an echo, which does not count as a press of the action unless the
        // caller asks for echoes with the extra argument.
        key.echo = true;
        EXPECT_FALSE(key.is_action_pressed(c.action));
        EXPECT_TRUE(key.is_action_pressed(c.action, true));
        key.pressed = false;
        key.echo = false;
        EXPECT_TRUE(key.is_action_released(c.action));
    }
    KeyEvent other;
    other.keycode = keys::A;
    other.pressed = true;
    EXPECT_FALSE(other.is_action(InputMap::UI_ACCEPT));
    // An unknown action name is answered with false, just like a known action that the key is not
    // bound to.
    EXPECT_FALSE(other.is_action("no_such_action"));

    // The new binding is of another event type than the default keys, so one action can be
    // triggered from both keyboard and mouse. Resetting the map must drop it again.
    map.add_binding(InputMap::UI_ACCEPT, InputBinding::mouse(MouseButton::MIDDLE));
    MouseButtonEvent middle;
    middle.button = MouseButton::MIDDLE;
    middle.pressed = true;
    EXPECT_TRUE(middle.is_action_pressed(InputMap::UI_ACCEPT));
    map.reset_to_defaults();
    EXPECT_FALSE(middle.is_action_pressed(InputMap::UI_ACCEPT));
}

TEST(InputTest, ClipboardHoldsText) {
    testing::HeadlessViewport viewport;
    ASSERT_TRUE(viewport.has_window());
    // The arrow is outside ASCII and takes three bytes in UTF-8, so the round trip also covers
    // multi-byte text.
    clipboard::set_text("Health: 12 \u2192 9");
    EXPECT_EQ(clipboard::text(), "Health: 12 \u2192 9");
}

}  // namespace quennor::engine
