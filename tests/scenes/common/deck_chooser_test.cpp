/*
 * Drives the deck chooser and its helpers for reserved room, selection marks and held screens with
 * simulated clicks, keys and frames. Each viewport test builds its own node tree, acts on it,
 * steps some frames so that layout, focus and queued frees can settle, and then reads the state.
 * Signals are collected in vectors or counters, so a test can check both that something happened
 * and that it happened only once. Nodes belong to the tree, so the raw pointers held here are good
 * only while their node lives there.
 */
#include "scenes/common/deck_chooser.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/data/card_data.h"
#include "engine/button.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/timer.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/screen_hold.h"
#include "scenes/common/selection_marks.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Vec2;

namespace {

// The last two cards share the id "guard" but are separate instances, so comparing references
// shows which card was picked, not merely which kind.
std::vector<CardRef> deck() {
    return {std::make_shared<CardInstance>(1, "strike"), std::make_shared<CardInstance>(2, "guard"),
            std::make_shared<CardInstance>(3, "guard", true)};
}

// Puts a chooser under the root and logs each chosen card in order. The handler captures this, so
// the object has to stay where it was built: a copy would leave the connection filling the first
// object's list.
struct Chooser {
    explicit Chooser(engine::Node& root) {
        chooser = root.make_child<DeckChooser>();
        chooser->card_chosen.connect(listener, [this](CardRef card) { chosen.push_back(card); });
    }
    // The step before the click lets freshly shown cards get their places, since the click is
    // aimed at the centre of the view's rectangle. The view is looked up anew on each call because
    // the list can change between taps, and at() throws on a bad index instead of reading past the
    // end.
    void tap(testing::HeadlessViewport& viewport, int index) {
        viewport.step();
        HandCardView* view = chooser->card_views().at(static_cast<std::size_t>(index));
        viewport.click(view->global_rect().center());
        viewport.step(2);
    }
    ConnectionOwner listener;
    DeckChooser* chooser;
    std::vector<CardRef> chosen;
};

}  // namespace

TEST(DeckChooserTest, WithoutAConfirmTextTheFirstTapChooses) {
    testing::HeadlessViewport viewport(false);
    Chooser c(viewport.root());
    std::vector<CardRef> cards = deck();
    c.chooser->show_cards(cards, testing::kit_cards(), false, "", "Choose a card to upgrade.");
    EXPECT_EQ(c.chooser->caption_text(), "Choose a card to upgrade.");
    EXPECT_FALSE(c.chooser->confirm_button().is_visible()) << "it takes no space in the foot";
    // An assertion that ends the test, because the taps below index into this list.
    ASSERT_EQ(c.chooser->card_views().size(), 3u);
    c.tap(viewport, 1);
    ASSERT_EQ(c.chosen.size(), 1u);
    EXPECT_EQ(c.chosen[0], cards[1]);
    // A direct choice leaves no mark behind, not even for the card just chosen.
    EXPECT_EQ(c.chooser->marks().target(), nullptr);

    // The accept key on a focused card counts as a tap.
    c.chooser->card_views()[0]->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    // The count goes from 1 to 2: a choice does not use up the list, and the cards stay open to
    // further taps until the caller shows others or clears.
    ASSERT_EQ(c.chosen.size(), 2u);
    EXPECT_EQ(c.chosen[1], cards[0]);
}

TEST(DeckChooserTest, AConfirmTextWaitsForAMarkedCard) {
    testing::HeadlessViewport viewport(false);
    Chooser c(viewport.root());
    std::vector<CardRef> cards = deck();
    c.chooser->show_cards(cards, testing::kit_cards(), false, "Remove \u00b7 75 gold");
    // This reference is read again after a choice and after clear(), so the chooser has to keep
    // one and the same button object throughout.
    CaptionButton& confirm = c.chooser->confirm_button();
    EXPECT_TRUE(confirm.is_visible()) << "its space is reserved";
    // Hidden in place takes three settings together: alpha 0 for the eye, IGNORE for the pointer
    // and NONE for the keyboard. The button stays visible to layout, so the foot does not jump
    // when a card is marked.
    EXPECT_EQ(confirm.modulate().a, 0.0f);
    EXPECT_EQ(confirm.mouse_filter(), engine::PointerFilter::IGNORE);
    EXPECT_EQ(confirm.focus_mode(), engine::FocusMode::NONE);
    // Emitting the signal directly goes around the pointer and focus settings, so the handler
    // itself has to refuse while no card is marked.
    confirm.pressed.emit();
    EXPECT_TRUE(c.chosen.empty()) << "nothing marked yet";

    // Tapping card 0 and then card 2 chooses neither: the second tap moves the mark, and the later
    // confirm yields cards[2] alone.
    c.tap(viewport, 0);
    EXPECT_TRUE(c.chosen.empty());
    c.tap(viewport, 2);
    EXPECT_EQ(c.chooser->chosen(), cards[2]);
    EXPECT_EQ(c.chooser->marks().target(), c.chooser->card_views()[2]);
    // The marks become a child of the marked view, which is why they have to be moved away before
    // that view is freed.
    EXPECT_EQ(c.chooser->marks().parent(), c.chooser->card_views()[2]);
    EXPECT_EQ(confirm.modulate().a, 1.0f);
    // Marking a card also moves the focus to the confirm button, which can take it only now that
    // its focus mode is no longer NONE.
    EXPECT_TRUE(confirm.has_focus());
    viewport.click(confirm.global_rect().center());
    viewport.step(2);
    ASSERT_EQ(c.chosen.size(), 1u);
    EXPECT_EQ(c.chosen[0], cards[2]);
    EXPECT_EQ(c.chooser->marks().target(), nullptr);
    EXPECT_EQ(confirm.modulate().a, 0.0f);
    // The choice has dropped the mark, so a second press finds nothing to choose and the count
    // stays at 1.
    confirm.pressed.emit();
    EXPECT_EQ(c.chosen.size(), 1u) << "one press, one card";

    // Clearing while a card is marked takes the brackets away before the views go.
    c.tap(viewport, 1);
    c.chooser->clear();
    EXPECT_EQ(c.chooser->marks().target(), nullptr);
    EXPECT_EQ(c.chooser->marks().parent(), nullptr);
    EXPECT_EQ(confirm.focus_mode(), engine::FocusMode::NONE);
    EXPECT_TRUE(c.chooser->card_views().empty());
    viewport.step();

    // A marked view freed by someone else takes the marks with it; the chooser makes new ones.
    c.chooser->show_cards(cards, testing::kit_cards(), false, "Remove \u00b7 75 gold");
    c.tap(viewport, 0);
    // This only queues the view; the following step frees it, and the marks that are its child go
    // too. By the next tap, index 0 has to name a living view, so the freed one must have left
    // card_views() by then.
    c.chooser->card_views()[0]->free_later();
    viewport.step();
    EXPECT_EQ(c.chooser->marks().target(), nullptr);
    c.tap(viewport, 0);
    EXPECT_EQ(c.chooser->marks().parent(), c.chooser->card_views()[0]);
    c.chooser->clear();
    viewport.step();
}

TEST(DeckChooserTest, AsUpgradedShowsEachCardsUpgrade) {
    testing::HeadlessViewport viewport(false);
    Chooser c(viewport.root());
    // The third card is built with an extra flag that the second lacks, yet both must read "Gain 8
    // Block.": asking for upgrades does not stack on a card that already has one.
    c.chooser->show_cards(deck(), testing::kit_cards(), true);
    std::vector<HandCardView*> views = c.chooser->card_views();
    ASSERT_EQ(views.size(), 3u);
    for (HandCardView* view : views) {
        EXPECT_TRUE(view->upgraded());
        EXPECT_EQ(view->card, nullptr) << "chooser cards never drag";
    }
    EXPECT_EQ(views[1]->data()->text(), "Gain 8 Block.");
    EXPECT_EQ(views[2]->data()->text(), "Gain 8 Block.");
    EXPECT_EQ(views[1]->name_label().text(), "Guard+");
}

// One show undoes two hides. Were the second hide to record the current filter, it would store
// IGNORE, and the root would not get STOP back nor the child PASS. The differing filters on root
// and child also show that each node gets back its own value. No FILTER_META may stay on the child
// once it is shown again.
TEST(SelectionHelpersTest, HidingInPlaceNestsAndRestores) {
    engine::Control root("root");
    root.set_mouse_filter(engine::PointerFilter::STOP);
    auto* child = root.make_child<engine::Control>("child");
    child->set_mouse_filter(engine::PointerFilter::PASS);
    ReservedSlot::show_subtree(root, false);
    ReservedSlot::show_subtree(root, false);
    EXPECT_EQ(root.modulate().a, 0.0f);
    EXPECT_EQ(root.mouse_filter(), engine::PointerFilter::IGNORE);
    EXPECT_EQ(child->mouse_filter(), engine::PointerFilter::IGNORE);
    ReservedSlot::show_subtree(root, true);
    EXPECT_EQ(root.modulate().a, 1.0f);
    EXPECT_EQ(root.mouse_filter(), engine::PointerFilter::STOP);
    EXPECT_EQ(child->mouse_filter(), engine::PointerFilter::PASS);
    EXPECT_FALSE(child->has_meta(ReservedSlot::FILTER_META));
}

TEST(SelectionHelpersTest, AReservedSlotKeepsItsContentsRoom) {
    testing::HeadlessViewport viewport(false);
    auto label = std::make_unique<engine::Control>("label");
    label->set_custom_minimum_size({200, 20});
    auto* slot = viewport.root().add(std::make_unique<ReservedSlot>(std::move(label), Vec2{0, 48}));
    slot->set_shown(false);
    // The minimum is the larger value on each axis: content 200 x 20 against the slot's own 0 x 48
    // gives 200 x 48. Not being shown changes only the look, so the width of 200 stays reserved.
    EXPECT_EQ(slot->combined_minimum_size(), (Vec2{200, 48}));
    EXPECT_EQ(slot->content()->modulate().a, 0.0f);
    // Hiding the content itself, unlike set_shown(false), gives up its room: the width drops to 0
    // and only the slot's own height of 48 is left.
    slot->content()->hide();
    EXPECT_EQ(slot->combined_minimum_size(), (Vec2{0, 48}));
    slot->content()->show();
    slot->set_shown(true);
    EXPECT_EQ(slot->content()->modulate().a, 1.0f);
    auto replacement = std::make_unique<engine::Control>("other");
    engine::Control* old = slot->content();
    // The slot is hidden before the swap, so the new content has to be faded by set_content
    // itself; no later call does it.
    slot->set_shown(false);
    slot->set_content(std::move(replacement));
    // The old content is only queued for freeing, so its pointer may still be read here. After the
    // step below it must not be touched.
    EXPECT_TRUE(old->is_freeing());
    EXPECT_EQ(slot->content()->modulate().a, 0.0f) << "the new content takes the slot's shown state";
    viewport.step();
}

// Marks and target are siblings under a holder at the origin, so the drawn rectangle can be
// compared with the target's own numbers. It is brought up to date by a frame, hence a step after
// each change. A hidden target empties the rectangle but stays the target: showing it again brings
// the marks back without another set_target.
TEST(SelectionHelpersTest, MarksFollowAVisibleTarget) {
    testing::HeadlessViewport viewport(false);
    auto* holder = viewport.root().make_child<engine::Control>("holder");
    holder->set_rect({0, 0, 1280, 720});
    auto* target = holder->make_child<engine::Control>("target");
    target->set_rect({100, 100, 50, 40});
    auto* marks = holder->add(std::make_unique<SelectionMarks>());
    marks->set_target(target);
    viewport.step();
    EXPECT_EQ(marks->drawn_rect(), (engine::Rect2{100, 100, 50, 40}));
    target->set_position({300, 200});
    viewport.step();
    EXPECT_EQ(marks->drawn_rect().position, (Vec2{300, 200}));
    target->hide();
    viewport.step();
    EXPECT_FALSE(marks->drawn_rect().has_area());
    target->show();
    viewport.step();
    EXPECT_TRUE(marks->drawn_rect().has_area());
    EXPECT_EQ(BracketShape::from_tokens().length > 0, true);
}

TEST(SelectionHelpersTest, AHeldScreenStandsStillAndSendsFocusBack) {
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().make_child<engine::Control>("screen");
    auto* timer = screen->make_child<engine::Timer>(0.1, true);
    int fired = 0;
    ConnectionOwner listener;
    timer->timeout.connect(listener, [&fired] { ++fired; });
    auto* inside = screen->make_child<engine::Control>("inside");
    inside->set_focus_mode(engine::FocusMode::ALL);
    auto* overlay = viewport.root().make_child<engine::Control>("overlay");
    overlay->set_focus_mode(engine::FocusMode::ALL);
    timer->start();

    ScreenHold outer;
    // The callback says where focus should go when it strays into the held screen. The hold also
    // changes the screen's process mode, and that is what stops the timer below it.
    outer.hold(screen, &viewport.tree(), [overlay] { overlay->grab_focus(); });
    // The same 20 frames let the timer fire once after the release, so the silence here comes from
    // the hold and not from too short a wait.
    viewport.step(20);
    EXPECT_EQ(fired, 0) << "its timers stop";
    inside->grab_focus();
    viewport.step();
    EXPECT_TRUE(overlay->has_focus()) << "stray focus returns to the overlay";

    ScreenHold inner;
    // The inner hold finds the screen already DISABLED and restores just that. If it restored
    // INHERIT instead, releasing it would wake the screen while the outer hold is still on.
    inner.hold(screen, &viewport.tree());
    inner.release();
    EXPECT_EQ(screen->process_mode(), engine::ProcessMode::DISABLED) << "the inner hold gives back what it found";
    outer.release();
    EXPECT_EQ(screen->process_mode(), engine::ProcessMode::INHERIT);
    viewport.step(20);
    EXPECT_EQ(fired, 1);
    // The same grab was sent back to the overlay during the hold; now it must stick, which shows
    // that the release also ended the watch on focus.
    inside->grab_focus();
    viewport.step();
    EXPECT_TRUE(inside->has_focus());
    outer.release();  // nothing held: nothing happens
}

// Pages that are children of the screen they cover: the screen's other children stop and cannot keep the
// focus, the page's first step has it, the opener gets it back; two pages let go in any order.
TEST(ScreenHoldTest, APageHoldsTheRestOfItsScreenAndGivesTheFocusBack) {
    testing::HeadlessViewport viewport{false};
    auto* screen = viewport.root().make_child<engine::Control>("Screen");
    screen->set_rect({0, 0, 1280, 720});
    // All buttons share one row and size and differ only in x, so the RIGHT key has a clear
    // neighbour to go to, such as from 300 to 400.
    auto button = [](engine::Node& parent, const char* name, float x) {
        auto* made = parent.make_child<engine::Button>(name);
        made->set_focus_mode(engine::FocusMode::ALL);
        made->set_rect({x, 10, 80, 40});
        return made;
    };
    engine::Button* opener = button(*screen, "Opener", 10);
    engine::Button* other = button(*screen, "Other", 100);
    auto* first = screen->make_child<engine::Control>("First");
    engine::Button* first_step = button(*first, "FirstStep", 300);
    engine::Button* first_more = button(*first, "FirstMore", 400);
    auto* second = screen->make_child<engine::Control>("Second");
    engine::Button* second_step = button(*second, "SecondStep", 600);
    first->hide();
    second->hide();
    // Set up once while the page is hidden; from here on the test only shows and hides the pages,
    // and holding and releasing follow from that.
    ScreenHold::follow(*first, [first_step] { return first_step; });
    ScreenHold::follow(*second, [second_step] { return second_step; });
    opener->grab_focus();
    viewport.step();

    first->show();
    viewport.step();
    EXPECT_TRUE(first_step->has_focus()) << "the first step has the focus at the end of the frame";
    EXPECT_EQ(opener->process_mode(), engine::ProcessMode::DISABLED);
    // Starting from the first step, TAB goes to the second button, TAB wraps round to the first,
    // and RIGHT goes to the second again. Neither button behind the page is ever reached.
    const std::vector<std::pair<engine::KeyCode, engine::Control*>> tabs{
        {engine::keys::TAB, first_more}, {engine::keys::TAB, first_step}, {engine::keys::RIGHT, first_more}};
    for (const auto& [key, then] : tabs) {
        viewport.tap_key(key);
        viewport.step();
        EXPECT_TRUE(then->has_focus()) << "the keys stay on the page";
    }
    other->grab_focus();
    viewport.step();
    // The loop left the focus on the page's second button, so this shows that stray focus goes to
    // the page's first step and not to the place it last had.
    EXPECT_TRUE(first_step->has_focus()) << "focus put behind the page comes back to it";

    // A second page over the first, the first let go before it: the screen is held until both are gone.
    second->show();
    viewport.step();
    EXPECT_TRUE(second_step->has_focus());
    first->hide();
    viewport.step();
    // Letting go of the first page must not wake the buttons, because the second page still covers
    // them.
    EXPECT_EQ(opener->process_mode(), engine::ProcessMode::DISABLED);
    second->hide();
    viewport.step();
    EXPECT_EQ(opener->process_mode(), engine::ProcessMode::INHERIT);
    EXPECT_EQ(other->process_mode(), engine::ProcessMode::INHERIT);
    // The first page is itself one of the children that the second page covers, so it too has to
    // end up running normally.
    EXPECT_EQ(first->process_mode(), engine::ProcessMode::INHERIT);

    // One page alone: its opener gets the focus back when it goes.
    other->grab_focus();
    viewport.step();
    second->show();
    viewport.step();
    EXPECT_TRUE(second_step->has_focus());
    second->hide();
    viewport.step();
    EXPECT_TRUE(other->has_focus()) << "the opener has the focus again";
}

}  // namespace quennor
