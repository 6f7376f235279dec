/*
 * Plays the shop screen against a real expedition run and checks three things together: what the
 * screen shows, what the run holds and whether the save file was written. ShopStand brings a
 * runner to the shop, puts a themed screen into a viewport and steps it; the table of cases then
 * acts on the screen through taps and emitted signals. Further tests use real pointer, touch and
 * key input, a save path that cannot be written, and stored pictures at several window shapes.
 * Setup itself saves, so a test that asks about a later save first forgets the earlier one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/expedition/shop_state.h"
#include "core/run_state.h"
#include "engine/key.h"
#include "engine/scene_tree.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hud.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/selection_marks.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/pocket_slot.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/scenes/expedition/expedition_run_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {
namespace {

using engine::Vec2;

// A shop screen over the fixture's runner, in a viewport of its own.
struct ShopStand : testing::ExpeditionRunFixture {
    // The order matters. `before` edits the document ahead of at_shop(), so that the shop is
    // stocked from the edited rules. The save path and the `left` handler are in place ahead of
    // setup(), which already saves. While `before` runs, `screen` is still null, so it may touch
    // the run and the document but not the screen.
    explicit ShopStand(bool edited = false, const std::function<void(ShopStand&)>& before = {}) {
        if (before) {
            before(*this);
        }
        at_shop(edited);
        screen = themed_holder(viewport.root()).add(std::make_unique<ShopScreen>());
        screen->save_path = SAVE_PATH;
        screen->left.connect(owner, [this] { ++left; });
        screen->setup(data, runner);
        viewport.step(2);
    }
    RunState& run() { return runner->run(); }
    // Empties the purse first, so the result is exactly `gold` whatever the run started with. The
    // run is changed behind the screen's back, hence the refresh before anything is tapped.
    void set_gold(int gold) {
        run().spend_gold(run().gold());
        run().gain_gold(gold);
        screen->refresh();
    }
    [[nodiscard]] std::string words(const char* code) const { return runner->shop_words(code); }
    [[nodiscard]] const ShopState& shop() const { return *runner->shop(); }
    // Emits the signal directly, past hit testing and focus. That lets a case press a dimmed
    // button and see that the handler itself refuses.
    void press(CaptionButton& button) { button.pressed.emit(); }

    testing::HeadlessViewport viewport{false};
    ShopScreen* screen = nullptr;
    // Members are destroyed in reverse order, so the connection owner goes before the viewport
    // that holds the screen, and the fixture's data and runner, being in the base, go last.
    ConnectionOwner owner;
    int left = 0;
};

TEST(ShopScreenTest, ShowsTheStockAndSavesOnSetup) {
    ShopStand stand;
    ShopScreen& screen = *stand.screen;
    const ShopState& shop = stand.shop();
    EXPECT_EQ(screen.title_text(), "The Tinker's Punt");
    EXPECT_EQ(screen.line_text(), stand.document["shop"]["line"]);
    EXPECT_TRUE(screen.line_shown());
    ASSERT_EQ(screen.card_count(), static_cast<int>(shop.cards.size()));
    ASSERT_EQ(screen.pocket_count(), static_cast<int>(shop.pocket.size()));
    // Several cases tap card 1 after card 0, so the stock must hold at least two cards.
    ASSERT_GT(screen.card_count(), 1);
    EXPECT_EQ(screen.card_price_text(0), format("%d gold", shop.cards[0].price));
    EXPECT_EQ(screen.pocket_slot(0)->use_text(), format("%d gold", shop.pocket[0].price));
    // Buy is hidden in place with the highest price reserved; Leave is the one primary button.
    int highest = 0;
    for (const auto& offer : shop.cards) {
        highest = std::max(highest, offer.price);
    }
    for (const auto& offer : shop.pocket) {
        highest = std::max(highest, offer.price);
    }
    EXPECT_EQ(screen.buy_button().text(), format("Buy · %d gold", highest));
    EXPECT_FALSE(screen.buy_shown());
    EXPECT_EQ(screen.buy_button().focus_mode(), engine::FocusMode::NONE);
    EXPECT_TRUE(screen.leave_primary());
    // Nothing has been pressed yet, so this file comes from setup() alone.
    EXPECT_TRUE(ShopStand::saved());
    // Keyboard play starts on the first offer.
    EXPECT_EQ(stand.viewport.tree().focus_owner(), screen.card_view(0));
    auto* hud = dynamic_cast<const Hud*>(screen.hud());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->words("gold"), format("Gold %d", stand.run().gold()));
}

// The shop's cases, each on a fresh run in the shop.
struct ShopCase {
    const char* name;
    // Handed to at_shop(). It is true exactly in the cases whose `before` changes the document.
    bool edited;
    std::function<void(ShopStand&)> before;  // on the run and its document, before the screen is set up
    std::function<void(ShopStand&)> play;
};

const ShopCase SHOP_CASES[] = {
    {"a price equal to the gold is allowed and leaves 0; after the buy nothing is chosen and Leave is primary", false,
     {},
     [](ShopStand& s) {
         // The boundary of the gold test: with gold equal to the price, the offer must not be
         // refused, and the purchase takes the purse to exactly 0.
         s.set_gold(s.shop().cards[0].price);
         s.screen->tap_card(0);
         EXPECT_EQ(s.screen->message(), "");
         EXPECT_TRUE(s.screen->buy_shown());
         EXPECT_FALSE(s.screen->buy_dimmed());
         EXPECT_FALSE(s.screen->leave_primary());
         // Removes the file written by setup(), so that saved() below speaks for the purchase
         // alone.
         ShopStand::forget_save();
         s.press(s.screen->buy_button());
         EXPECT_EQ(s.run().gold(), 0);
         EXPECT_TRUE(ShopStand::saved());
         EXPECT_EQ(s.screen->card_price_text(0), "Sold");
         EXPECT_TRUE(s.screen->card_dimmed(0));
         EXPECT_EQ(s.screen->chosen_index(), -1);
         EXPECT_EQ(s.screen->chosen_kind(), "");
         EXPECT_FALSE(s.screen->buy_shown());
         EXPECT_TRUE(s.screen->leave_primary());
         EXPECT_EQ(s.screen->marks().target(), nullptr);
     }},
    {"a sold card reads Sold, is dimmed, and Buy shows its words and applies and saves nothing", false, {},
     [](ShopStand& s) {
         // Plenty of gold keeps the gold test out of the way, leaving "sold" as the reason under
         // test.
         s.set_gold(1000);
         s.screen->tap_card(0);
         s.press(s.screen->buy_button());
         int gold = s.run().gold();
         s.screen->tap_card(0);
         EXPECT_EQ(s.screen->message(), s.words("sold"));
         EXPECT_FALSE(s.screen->line_shown());
         EXPECT_TRUE(s.screen->buy_dimmed());
         ShopStand::forget_save();
         // Choosing card 1 in between means that the words for card 0 have to be set again on the
         // return. The press that follows must leave gold and save file alone and keep the sold
         // card chosen, unlike a purchase, which clears the choice.
         s.screen->tap_card(1);
         s.screen->tap_card(0);
         s.press(s.screen->buy_button());
         EXPECT_EQ(s.screen->message(), s.words("sold"));
         EXPECT_EQ(s.run().gold(), gold);
         EXPECT_FALSE(ShopStand::saved());
         EXPECT_EQ(s.screen->chosen_index(), 0);
     }},
    {"pocket_full comes before the gold test and sold before pocket_full", false, {},
     [](ShopStand& s) {
         s.set_gold(1000);
         s.screen->tap_pocket(0);
         s.press(s.screen->buy_button());
         // With one item bought and no gold left, several reasons apply at once. Slot 1 fails on
         // both space and gold and must name the space; slot 0 is sold as well and must name that.
         // The slot is not enabled, yet a tap on it still gives its reason.
         s.set_gold(0);
         EXPECT_FALSE(s.screen->pocket_slot(1)->enabled());
         s.screen->tap_pocket(1);
         EXPECT_EQ(s.screen->message(), s.words("pocket_full"));
         s.screen->tap_pocket(0);
         EXPECT_EQ(s.screen->message(), s.words("sold"));
         EXPECT_EQ(s.screen->pocket_slot(0)->use_text(), "Sold");
         // An offer that is allowed clears the message and shows the standing line again.
         s.set_gold(1000);
         s.screen->tap_card(1);
         EXPECT_EQ(s.screen->message(), "");
         EXPECT_TRUE(s.screen->line_shown());
     }},
    {"after one removal Remove is dimmed and its tooltip and press give removal_used", false, {},
     [](ShopStand& s) {
         s.set_gold(1000);
         EXPECT_EQ(s.screen->remove_tooltip_text(), "Remove a card");
         EXPECT_FALSE(s.screen->remove_dimmed());
         // A card is chosen first so that opening the chooser has something to clear: the choice
         // goes, Buy hides and Leave becomes primary again.
         s.screen->tap_card(0);
         s.press(s.screen->remove_button());
         ASSERT_TRUE(s.screen->choosing());
         EXPECT_EQ(s.screen->chosen_index(), -1);
         EXPECT_FALSE(s.screen->buy_shown());
         EXPECT_TRUE(s.screen->leave_primary());
         std::vector<HandCardView*> views = s.screen->chooser().card_views();
         // The chooser offers the whole deck, so the number of views doubles as the deck size
         // before the removal.
         ASSERT_EQ(views.size(), s.run().deck().all_cards().size());
         EXPECT_EQ(s.screen->chooser().confirm_button().text(),
                   format("Remove · %d gold", s.shop().removal_price));
         int before = static_cast<int>(views.size());
         int gold = s.run().gold();
         // The signal carries the tapped view itself, so the same pointer serves as sender and
         // argument. The card leaves the deck on confirm, not on this tap.
         views[0]->tapped.emit(views[0]);
         s.press(s.screen->chooser().confirm_button());
         EXPECT_FALSE(s.screen->choosing());
         EXPECT_EQ(static_cast<int>(s.run().deck().all_cards().size()), before - 1);
         EXPECT_EQ(s.run().gold(), gold - s.shop().removal_price);
         EXPECT_TRUE(s.screen->remove_dimmed());
         EXPECT_EQ(s.screen->remove_tooltip_text(), s.words("removal_used"));
         // From here a press on the dimmed button must explain itself without opening the chooser
         // or writing a file.
         ShopStand::forget_save();
         s.press(s.screen->remove_button());
         EXPECT_EQ(s.screen->message(), s.words("removal_used"));
         EXPECT_FALSE(s.screen->choosing());
         EXPECT_FALSE(ShopStand::saved());
     }},
    {"a reason missing from the rules shows its code", true,
     [](ShopStand& s) { s.document["shop"]["refusals"].erase("removal_used"); },
     [](ShopStand& s) {
         s.set_gold(1000);
         s.press(s.screen->remove_button());
         std::vector<HandCardView*> views = s.screen->chooser().card_views();
         ASSERT_FALSE(views.empty());
         views[0]->tapped.emit(views[0]);
         s.press(s.screen->chooser().confirm_button());
         s.press(s.screen->remove_button());
         // Compared with the literal code, not with words(): that call goes through the same
         // lookup, so a comparison with it would not show what the fallback is.
         EXPECT_EQ(s.screen->message(), "removal_used");
     }},
    {"Back in the chooser leaves nothing chosen, the standing line shown and nothing saved", false, {},
     [](ShopStand& s) {
         s.set_gold(1000);
         s.screen->tap_card(0);
         s.press(s.screen->remove_button());
         ShopStand::forget_save();
         int deck = static_cast<int>(s.run().deck().all_cards().size());
         // Back does not bring back the card chosen before the chooser was opened. The deck size
         // and the missing file show that leaving this way costs nothing, and Remove stays
         // available.
         s.screen->chooser().back_requested.emit();
         EXPECT_FALSE(s.screen->choosing());
         EXPECT_EQ(s.screen->chosen_index(), -1);
         EXPECT_TRUE(s.screen->line_shown());
         EXPECT_FALSE(s.screen->buy_shown());
         EXPECT_FALSE(s.screen->remove_dimmed());
         EXPECT_EQ(static_cast<int>(s.run().deck().all_cards().size()), deck);
         EXPECT_FALSE(ShopStand::saved());
     }},
    {"no offers at all: an empty card row, the three buttons, Buy reserved with the price 0", true,
     [](ShopStand& s) {
         // With both counts at 0 there is no price to take a maximum of, so the reserved text
         // falls back to 0.
         s.document["shop"]["cards"] = 0;
         s.document["shop"]["pocket_items"] = 0;
     },
     [](ShopStand& s) {
         EXPECT_EQ(s.screen->card_count(), 0);
         EXPECT_EQ(s.screen->pocket_count(), 0);
         EXPECT_EQ(s.screen->buy_button().text(), "Buy · 0 gold");
         EXPECT_FALSE(s.screen->buy_shown());
         EXPECT_TRUE(s.screen->leave_primary());
     }},
    {"choosing a second offer moves the marks and the price", false, {},
     [](ShopStand& s) {
         s.set_gold(1000);
         s.screen->tap_card(0);
         EXPECT_EQ(s.screen->marks().target(), s.screen->card_view(0));
         s.screen->tap_pocket(1);
         EXPECT_EQ(s.screen->marks().target(), s.screen->pocket_slot(1));
         EXPECT_EQ(s.screen->buy_button().text(), format("Buy · %d gold", s.shop().pocket[1].price));
         // Pocket item 1 and card 1 share the index 1, so the index alone cannot tell the two
         // choices apart. The kind, the marks and the price all have to change with this tap.
         s.screen->tap_card(1);
         EXPECT_EQ(s.screen->marks().target(), s.screen->card_view(1));
         EXPECT_EQ(s.screen->buy_button().text(), format("Buy · %d gold", s.shop().cards[1].price));
         EXPECT_EQ(s.screen->chosen_kind(), ShopState::CARD);
     }},
    {"Leave saves and emits left; a refused Leave shows the closed words and saves nothing", false, {},
     [](ShopStand& s) {
         ShopStand::forget_save();
         s.press(s.screen->leave_button());
         EXPECT_EQ(s.left, 1);
         EXPECT_TRUE(ShopStand::saved());
         ShopStand::forget_save();
         // The first press has closed the shop, so this one is refused. The count staying at 1
         // shows that `left` is not emitted again, and the file forgotten in between must not come
         // back.
         s.press(s.screen->leave_button());
         EXPECT_EQ(s.left, 1);
         EXPECT_EQ(s.screen->message(), s.words("closed"));
         EXPECT_FALSE(ShopStand::saved());
     }},
};

TEST(ShopScreenTest, FollowsTheShopRulesCaseByCase) {
    for (const ShopCase& c : SHOP_CASES) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stand, so gold, sold offers and the used removal do not carry over.
        // A failed ASSERT inside a case returns from its lambda alone; the loop goes on, and the
        // trace names the case.
        ShopStand stand(c.edited, c.before);
        c.play(stand);
    }
}

TEST(ShopScreenTest, IsPlayedByPointerAndKeys) {
    testing::ExpeditionRunFixture fixture;
    fixture.at_shop();
    // The gold is added before setup(), so the screen first shows the offers with it and no
    // refresh is needed.
    fixture.runner->run().gain_gold(1000);
    testing::HeadlessViewport viewport(false);
    auto* holder = &testing::ExpeditionRunFixture::themed_holder(viewport.root());
    auto* screen = holder->add(std::make_unique<ShopScreen>());
    screen->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
    screen->setup(fixture.data, fixture.runner);
    viewport.step(2);
    // A click on a card chooses it; at the end of the frame Buy takes the focus, and the accept key buys.
    viewport.click(screen->card_view(1)->global_rect().center());
    // The focus moves at the end of a frame, so the viewport has to be stepped before the focus
    // owner is read or the next key is sent.
    viewport.step(2);
    EXPECT_EQ(screen->chosen_index(), 1);
    EXPECT_EQ(viewport.tree().focus_owner(), &screen->buy_button());
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    EXPECT_TRUE(fixture.runner->shop()->cards[1].sold);
    EXPECT_EQ(screen->card_price_text(1), "Sold");
    // Buy hides; the focus stays with the offer just bought.
    EXPECT_EQ(viewport.tree().focus_owner(), screen->card_view(1));
    // The accept key on a focused Pocket offer chooses it like a tap.
    screen->pocket_slot(0)->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    EXPECT_EQ(screen->chosen_kind(), ShopState::POCKET);
    EXPECT_EQ(viewport.tree().focus_owner(), &screen->buy_button());
    // Remove opens the chooser with its Back focused; a touch on Back returns to the stock.
    viewport.click(screen->remove_button().global_rect().center());
    viewport.step(2);
    ASSERT_TRUE(screen->choosing());
    EXPECT_EQ(viewport.tree().focus_owner(), &screen->chooser().back_button());
    Vec2 back = screen->chooser().back_button().global_rect().center();
    // Finger 0 goes down and up at the same point, which makes a tap. The point is read
    // beforehand, while the chooser is still open.
    viewport.touch(0, back, true);
    viewport.touch(0, back, false);
    viewport.step(2);
    EXPECT_FALSE(screen->choosing());
    // The focus goes back to Remove, which opened the chooser.
    EXPECT_EQ(viewport.tree().focus_owner(), &screen->remove_button());
}

// Neither screen shows a failed save: each leaves one error line for the console.
TEST(ShopScreenTest, AFailedSaveOfEitherScreenIsOneErrorLineAndNothingShown) {
    testing::ExpeditionRunFixture fixture;
    // A plain file now has the name that the path below needs for a folder, so the save cannot
    // succeed. This is an ASSERT because the error counts mean nothing without the blocker.
    ASSERT_EQ(files::write_whole("user://blocked", "a file where the save folder would be"), WriteError::OK);
    const std::string unwritable = "user://blocked/expedition.json";
    testing::HeadlessViewport viewport(false);
    fixture.at_shop();
    {
        log::Capture capture;
        auto* shop = testing::ExpeditionRunFixture::themed_holder(viewport.root()).add(std::make_unique<ShopScreen>());
        shop->save_path = unwritable;
        shop->setup(fixture.data, fixture.runner);
        ASSERT_EQ(capture.err().size(), 1u);
        // Finding the text at position 0 tests for a prefix: the line must name its screen, while
        // the wording after that is left open.
        EXPECT_EQ(capture.err()[0].rfind("ShopScreen: ", 0), 0u);
        EXPECT_EQ(shop->message(), "");
        shop->leave_button().pressed.emit();
        // The capture keeps counting, so 2 means one line from setup() and one from Leave. The
        // failed save does not hold the player back: the shop is left all the same.
        EXPECT_EQ(capture.err().size(), 2u);
        EXPECT_FALSE(fixture.runner->is_shopping());
    }
    // Moves the same runner on to the break between acts. The new capture in the block below
    // starts empty, so its count of 1 belongs to the page.
    fixture.between_acts();
    {
        log::Capture capture;
        auto* page =
            testing::ExpeditionRunFixture::themed_holder(viewport.root()).add(std::make_unique<BetweenActsPage>());
        page->save_path = unwritable;
        page->setup(fixture.data, fixture.runner);
        ASSERT_EQ(capture.err().size(), 1u);
        EXPECT_EQ(capture.err()[0].rfind("BetweenActsPage: ", 0), 0u);
    }
}

TEST(ShopScreenTest, TheReportButtonStandsLeftOfTheGoldHud) {
    for (Vec2 size : {Vec2(1280, 720), Vec2(1920, 1080)}) {
        testing::ExpeditionRunFixture fixture;
        fixture.at_shop();
        testing::HeadlessViewport viewport(false, static_cast<int>(size.x), static_cast<int>(size.y));
        auto* holder = &testing::ExpeditionRunFixture::themed_holder(viewport.root());
        auto* screen = holder->add(std::make_unique<ShopScreen>());
        screen->setup(fixture.data, fixture.runner);
        viewport.step(2);
        engine::Rect2 hud = screen->hud()->global_rect();
        engine::Rect2 button = FeedbackOverlay::button_rect(screen, screen->size());
        // The button is 44 wide and high with a gap of 8 to the HUD. For a HUD whose left edge is
        // at 1000 and whose centre is at height 40, it would sit at 1000 - 8 - 44 = 948 and 40 -
        // 22 = 18, level with the HUD's centre.
        EXPECT_EQ(button.position, Vec2(hud.position.x - 8 - 44, hud.center().y - 22));
        // The button stays on the page, clear of the title.
        EXPECT_GT(button.position.x, screen->page().global_rect().position.x);
    }
}

// Builds the screen under the parent given by the gallery check. The fixture is taken by reference
// because the screen works on its runner, so it has to live until the check is over.
void build_shop(engine::Node& parent, testing::ExpeditionRunFixture& fixture) {
    auto* holder = &testing::ExpeditionRunFixture::themed_holder(parent);
    auto* screen = holder->add(std::make_unique<ShopScreen>());
    screen->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
    screen->setup(fixture.data, fixture.runner);
}

// Gives null if the path leads nowhere or to a node of another type, so callers test the result
// before using it.
ShopScreen* shop_in(engine::Node& root) { return dynamic_cast<ShopScreen*>(root.find("Holder/ShopScreen")); }

TEST(ShopScreenTest, MatchesItsGoldens) {
    // The design size, the common desktop size, and 4:3 and 21:9 windows.
    const testing::GallerySize shapes[] = {testing::GALLERY_SIZES[0], testing::GALLERY_SIZES[1],
                                           {1280, 960, "_1280x960"}, {2560, 1080, "_2560x1080"}};
    for (const testing::GallerySize& size : shapes) {
        // Windows that are not 16:9 get the plain stock picture and skip the other two. The sum is
        // in whole numbers: 960 * 16 / 9 is 1706, not 1280, and 1080 * 16 / 9 is 1920, not 2560.
        if (size.width != size.height * 16 / 9) {
            testing::ExpeditionRunFixture fixture;
            fixture.at_shop();
            testing::check_gallery(size, "shop", [&](engine::Node& parent) { build_shop(parent, fixture); });
            continue;
        }
        {
            testing::ExpeditionRunFixture fixture;
            fixture.at_shop();
            testing::check_gallery(size, "shop", [&](engine::Node& parent) { build_shop(parent, fixture); });
        }
        {
            // A sold offer chosen again, with the shop's words for it, and a second sold.
            testing::ExpeditionRunFixture fixture;
            fixture.at_shop();
            fixture.runner->run().gain_gold(200);
            testing::check_gallery(
                size, "shop_chosen", [&](engine::Node& parent) { build_shop(parent, fixture); },
                [&](testing::HeadlessViewport& viewport) {
                    ShopScreen* screen = shop_in(viewport.root());
                    ASSERT_NE(screen, nullptr);
                    // The Pocket item is bought first and the card second, so the last tap falls
                    // on an offer already sold and brings up its words while both offers read as
                    // sold.
                    screen->tap_pocket(0);
                    screen->buy_button().pressed.emit();
                    screen->tap_card(0);
                    screen->buy_button().pressed.emit();
                    screen->tap_card(0);
                });
        }
        {
            testing::ExpeditionRunFixture fixture;
            fixture.at_shop();
            fixture.runner->run().gain_gold(200);
            testing::check_gallery(
                size, "shop_removal", [&](engine::Node& parent) { build_shop(parent, fixture); },
                [&](testing::HeadlessViewport& viewport) {
                    ShopScreen* screen = shop_in(viewport.root());
                    ASSERT_NE(screen, nullptr);
                    // Opens the chooser and marks a card without confirming, so the picture shows
                    // the choice while the deck and the gold are still untouched.
                    screen->remove_button().pressed.emit();
                    std::vector<HandCardView*> views = screen->chooser().card_views();
                    ASSERT_FALSE(views.empty());
                    views[1]->tapped.emit(views[1]);
                });
        }
    }
}

}  // namespace
}  // namespace quennor
