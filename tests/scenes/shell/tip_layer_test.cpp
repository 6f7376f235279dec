/*
 * Drives a TipLayer in a headless viewport and reads back which tip is showing, how many wait and
 * where the note stands. LayerRig answers the layer's place, gate and desk callbacks from plain
 * fields, so a test changes a field and then calls advance, enqueue or press_at to let the layer
 * react. Both signals go into one event list, which lets a test check their order. Expected
 * positions come from kit tokens and from sizes measured on a separate TipNote, not from fixed
 * pixel counts.
 */
#include "scenes/shell/tip_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_text.h"
#include "engine/button.h"
#include "engine/canvas_layer.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/tip_note.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

std::shared_ptr<const GameData> content() { return testing::packaged_content(); }

float token(const char* key) { return static_cast<float>(kit::number(std::string("tip_note/") + key)); }
float margin() { return kit::top_level("screen_margin"); }

// Sets the global flag for one scope and puts the old value back in the destructor, so a test that
// returns early cannot leak the setting into the next one.
struct ReducedMotion {
    explicit ReducedMotion(bool on) : _before(AccentMaterial::reduced_motion) { AccentMaterial::reduced_motion = on; }
    ~ReducedMotion() { AccentMaterial::reduced_motion = _before; }
    bool _before;
};

// The right edge is at x = 200 + 120 = 320, which is where the leader has to end when the note
// stands on the right.
const Rect2 CARD{200, 300, 120, 170};

// A layer whose spots are whatever the test says: subjects of kind "off" have none.
struct LayerRig {
    // The callbacks below capture this, so a rig has to stay where it was built and must not be
    // copied or moved.
    testing::HeadlessViewport viewport;
    TipLayer* layer = nullptr;
    TipSpot spot{CARD, {}, std::nullopt, std::nullopt};
    bool on_screen = true;
    // Returned as it is by the gate callback: true keeps queued notes from coming up.
    bool held = false;
    bool empty_desk = false;
    std::vector<std::string> events;

    LayerRig() : viewport(false) {
        layer = viewport.root().make_child<TipLayer>();
        layer->setup(content());
        layer->place = [this](const Json& subject) -> std::optional<TipSpot> {
            if (!on_screen || subject.value("kind", "") == "off") return std::nullopt;
            // The spot is read anew at every call, so a test can move the subject by assigning to
            // spot and advancing.
            return spot;
        };
        layer->gate = [this] { return held; };
        layer->desk = [this](Vec2) { return empty_desk; };
        layer->shown.connect(*layer, [this](std::string id) { events.push_back("shown " + id); });
        layer->dismissed.connect(*layer, [this](std::string id) { events.push_back("dismissed " + id); });
        viewport.step();
    }
};

Json subject(const char* kind = "row") { return Json{{"kind", kind}}; }

}  // namespace

TEST(TipLayerTest, NotesShowInTurnAndTheNextComesInTheFrameOfTheDismissal) {
    LayerRig rig;
    TipLayer& layer = *rig.layer;
    // An id that the tip data does not know is dropped instead of blocking the queue.
    layer.enqueue("no_such_tip", subject());
    EXPECT_EQ(layer.pending(), 0);
    layer.enqueue("clue_cards", subject());
    layer.enqueue("studying", subject());
    // The first note comes up inside enqueue, with no advance. pending() leaves out the shown
    // note, so two queued tips give 1.
    EXPECT_EQ(layer.showing(), "clue_cards");
    EXPECT_EQ(layer.showing_subject(), subject());
    EXPECT_EQ(layer.pending(), 1);
    EXPECT_TRUE(layer.note()->is_visible());
    EXPECT_TRUE(layer.leader()->is_visible());
    // No advance runs between the dismissal and the next check, so dismiss itself has to bring up
    // the next note.
    EXPECT_TRUE(layer.dismiss());
    EXPECT_EQ(layer.showing(), "studying");
    EXPECT_EQ(rig.events, (std::vector<std::string>{"shown clue_cards", "dismissed clue_cards", "shown studying"}));
    // The button takes the same way out as dismiss(). With the queue now empty, showing() is the
    // empty string and a further dismiss() returns false.
    layer.note()->got_it_button()->pressed.emit();
    EXPECT_EQ(layer.showing(), "");
    EXPECT_FALSE(layer.note()->is_visible());
    EXPECT_FALSE(layer.dismiss());

    std::vector<std::string> asked;
    layer.how_to_play_requested.connect(layer, [&](std::string id) { asked.push_back(id); });
    layer.enqueue("leaving", subject());
    // Asking for the rules reports the tip's id but leaves the note up; it is not a dismissal.
    layer.note()->how_to_play_button()->pressed.emit();
    EXPECT_EQ(asked, std::vector<std::string>{"leaving"});
    EXPECT_EQ(layer.showing(), "leaving");

    // Nothing is queued before setup.
    testing::HeadlessViewport bare_viewport(false);
    auto* bare = bare_viewport.root().make_child<TipLayer>();
    bare->enqueue("clue_cards", subject());
    EXPECT_EQ(bare->pending(), 0);
    EXPECT_EQ(bare->showing(), "");
}

TEST(TipLayerTest, AHeadWithoutASpotOrAClosedGateHoldsTheQueue) {
    LayerRig rig;
    TipLayer& layer = *rig.layer;
    // The second tip has a spot, yet it waits too: the queue keeps its order and does not skip a
    // head that cannot be placed.
    layer.enqueue("leaving", subject("off"));
    layer.enqueue("clue_cards", subject());
    EXPECT_EQ(layer.showing(), "");
    EXPECT_EQ(layer.pending(), 2);
    layer.drop_all();

    rig.held = true;
    layer.enqueue("clue_cards", subject());
    EXPECT_EQ(layer.showing(), "");
    rig.held = false;
    // Opening the gate does nothing by itself; the layer asks again on the next advance.
    layer.advance(16);
    EXPECT_EQ(layer.showing(), "clue_cards");
    rig.held = true;
    layer.advance(16);
    EXPECT_EQ(layer.showing(), "clue_cards") << "the gate does not touch a shown note";
}

TEST(TipLayerTest, WithdrawnNoteReentersWithoutASecondShown) {
    LayerRig rig;
    TipLayer& layer = *rig.layer;
    layer.enqueue("clue_cards", subject());
    EXPECT_FLOAT_EQ(layer.note()->progress(), 0.0f);
    // Half of the entry time gives progress 0.5, so the entry is linear, and the leader fades in
    // step with the note.
    layer.advance(token("enter_ms") / 2);
    EXPECT_NEAR(layer.note()->progress(), 0.5f, 1e-4);
    EXPECT_NEAR(layer.leader()->modulate().a, 0.5f, 1e-4);
    // Losing the spot puts the shown note back in the queue, so pending() goes from 0 to 1 without
    // a dismissed event.
    rig.on_screen = false;
    layer.advance(16);
    EXPECT_EQ(layer.showing(), "");
    EXPECT_EQ(layer.pending(), 1);
    EXPECT_FALSE(layer.note()->is_visible());
    EXPECT_FALSE(layer.note_rect().has_area());
    rig.on_screen = true;
    layer.advance(16);
    EXPECT_EQ(layer.showing(), "clue_cards");
    // The entry starts over, and the 16 ms of the advance that brought the note back do not count
    // towards it.
    EXPECT_FLOAT_EQ(layer.note()->progress(), 0.0f);
    layer.advance(token("enter_ms") * 2);
    EXPECT_FLOAT_EQ(layer.note()->progress(), 1.0f);
    // The note came up twice, but shown is emitted only for the first time.
    EXPECT_EQ(rig.events, std::vector<std::string>{"shown clue_cards"});

    layer.drop_all();
    EXPECT_EQ(layer.showing(), "");
    EXPECT_EQ(layer.pending(), 0);
    EXPECT_EQ(rig.events, std::vector<std::string>{"shown clue_cards"}) << "drop_all emits nothing";
}

TEST(TipLayerTest, ReducedMotionGivesTheFinalLookAtOnce) {
    // Set before the rig exists, so it covers the note's whole life. No advance follows: full
    // progress, full opacity and no offset must hold right after enqueue.
    ReducedMotion reduced(true);
    LayerRig rig;
    rig.layer->enqueue("clue_cards", subject());
    EXPECT_FLOAT_EQ(rig.layer->note()->progress(), 1.0f);
    EXPECT_FLOAT_EQ(rig.layer->note()->modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(rig.layer->note()->holder()->position().y, 0.0f);
}

TEST(TipLayerTest, NoteStandsBesideItsSubjectAndFollowsIt) {
    LayerRig rig;
    TipLayer& layer = *rig.layer;
    layer.enqueue("clue_cards", subject());
    Rect2 rect = layer.note_rect();
    // The note's rectangle is the paper without the pin, so the pin's overhang is added to the
    // margin to keep the pin off the gap.
    EXPECT_FLOAT_EQ(rect.position.x, CARD.end().x + margin() + layer.note()->pin_overhang());
    EXPECT_EQ(layer.note()->position(), rect.position);
    EXPECT_EQ(layer.leader()->to().x, CARD.end().x);
    rig.spot.subject = {600, 300, 120, 170};
    layer.advance(16);
    EXPECT_FLOAT_EQ(layer.note_rect().position.x, 720 + margin() + layer.note()->pin_overhang());
    // A subject without area means there is nothing to stand beside, and the note docks at the top
    // of the window.
    rig.spot.subject = {};
    layer.advance(16);
    EXPECT_FALSE(layer.leader()->is_visible()) << "a docked note has no line";
    EXPECT_FLOAT_EQ(layer.note_rect().position.y, token("docked_margin"));

    // A resized window lays the note out again with the same spot.
    auto* root = static_cast<engine::Control*>(layer.note()->parent());
    EXPECT_FLOAT_EQ(layer.note_rect().center().x, root->size().x / 2);
    // There is no advance after the resize, so the size change alone has to trigger the new
    // layout: 900 / 2 = 450.
    root->set_size({900, 720});
    EXPECT_FLOAT_EQ(layer.note_rect().center().x, 450.0f);
}

TEST(TipLayerTest, PressesDismissOnlyOnEmptyDesk) {
    LayerRig rig;
    TipLayer& layer = *rig.layer;
    auto* screen = rig.viewport.root().make_child<engine::CanvasLayer>(1, "Screen");
    auto* control = screen->make_child<engine::Button>("A control");
    control->set_rect({900, 600, 100, 50});
    auto* hidden_layer = rig.viewport.root().make_child<engine::CanvasLayer>(2, "Hidden");
    // Only the layer is hidden; the button in it keeps its own visible flag, so the press check
    // must look at the layer as well.
    hidden_layer->set_visible(false);
    hidden_layer->make_child<engine::Button>("Under a hidden layer")->set_rect({0, 600, 100, 50});
    rig.viewport.step();

    layer.enqueue("clue_cards", subject());
    // The point is clear of note and controls; it is refused only because no frame has passed
    // since enqueue. The step below ends that frame, and the later enqueues need one for the same
    // reason.
    EXPECT_FALSE(layer.press_at({20, 700})) << "the press that brought the note up";
    rig.viewport.step();
    Rect2 rect = layer.note_rect();
    float overhang = layer.note()->pin_overhang();
    EXPECT_FALSE(layer.press_at(rect.center())) << "on the paper";
    // Half the overhang up and left of the paper's corner lies outside note_rect but still on the
    // pin.
    EXPECT_FALSE(layer.press_at(rect.position - Vec2{overhang / 2, overhang / 2})) << "on the pin";
    EXPECT_FALSE(layer.press_at({950, 625})) << "on a control";
    EXPECT_EQ(layer.showing(), "clue_cards");
    // The same point was refused a moment ago because of the button. A true answer from the desk
    // callback outranks the controls found there.
    rig.empty_desk = true;
    EXPECT_TRUE(layer.press_at({950, 625})) << "desk says desk";

    rig.empty_desk = false;
    layer.enqueue("studying", subject());
    rig.viewport.step();
    control->hide();
    EXPECT_TRUE(layer.press_at({950, 625})) << "a hidden control does not block";
    layer.enqueue("leaving", subject());
    rig.viewport.step();
    EXPECT_TRUE(layer.press_at({50, 625})) << "a control under a hidden layer does not block";
}

TEST(TipLayerTest, DockingTriesTheLinesInOrder) {
    // The note's two sizes, measured on a note of their own.
    testing::HeadlessViewport measure(false);
    auto* themed = measure.root().make_child<engine::Control>("Root");
    themed->set_theme(UiTheme::build());
    auto* probe = themed->make_child<TipNote>();
    const TipData* tip = content()->tips->get_tip("the_survey");
    ASSERT_NE(tip, nullptr);
    std::string rule = TipText::render(tip->text, TipText::touch(), Json::object());
    float narrow_width = probe->fit_width(rule);
    float wide_width = probe->fit_wide_width(tip->title, rule);
    // fit_wide_width returns 0 when no wide form fits, so this also makes sure that the tip has
    // both forms.
    ASSERT_GT(wide_width, narrow_width);
    Vec2 narrow = probe->present(tip->title, rule, narrow_width);
    Vec2 wide = probe->present(tip->title, rule, wide_width, true);
    float o = probe->pin_overhang();
    const float W = 1280, H = 720, cx = W / 2, top = token("docked_margin"), m = margin();
    float tall = std::max(narrow.y, wide.y);

    // Reaches past the bottom of the taller form, so neither form can stand on the top line.
    const Rect2 top_band{0, 0, W, top + tall + o + 1};
    const Rect2 bottom_band{0, H - m - 10, W, 10 + m};
    // Beside the narrow note's place at the bottom but inside the wide note's.
    const Rect2 bottom_left{0, H - m - tall, cx - narrow.x / 2 - o, tall};
    const Rect2 bottom_right{cx + narrow.x / 2 + o, H - m - tall, W, tall};
    const Rect2 keep_block{0, 100, 50, 50};
    // The strip below starts o + 1 under the wide note. With the overhang added, the wide note
    // stops 1 short of it and the narrow one runs more than 1 into it, so the strip rules out the
    // narrow form alone.
    ASSERT_GT(narrow.y, wide.y + 2) << "the wide note is the shorter one";
    // Across the window just under the wide note's bottom on a line, within reach of the narrow one's.
    auto under_wide = [&](float line) { return Rect2{0, line + wide.y + o + 1, W, 10}; };
    // Expected one margin below top_band, although keep_block comes after it in the list.
    const float under_line = top_band.end().y + m;
    struct Case {
        const char* what;
        std::vector<Rect2> avoid;
        std::optional<std::vector<Rect2>> keep;
        bool wide;
        float top;
    };
    // Each case blocks the places tried before the expected one. Narrow goes first at the top and
    // under the keep rectangles, but wide goes first at the bottom: "bottom wide" leaves room for
    // both forms there and still expects wide.
    const std::vector<Case> cases = {
        {"top narrow", {}, std::nullopt, false, top},
        {"top wide", {under_wide(top)}, std::nullopt, true, top},
        {"bottom wide", {top_band}, std::nullopt, true, H - m - wide.y},
        {"bottom narrow", {top_band, bottom_left, bottom_right}, std::nullopt, false, H - m - narrow.y},
        {"under the keep rectangles",
         {bottom_band},
         std::vector<Rect2>{top_band, keep_block},
         false,
         under_line},
        {"under the keep rectangles, wide", {bottom_band, under_wide(under_line)}, std::vector<Rect2>{top_band}, true,
         under_line},
        {"nowhere: centred on the top line", {top_band, bottom_band}, std::nullopt, false, top},
    };
    for (const Case& c : cases) {
        LayerRig rig;
        // The empty subject forces docking, which is also why no case shows a leader.
        rig.spot = TipSpot{{}, c.avoid, c.keep, std::nullopt};
        rig.layer->enqueue("the_survey", subject());
        EXPECT_EQ(rig.layer->note()->is_wide(), c.wide) << c.what;
        EXPECT_FLOAT_EQ(rig.layer->note_rect().position.y, c.top) << c.what;
        EXPECT_FALSE(rig.layer->leader()->is_visible()) << c.what;
    }
}

TEST(TipLayerTest, NarrowCanvasGivesTheCanvasWidthLessTwoMargins) {
    // The tip with the longest text, on a canvas just wide enough for the note's buttons.
    const TipData* longest = nullptr;
    for (const TipData* tip : content()->tips->get_all()) {
        if (!longest || tip->text.size() > longest->text.size()) longest = tip;
    }
    ASSERT_NE(longest, nullptr);
    testing::HeadlessViewport measure(false);
    auto* themed = measure.root().make_child<engine::Control>("Root");
    themed->set_theme(UiTheme::build());
    auto* probe = themed->make_child<TipNote>();
    float room = std::ceil(probe->row_min_width()) + 2;
    std::string rule = TipText::render(longest->text, TipText::touch(), Json::object());
    // Without this the tip's own width would fit the canvas and the limit would never be put to
    // work.
    ASSERT_GT(probe->fit_width(rule), room);
    float narrow_lines = UiTheme::text_lines(rule, "body", probe->fit_width(rule) - probe->side_insets());

    LayerRig rig;
    // The layer's root stands for a window that narrow.
    static_cast<engine::Control*>(rig.layer->note()->parent())->set_size({room + 2 * margin(), 720});
    rig.spot.subject = {};
    rig.layer->enqueue(longest->id, subject());
    EXPECT_FLOAT_EQ(rig.layer->note_rect().size.x, room);
    EXPECT_FALSE(rig.layer->note()->is_wide());
    // The same text in a narrower note must wrap into more lines, so the width was really cut
    // below the usual one.
    EXPECT_GT(UiTheme::text_lines(rule, "body", room - probe->side_insets()), narrow_lines);
}

}  // namespace quennor
