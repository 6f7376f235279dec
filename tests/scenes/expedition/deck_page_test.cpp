/*
 * Opens the deck page on small made-up decks and checks its wording, tabs, stacks, scrolling,
 * focus and card details. One card database is loaded from JSON and shared, and each deck is a
 * list of card instances that the page sorts into tabs and gathers into stacks of like copies.
 * Tests call open on a page of their own, or open_over where the focus must pass from an opener to
 * the page and back. Layout, focus and the freeing of a page take frames, so the viewport is
 * stepped before they are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/validation_issue.h"
#include "engine/color_rect.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/scroll_bar.h"
#include "engine/scroll_container.h"
#include "platform/signal.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/deck_stack.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/run_content.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using engine::Vec2;

// Loads a small set of cards once, on the first call, and hands out the same database from then
// on. It is never deleted, so a page may hold its pointer until the program ends.
const CardDatabase& deck_cards() {
    static const CardDatabase* db = [] {
        static testing::TempDir dir;
        // The set covers the tabs: jab and lunge are attacks, rite is the power, brace and ward
        // take their type from card_json, veil is Unknowable, and m_void is both Madness and
        // Unknowable.
        Json cards = Json::array({
            testing::card_json("jab", R"({"name": "Jab", "type": "attack", "target": "enemy",
                "upgrade": {"text": "Deal 9 damage."}})"),
            testing::card_json("brace", R"({"name": "Brace"})"),
            testing::card_json("rite", R"({"name": "Rite", "type": "power"})"),
            testing::card_json("ward", R"({"name": "Ward"})"),
            testing::card_json("lunge", R"({"name": "Lunge", "type": "attack", "target": "enemy"})"),
            testing::card_json("veil", R"({"name": "Veil", "tags": ["unknowable"], "reveals_as": ["brace"]})"),
            testing::card_json("m_void", R"({"name": "Void", "class": "madness", "type": "madness",
                "rarity": "special", "cost": 0, "tags": ["unplayable", "unknowable"], "reveals_as": ["brace"], "unlock_source": "madness"})"),
        });
        std::string path = dir.write("cards.json", Json{{"cards", cards}}.dump());
        auto* loaded = new CardDatabase();
        // A loading error is a failure in whichever test makes the first call; the database is
        // still returned.
        for (const auto& issue : ValidationIssue::errors_in(loaded->load_files({path}, CardValidator()))) {
            ADD_FAILURE() << issue.describe();
        }
        return loaded;
    }();
    return *db;
}

// Instance ids count up in list order from first_id, so two cards with first_id 10 get 10 and 11.
// Stacks are ordered by their lowest id, so the order of this list sets the order of the stacks.
std::vector<CardRef> copies(const std::vector<std::pair<const char*, bool>>& cards, int first_id = 1) {
    std::vector<CardRef> made;
    int id = first_id;
    for (const auto& [card_id, upgraded] : cards) {
        made.push_back(std::make_shared<CardInstance>(id++, card_id, upgraded));
    }
    return made;
}

// The page is made but not opened; each test calls open itself, as often as it needs. The tree
// owns both controls.
struct Stand {
    Stand() {
        screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        page = screen->make_child<DeckPage>();
    }
    testing::HeadlessViewport viewport{false};
    engine::Control* screen = nullptr;
    DeckPage* page = nullptr;
};

// A tab missing from the counts is read as 0 and is not added to them.
int tab_count(const DeckPage& page, const std::string& tab) {
    auto it = page.tab_counts().find(tab);
    return it == page.tab_counts().end() ? 0 : it->second;
}

TEST(DeckPageTest, WordingTabsAndStacks) {
    Stand stand;
    DeckPage& page = *stand.page;
    const CardDatabase& db = deck_cards();

    // The same page is opened again and again in this test, so each open must replace the title,
    // the counts and the stacks of the one before.
    page.open({}, &db);
    EXPECT_EQ(page.subtitle().text(), "0 cards carried");
    // Five tabs stand even for an empty deck; the sixth, powers, comes with a power card, as rite
    // shows below.
    EXPECT_EQ(page.visible_tabs().size(), 5u);
    for (const std::string& tab : page.visible_tabs()) {
        page.show_tab(tab);
        EXPECT_TRUE(page.empty_line().is_visible()) << tab;
        EXPECT_EQ(tab_count(page, tab), 0) << tab;
    }
    EXPECT_EQ(page.empty_line().text(), DeckPage::EMPTY_LINE);
    stand.viewport.step(2);
    EXPECT_FALSE(page.scale().is_visible());
    // A page opened under the name of a pile counts "0 cards" without "carried" and has its own
    // empty line.
    page.open({}, &db, "Draw pile", "Back to the fight");
    EXPECT_EQ(page.subtitle().text(), "0 cards");
    EXPECT_EQ(page.empty_line().text(), DeckPage::EMPTY_LINE_PILE);
    EXPECT_EQ(page.back_button().accessible_name(), "Back to the fight");

    page.open(copies({{"brace", false}}), &db);
    EXPECT_EQ(page.subtitle().text(), "1 card carried");
    EXPECT_EQ(page.tab_button("all")->accessible_name(), "All, 1 card, selected");
    EXPECT_EQ(page.tab_button("skills")->accessible_name(), "Skills, 1 card");
    page.open(copies({{"brace", false}}), &db, "Discard pile");
    EXPECT_EQ(page.subtitle().text(), "1 card");

    page.open(copies({{"rite", false}, {"jab", false}}), &db);
    std::vector<std::string> tabs = page.visible_tabs();
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_EQ(tabs.back(), "powers");

    // Upgraded and plain copies stand apart, bare; three plain copies make one stamped stack with backs.
    page.open(copies({{"jab", true}, {"jab", false}, {"brace", false}, {"brace", false}, {"brace", false}}), &db);
    ASSERT_EQ(page.stacks().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page.stacks()[i]->count(), 1);
        EXPECT_EQ(page.stacks()[i]->stamp(), nullptr);
        EXPECT_EQ(page.stacks()[i]->backs_drawn(), 0);
    }
    DeckStack& three = *page.stacks()[2];
    EXPECT_EQ(three.count(), 3);
    ASSERT_NE(three.stamp(), nullptr);
    EXPECT_EQ(three.stamp()->text(), "\u00d73");
    // One back is drawn for each copy under the top card, so 3 copies give 2 backs and a single
    // copy none.
    EXPECT_EQ(three.backs_drawn(), 2);
    EXPECT_EQ(three.card_view().accessible_name(), "Brace, 3 copies");
    // The count stamp rides the card's top edge, clear of its name (a little room for its turn).
    engine::Rect2 stamp = three.stamp()->global_rect().grown(3.0f);
    engine::Rect2 name = three.card_view().name_label().global_rect();
    // Rectangles that only touch share no area, so the check allows contact, and the stamp was
    // first grown by 3 on each side.
    EXPECT_FALSE(stamp.intersection(name).has_area()) << "the count stamp sits on the card's name";

    // Stacks follow the lowest instance id, whatever the caller's order.
    std::vector<CardRef> shuffled = copies({{"brace", false}, {"jab", false}}, 10);
    // copies gives brace 10 and jab 11; after the swap and the replacement the list is jab 20,
    // brace 10. The list order would put jab first, the lowest id puts brace first.
    std::swap(shuffled[0], shuffled[1]);
    shuffled[0] = std::make_shared<CardInstance>(20, "jab", false);
    page.open(shuffled, &db);
    ASSERT_EQ(page.stacks().size(), 2u);
    EXPECT_EQ(page.stacks()[0]->card_view().data()->id(), "brace");

    // An Unknowable card only under "unknown"; a Madness card that is also Unknowable under "madness".
    page.open(copies({{"veil", false}, {"m_void", false}}), &db);
    page.show_tab("unknown");
    ASSERT_EQ(page.stacks().size(), 1u);
    // The name read out is the fixed one for Unknowable cards, so it does not give away "Veil".
    EXPECT_EQ(page.stacks()[0]->card_view().accessible_name(), DeckStack::UNKNOWABLE_NAME);
    page.show_tab("skills");
    EXPECT_TRUE(page.stacks().empty());
    page.show_tab("madness");
    ASSERT_EQ(page.stacks().size(), 1u);
    EXPECT_EQ(page.stacks()[0]->card_view().data()->id(), "m_void");
    // A tab name the page does not know falls back to "all" and does not keep the tab shown
    // before.
    page.show_tab("no such tab");
    EXPECT_EQ(page.current_tab(), "all");
}

TEST(DeckPageTest, GridPlaceAndScrolling) {
    Stand stand;
    DeckPage& page = *stand.page;
    std::vector<std::pair<const char*, bool>> many;
    for (const char* id : {"jab", "brace", "rite", "veil", "m_void"}) {
        many.emplace_back(id, false);
        many.emplace_back(id, true);
    }
    page.open(copies(many), &deck_cards());
    // With the anchors at the top left the page keeps the size set by hand; anchors that span the
    // screen would tie it to the viewport instead.
    page.set_anchors_and_offsets_preset(engine::LayoutPreset::TOP_LEFT);
    page.set_size({1280, 560});
    stand.viewport.step(3);
    float x1280 = page.stacks()[0]->position().x;
    EXPECT_FLOAT_EQ(x1280, kit::measure("deck_page/grid_left"));
    EXPECT_TRUE(page.scale().is_visible()) << "two rows run past the page";
    stand.viewport.wheel({600, 400}, engine::MouseButton::WHEEL_DOWN, 3.0f);
    stand.viewport.step(2);
    EXPECT_GT(page.list().scroll_vertical(), 0.0f) << "the wheel scrolls the list";
    EXPECT_FLOAT_EQ(static_cast<float>(page.scale().value()), page.list().scroll_vertical()) << "the scale follows";
    stand.viewport.click(page.tab_button("attacks")->global_rect().center());
    stand.viewport.step(2);
    EXPECT_EQ(page.current_tab(), "attacks") << "a click on a tab shows it";
    EXPECT_EQ(page.list().scroll_vertical(), 0.0f);
    page.show_tab("all");
    EXPECT_EQ(page.list().scroll_vertical(), 0.0f) << "a tab shown again starts at the top";

    page.set_size({1600, 720});
    stand.viewport.step(2);
    // The page is 320 wider, and half of that, 160, goes to the left of the grid, which keeps it
    // centred.
    EXPECT_FLOAT_EQ(page.stacks()[0]->position().x, x1280 + 160);
    page.set_size({1000, 720});
    stand.viewport.step(2);
    // By the same sum a width of 1000 would move the grid by (1000 - 1280) / 2 = -140; it is held
    // at its design place instead.
    EXPECT_FLOAT_EQ(page.stacks()[0]->position().x, x1280) << "never left of its design place";
}

TEST(DeckPageTest, OpenOverAScreenFocusesBackAndGivesTheFocusBack) {
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().make_child<engine::Control>("Screen");
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* opener = screen->add(UiTheme::make_button("Deck"));
    opener->set_focus_mode(engine::FocusMode::ALL);
    viewport.step();

    // The opener is passed so that closing the page can give the focus back to it, which also
    // needs the focus mode set above.
    DeckPage* page = DeckPage::open_over(*screen, copies({{"jab", false}}), &deck_cards(), std::string(DeckPage::TITLE),
                                         "Back to the investigation", opener);
    viewport.step(2);
    EXPECT_EQ(viewport.tree().focus_owner(), &page->back_button());

    // Enter on a focused card opens its details; cancel closes the details first, then goes back.
    page->stacks()[0]->card_view().grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    ASSERT_TRUE(page->detail->is_visible());
    EXPECT_TRUE(page->detail->modal());
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step();
    EXPECT_FALSE(page->detail->is_visible());
    EXPECT_TRUE(page->is_visible());
    // With the details closed, the second Escape reaches the page itself. The page is then freed,
    // so below it is looked up by name and `page` is no longer used.
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step(2);
    EXPECT_EQ(viewport.tree().focus_owner(), opener) << "the opener has the focus again";
    EXPECT_EQ(screen->find("DeckPage"), nullptr) << "the page is freed";

    // A hidden opener gets nothing back.
    DeckPage* again = DeckPage::open_over(*screen, {}, &deck_cards(), "Draw pile", "Back", opener);
    viewport.step(2);
    opener->hide();
    again->back_button().pressed.emit();
    viewport.step(2);
    EXPECT_NE(viewport.tree().focus_owner(), opener);
}

TEST(DeckPageTest, DraggingAStacksCardStartsAndRefusesNothing) {
    Stand stand;
    stand.page->open(copies({{"jab", false}, {"jab", false}}), &deck_cards());
    stand.viewport.step(2);
    HandCardView& card = stand.page->stacks()[0]->card_view();
    // One counter serves both signals, so 0 means that no drag started and none was refused
    // either.
    int heard = 0;
    ConnectionOwner listener;
    card.drag_refused.connect(listener, [&](HandCardView*) { ++heard; });
    card.drag_started.connect(listener, [&](HandCardView*) { ++heard; });
    Vec2 from = card.global_rect().center();
    stand.viewport.mouse_button(from, true);
    stand.viewport.step();
    stand.viewport.mouse_move(from + Vec2{80, 60}, 1);
    stand.viewport.step();
    EXPECT_FALSE(stand.viewport.tree().is_dragging());
    EXPECT_EQ(heard, 0);
    stand.viewport.mouse_button(from + Vec2{80, 60}, false);
    stand.viewport.step();
}

TEST(DeckPageTest, DraggingTheScaleMovesTheList) {
    Stand stand;
    DeckPage& page = *stand.page;
    std::vector<std::pair<const char*, bool>> many;
    for (const char* id : {"jab", "brace", "rite", "veil", "m_void", "ward", "lunge"}) {
        many.emplace_back(id, false);
        many.emplace_back(id, true);
    }
    page.open(copies(many), &deck_cards());
    stand.viewport.step(3);
    engine::ScrollBar& scale = page.scale();
    // Checked first because the drag needs a visible grabber to take hold of and a list still at
    // the top.
    ASSERT_TRUE(scale.is_visible());
    ASSERT_EQ(page.list().scroll_vertical(), 0.0f);

    // grabber_rect is measured inside the scale, so the scale's own place is added to get a point
    // on the screen.
    Vec2 grab = scale.global_rect().position + scale.grabber_rect().center();
    stand.viewport.mouse_button(grab, true);
    stand.viewport.step();
    stand.viewport.mouse_move(grab + Vec2{0, 90}, 1);
    stand.viewport.step();
    stand.viewport.mouse_button(grab + Vec2{0, 90}, false);
    stand.viewport.step(2);
    float moved = page.list().scroll_vertical();
    EXPECT_GT(moved, 0.0f) << "the grabber dragged down scrolls the list";
    EXPECT_DOUBLE_EQ(scale.value(), moved) << "the scale stands where the list went";

    // A value between whole pixels takes the list to the whole one, and the scale follows it there.
    scale.set_value(std::floor(moved) + 10.6);
    stand.viewport.step();
    // If moved were 42, 52.6 would go in and 52 come out: the fraction is dropped, not rounded up
    // to 53, and the scale is set back to match the list.
    EXPECT_FLOAT_EQ(page.list().scroll_vertical(), std::floor(moved) + 10.0f);
    EXPECT_DOUBLE_EQ(scale.value(), std::floor(moved) + 10.0);
    // Past the end, both stop at the list's own end.
    scale.set_value(scale.max_value());
    stand.viewport.step();
    EXPECT_FLOAT_EQ(static_cast<float>(scale.value()), page.list().scroll_vertical());
    // The scale's value marks the top of the visible part, so its end is one page short of
    // max_value: 1000 with a page of 400 stops at 600. The tolerance of 1 covers the list's whole
    // pixels.
    EXPECT_NEAR(scale.value(), scale.max_value() - scale.page(), 1.0);
}

// The page over a plain screen in a window of each size, played by mouse, wheel and keyboard. To watch it
// or keep its pictures:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOT_DIR=/tmp/deck xvfb-run -a -s '-screen 0 1920x1080x24'
//     ./scenes_tests --gtest_filter='DeckPageWindow*'
void keep_shot(testing::HeadlessViewport& viewport, const std::string& name) {
    // Without the variable nothing is written, so an ordinary run leaves no pictures behind.
    const char* dir = std::getenv("QUENNOR_SHOT_DIR");
    if (dir == nullptr) {
        return;
    }
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(viewport.capture().save_png((std::filesystem::path(dir) / (name + ".png")).string()));
}

// The strict comparisons mean that touching edges do not overlap: a span from 0 to 10 and one from
// 10 to 20 fail at 10 < 10.
bool overlap(const engine::Rect2& a, const engine::Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

// Turns the hover delay into frames, rounded up, with 2 to spare, so that the delay has surely
// passed: 1 second with frames of 0.125 would give 8 + 2 = 10.
int hover_frames() {
    return static_cast<int>(std::ceil(PressDetector::HOVER_SECONDS / testing::HeadlessViewport::FRAME_SECONDS)) + 2;
}

TEST(DeckPageWindowTest, MouseWheelAndKeysMoveThroughTheTabsTheCardsAndBack) {
    std::vector<std::pair<const char*, bool>> many;
    for (const char* id : {"jab", "brace", "rite", "veil", "m_void", "ward", "lunge"}) {
        many.emplace_back(id, false);
        many.emplace_back(id, true);
    }
    // Two more plain copies of brace join the one above, so the deck has 16 cards in 14 stacks.
    many.emplace_back("brace", false);
    many.emplace_back("brace", false);
    std::vector<CardRef> deck = copies(many);
    for (const testing::ScreenSize& size : testing::SCREEN_SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string shot = std::string("deck") + size.suffix;
        // Made before the viewport so that it also catches what is logged while the window is set
        // up; its error lines are turned into failures at the end of the pass.
        log::Capture capture;
        testing::HeadlessViewport viewport(true, size.width, size.height);
        ASSERT_TRUE(viewport.has_window());
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        screen->add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        auto* opener = screen->add(UiTheme::make_button("Deck"));
        opener->set_focus_mode(engine::FocusMode::ALL);
        opener->set_rect({40, 600, 160, 48});
        // Filled in by the handler below at each opening, so it names the newest page. After Back
        // that page is freed, and the pointer must wait for the next opening before it is used.
        DeckPage* page = nullptr;
        int opened = 0;
        ConnectionOwner listener;
        opener->pressed.connect(listener, [&] {
            ++opened;
            page = DeckPage::open_over(*screen, deck, &deck_cards(), std::string(DeckPage::TITLE),
                                       "Back to the investigation", opener);
        });
        viewport.step(2);

        // The mouse opens it; Back has the focus once the frame is over.
        viewport.click(opener->global_rect().center());
        viewport.step(2);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(viewport.tree().focus_owner(), &page->back_button());
        keep_shot(viewport, shot + "_1_open");

        // Tabs by mouse: each shows its own cards, and the row stays clear of the report button.
        engine::Rect2 report = FeedbackOverlay::button_rect(page, page->size());
        for (const std::string& tab : page->visible_tabs()) {
            engine::Control* button = page->tab_button(tab);
            EXPECT_FALSE(overlap(button->global_rect(), report)) << tab;
            viewport.click(button->global_rect().center());
            viewport.step(2);
            EXPECT_EQ(page->current_tab(), tab);
            // The line for an empty tab shows exactly when there are no stacks.
            EXPECT_EQ(static_cast<int>(page->stacks().empty()), static_cast<int>(page->empty_line().is_visible()));
        }
        viewport.click(page->tab_button("all")->global_rect().center());
        viewport.step(2);
        ASSERT_GT(page->stacks().size(), 8u);

        // A card under the resting pointer: its details beside it; the pointer leaving takes them away.
        HandCardView& first = page->stacks()[0]->card_view();
        viewport.mouse_move(first.global_rect().center());
        // The pointer has to rest for the whole hover delay before the details come.
        viewport.step(hover_frames());
        ASSERT_TRUE(page->detail->is_visible()) << "hover shows the details";
        EXPECT_FALSE(page->detail->modal());
        EXPECT_FALSE(page->detail->beside().size.x == 0.0f) << "placed beside the card";
        EXPECT_FALSE(overlap(page->detail->page().global_rect(), first.global_rect()));
        keep_shot(viewport, shot + "_2_beside");
        viewport.mouse_move({page->size().x / 2, 120});
        viewport.step(2);
        EXPECT_FALSE(page->detail->is_visible()) << "the end of the hover takes them away";

        // A press: modal details, centred; Escape closes them and leaves the page open.
        HandCardView& second = page->stacks()[1]->card_view();
        viewport.click(second.global_rect().center());
        viewport.step(2);
        ASSERT_TRUE(page->detail->is_visible());
        EXPECT_TRUE(page->detail->modal());
        EXPECT_NEAR(page->detail->page().global_rect().center().x, page->size().x / 2, 1.0f);
        keep_shot(viewport, shot + "_3_modal");
        viewport.tap_key(engine::keys::ESCAPE);
        viewport.step(2);
        EXPECT_FALSE(page->detail->is_visible());
        EXPECT_TRUE(page->is_visible());

        // The wheel scrolls the list, the scale with it.
        viewport.wheel(page->stacks()[0]->global_rect().center(), engine::MouseButton::WHEEL_DOWN, 4.0f);
        viewport.step(2);
        EXPECT_GT(page->list().scroll_vertical(), 0.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(page->scale().value()), page->list().scroll_vertical());
        keep_shot(viewport, shot + "_4_scrolled");

        // Keys: Tab goes round Back, every tab and every card, never to the screen underneath; Enter on a
        // tab shows it and on a card opens its details as a modal.
        page->back_button().grab_focus();
        // Back, 6 tabs and 14 cards make 21 stops, so 40 presses leave room to go round them. The
        // set ignores repeats, so only the places reached matter, not their order.
        std::set<const engine::CanvasNode*> reached;
        for (int press = 0; press < 40; ++press) {
            viewport.tap_key(engine::keys::TAB);
            viewport.step();
            reached.insert(viewport.tree().focus_owner());
        }
        EXPECT_EQ(reached.count(opener), 0u) << "the focus stays on the page";
        EXPECT_EQ(reached.count(&page->back_button()), 1u);
        for (const std::string& tab : page->visible_tabs()) {
            EXPECT_EQ(reached.count(page->tab_button(tab)), 1u) << tab;
        }
        for (DeckStack* stack : page->stacks()) {
            EXPECT_EQ(reached.count(&stack->card_view()), 1u) << stack->card_view().accessible_name();
        }
        page->stacks()[0]->card_view().grab_focus();
        // Down and left are pressed six times each, twice over, which drives the focus against the
        // lower and left edges, the side on which the opener lies underneath at {40, 600}.
        for (engine::KeyCode arrow : {engine::keys::DOWN, engine::keys::LEFT, engine::keys::DOWN, engine::keys::LEFT}) {
            for (int press = 0; press < 6; ++press) {
                viewport.tap_key(arrow);
                viewport.step();
                EXPECT_NE(viewport.tree().focus_owner(), opener) << "an arrow at the page's edge stays on it";
            }
        }
        page->tab_button("skills")->grab_focus();
        viewport.tap_key(engine::keys::ENTER);
        viewport.step(2);
        EXPECT_EQ(page->current_tab(), "skills");
        ASSERT_FALSE(page->stacks().empty());
        page->stacks()[0]->card_view().grab_focus();
        viewport.tap_key(engine::keys::ENTER);
        viewport.step(2);
        EXPECT_TRUE(page->detail->is_visible());
        EXPECT_TRUE(page->detail->modal());
        viewport.tap_key(engine::keys::ESCAPE);
        viewport.step(2);
        EXPECT_FALSE(page->detail->is_visible());

        // Back by keyboard: the page goes and the opener has the focus; Enter on it opens a new page, and
        // Back by mouse ends that one.
        page->back_button().grab_focus();
        viewport.tap_key(engine::keys::ENTER);
        viewport.step(2);
        EXPECT_EQ(screen->find("DeckPage"), nullptr);
        EXPECT_EQ(viewport.tree().focus_owner(), opener);
        viewport.tap_key(engine::keys::ENTER);
        viewport.step(2);
        // Enter on the opener runs the same handler as the click, so the count reaches 2 and
        // `page` points at the new page used below.
        EXPECT_EQ(opened, 2);
        ASSERT_NE(screen->find("DeckPage"), nullptr);
        viewport.click(page->back_button().global_rect().center());
        viewport.step(2);
        EXPECT_EQ(screen->find("DeckPage"), nullptr);
        EXPECT_EQ(viewport.tree().focus_owner(), opener);
        keep_shot(viewport, shot + "_5_back");
        for (const std::string& line : capture.err()) {
            ADD_FAILURE() << line;
        }
    }
}

// Opens the page directly, so there is no opener and no focus to give back; the parent owns all
// that is built.
void build_deck_gallery(engine::Node& parent, const std::string& title, std::vector<CardRef> cards) {
    auto* screen = parent.make_child<engine::Control>("Screen");
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* page = screen->make_child<DeckPage>();
    page->open(cards, &deck_cards(), title);
}

TEST(DeckPageTest, MatchesItsGoldens) {
    // 15 cards in 11 stacks: plain and upgraded copies stand apart, and jab, brace and lunge have
    // 3, 2 and 2 plain copies.
    std::vector<CardRef> deck =
        copies({{"jab", false}, {"jab", false}, {"jab", false}, {"jab", true}, {"brace", false}, {"brace", false},
                {"rite", false}, {"veil", false}, {"m_void", false}, {"brace", true}, {"rite", true},
                {"ward", false}, {"lunge", false}, {"lunge", false}, {"ward", true}});
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "deck_page", [&](engine::Node& parent) {
            build_deck_gallery(parent, std::string(DeckPage::TITLE), deck);
        });
        testing::check_gallery(size, "deck_page_pile", [&](engine::Node& parent) {
            build_deck_gallery(parent, "Draw pile", copies({{"jab", false}, {"brace", false}}));
        });
        testing::check_gallery(size, "deck_page_empty", [&](engine::Node& parent) {
            build_deck_gallery(parent, std::string(DeckPage::TITLE), {});
        });
    }
}

}  // namespace
}  // namespace quennor
