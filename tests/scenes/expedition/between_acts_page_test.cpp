/*
 * Plays the page shown between two acts of an expedition: its words, which recovery can be chosen,
 * what going on does to the run and the save, and where the paper stands. PageStand puts the run
 * between acts, applies a test's changes, and only then builds the page and calls setup. Page and
 * test share one runner, so a choice is checked on the page first and, after going on, in the
 * run's deck. Behaviour that varies with the deck or the record is a table of cases played by one
 * test, and the last test compares pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_transformer.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/expedition/expedition_between_acts.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/run_state.h"
#include "engine/key.h"
#include "engine/scene_tree.h"
#include "core/data/expedition_boss.h"
#include "core/data/region_data.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hud.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/selection_marks.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/feedback/feedback_overlay.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/scenes/expedition/expedition_run_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {
namespace {

using engine::Vec2;

constexpr const char* HEAL = "tend_wounds";
constexpr const char* QUIET = "quiet_hour";
constexpr const char* BURN = "burn_madness";

// A page over the fixture's runner between acts, with `madness` Madness cards put in the deck first.
struct PageStand : testing::ExpeditionRunFixture {
    // The steps go in this order because setup reads the run and saves it: by then the run must be
    // between acts, hold its cards and carry the changes from `before`, and the page must know its
    // save path. The two frames at the end settle layout and the first focus.
    explicit PageStand(int madness = 0, const std::function<void(PageStand&)>& before = {}) {
        between_acts();
        for (int i = 0; i < madness; ++i) {
            // The copies share one card id, so the kept references are what lets a case tell which
            // copy was burnt.
            cards.push_back(runner->run().transformer().insert(madness_id(), DeckState::Pile::DRAW,
                                                               CardTransformer::Reason::MADNESS));
        }
        if (before) {
            before(*this);
        }
        auto* holder = &testing::ExpeditionRunFixture::themed_holder(viewport.root());
        page = holder->add(std::make_unique<BetweenActsPage>());
        page->save_path = SAVE_PATH;
        page->went_on.connect(owner, [this] { ++went; });
        page->chosen.connect(owner, [this](const std::string& id) { heard.push_back(id); });
        page->setup(data, runner);
        viewport.step(2);
    }
    // Takes the first Madness card in the database, so the cases name no card id of their own; the
    // result is empty if there is none.
    [[nodiscard]] std::string madness_id() const {
        for (const auto& card : data->cards->get_all()) {
            if (card->card_type() == CardData::CardType::MADNESS) {
                return card->id();
            }
        }
        return "";
    }
    // Read through the run on each call, so after rewrite_recoveries it gives the changed copy.
    [[nodiscard]] const ExpeditionBetweenActs& record() const { return runner->expedition()->expedition->between_acts; }
    [[nodiscard]] std::string rule_of(const std::string& id) const {
        for (const ExpeditionRecovery& r : record().recoveries) {
            if (r.id == id) {
                return r.rule;
            }
        }
        return "";
    }
    // The run reads a copy of its Expedition's record with the recoveries changed.
    void rewrite_recoveries(const std::function<void(std::vector<ExpeditionRecovery>&)>& change) {
        rewritten = std::make_shared<ExpeditionData>(*runner->expedition()->expedition);
        change(rewritten->between_acts.recoveries);
        runner->expedition()->expedition = rewritten.get();
    }
    // Sends the card's tapped signal directly, without a pointer. A failed ASSERT_LT leaves only
    // this helper, and the calling case goes on with no card picked.
    void pick(std::size_t index) {
        std::vector<HandCardView*> views = page->chooser().card_views();
        ASSERT_LT(index, views.size());
        views[index]->tapped.emit(views[index]);
    }

    // Owns the copy that the run points to with a plain pointer. It is declared before the
    // viewport and so destroyed after it, which keeps the record alive as long as the page.
    std::shared_ptr<ExpeditionData> rewritten;
    testing::HeadlessViewport viewport{false};
    BetweenActsPage* page = nullptr;
    std::vector<CardRef> cards;
    ConnectionOwner owner;
    int went = 0;
    std::vector<std::string> heard;
};

TEST(BetweenActsPageTest, ClosesTheActAndNamesTheNextAndSavesOnSetup) {
    PageStand stand;
    BetweenActsPage& page = *stand.page;
    const ExpeditionState& state = *stand.runner->expedition();
    EXPECT_EQ(page.caption_text(), "Between the acts");
    EXPECT_EQ(page.title_text(), "Act I is behind you");
    ASSERT_NE(stand.runner->expedition_boss(), nullptr);
    EXPECT_EQ(page.won_text(), stand.runner->expedition_boss()->won);
    EXPECT_TRUE(page.won_shown());
    EXPECT_FALSE(page.prompt_shown());
    ASSERT_NE(state.region_data, nullptr);
    ASSERT_GT(state.region_data->legs.size(), 1u);
    // The act counter is still 0 between the acts and moves only when the page goes on, so the leg
    // ahead is at index 1.
    const RegionLeg& leg = state.region_data->legs[1];
    EXPECT_EQ(page.choose_text(), "Before you set out for " + leg.place + ", choose one:");
    EXPECT_EQ(page.next_caption_text(), "The next leg");
    EXPECT_EQ(page.next_text(), "Act II · " + leg.name);
    EXPECT_EQ(page.go_on_button().text(), "Set out");
    EXPECT_EQ(page.recovery_ids(), (std::vector<std::string>{HEAL, QUIET, BURN}));
    EXPECT_EQ(page.plaque_keys(), (std::vector<std::string>{"health", "sanity", "stations", "madness"}));
    const RunState& run = stand.runner->run();
    EXPECT_EQ(page.numbers_hud().words("health"), "Health " + std::to_string(run.health()) + "/" +
                                                      std::to_string(run.max_health()));
    EXPECT_EQ(page.numbers_hud().words("stations"), "Stations 1");
    EXPECT_EQ(page.numbers_text(),
              "Fights won: 0 · Horrors bested: 0 · Avoided: 0 · Gold: " + std::to_string(run.gold()));
    EXPECT_EQ(page.numbers_column().accessible_name(), "The act in numbers");
    EXPECT_EQ(page.ticket_column().accessible_name(), "Before the next act, choose one");
    // A ticket's name is its title, a full stop and the rule, with the rule's own final full stop
    // left off, so that words such as ", selected" can follow.
    EXPECT_EQ(page.ticket(HEAL)->accessible_name(), "Tend your wounds. Heal 40% of your maximum Health");
    // Go on waits, disabled and unfocusable, until a choice is made.
    EXPECT_TRUE(page.go_on_button().is_disabled());
    EXPECT_EQ(page.go_on_button().focus_mode(), engine::FocusMode::NONE);
    EXPECT_FALSE(page.go_on());
    EXPECT_TRUE(PageStand::saved());
    // Keyboard play starts on the first ticket that can be taken.
    EXPECT_EQ(stand.viewport.tree().focus_owner(), page.ticket(HEAL));
}

// One row of the table: `madness` and `before` go to PageStand's constructor, `play` runs on the
// finished page, and `name` is shown with a failure. An empty `before` is skipped.
struct PageCase {
    const char* name;
    int madness;
    std::function<void(PageStand&)> before;
    std::function<void(PageStand&)> play;
};

const PageCase PAGE_CASES[] = {
    {"no Madness card: its no_madness words, unavailable in its name, cannot be chosen", 0, {},
     [](PageStand& s) {
         EXPECT_EQ(s.page->rule_text(BURN), "No Madness card to burn.");
         EXPECT_TRUE(s.page->ticket_dimmed(BURN));
         // Dimmed is not disabled: the ticket still takes the press, and it is the choice that is
         // refused, leaving no chosen id and sending no signal.
         EXPECT_FALSE(s.page->ticket(BURN)->is_disabled());
         EXPECT_EQ(s.page->ticket(BURN)->accessible_name(), "Burn a page, unavailable: No Madness card to burn.");
         EXPECT_FALSE(s.page->ticket_dimmed(HEAL));
         s.page->ticket(BURN)->pressed.emit();
         EXPECT_EQ(s.page->chosen_id(), "");
         EXPECT_TRUE(s.heard.empty());
         s.page->choose("no_such_recovery");
         EXPECT_EQ(s.page->chosen_id(), "");
     }},
    {"one Madness card: chosen at once, no card sent, the run burns it", 1, {},
     [](PageStand& s) {
         s.page->choose(BURN);
         EXPECT_FALSE(s.page->choosing());
         EXPECT_EQ(s.page->chosen_id(), BURN);
         EXPECT_EQ(s.page->burn_card(), nullptr);
         EXPECT_EQ(s.page->rule_text(BURN), s.rule_of(BURN));
         EXPECT_EQ(s.page->ticket(BURN)->accessible_name(),
                   "Burn a page. Remove one Madness card from your deck, selected");
         EXPECT_EQ(s.heard, std::vector<std::string>{BURN});
         EXPECT_EQ(s.page->marks().target(), s.page->ticket(BURN));
         EXPECT_FALSE(s.page->go_on_button().is_disabled());
         // Setup has already saved once, so that save is forgotten first; only then does the check
         // below show that going on saved again.
         PageStand::forget_save();
         EXPECT_TRUE(s.page->go_on());
         EXPECT_EQ(s.went, 1);
         EXPECT_TRUE(PageStand::saved());
         // A card in no pile gives an empty result, so false means that the card has left the
         // deck.
         EXPECT_FALSE(s.runner->run().deck().pile_of(s.cards[0]));
         EXPECT_EQ(s.runner->expedition()->act, 1);
     }},
    {"two Madness cards: the chooser, the burn rule with the card's name, Back forgets an earlier choice", 2, {},
     [](PageStand& s) {
         s.page->choose(HEAL);
         s.page->choose(BURN);
         EXPECT_TRUE(s.page->choosing());
         // Opening the chooser drops the choice of HEAL, so leaving by Back cannot bring it back,
         // and Go on stays disabled until a new choice is made.
         EXPECT_EQ(s.page->chosen_id(), "");
         EXPECT_TRUE(s.page->prompt_shown());
         EXPECT_EQ(s.page->prompt_text(), "Choose the Madness card to burn.");
         EXPECT_FALSE(s.page->won_shown());
         EXPECT_EQ(s.page->marks().target(), nullptr);
         EXPECT_EQ(s.page->chooser().card_views().size(), 2u);
         s.page->chooser().back_requested.emit();
         EXPECT_FALSE(s.page->choosing());
         EXPECT_EQ(s.page->chosen_id(), "");
         EXPECT_TRUE(s.page->go_on_button().is_disabled());
         s.page->choose(BURN);
         s.pick(1);
         EXPECT_FALSE(s.page->choosing());
         EXPECT_EQ(s.page->chosen_id(), BURN);
         // The chooser shows the copies in the order they were put in the deck, so index 1 is
         // cards[1]. Both have the same name, so only the reference tells them apart.
         EXPECT_EQ(s.page->burn_card(), s.cards[1]);
         std::string name = s.cards[1]->current_data(*s.data->cards)->name();
         EXPECT_EQ(s.page->rule_text(BURN), name + " burns in the lamp and leaves your deck.");
         // BURN is heard once although it was asked for twice: the signal comes when a card is
         // picked, not when the chooser opens.
         EXPECT_EQ(s.heard, (std::vector<std::string>{HEAL, BURN}));
         EXPECT_TRUE(s.page->go_on());
         EXPECT_FALSE(s.runner->run().deck().pile_of(s.cards[1]));
         EXPECT_TRUE(s.runner->run().deck().pile_of(s.cards[0]));
     }},
    {"another recovery after a burn card restores the first ticket's rule", 2, {},
     [](PageStand& s) {
         s.page->choose(BURN);
         s.pick(0);
         s.page->choose(QUIET);
         EXPECT_EQ(s.page->chosen_id(), QUIET);
         EXPECT_EQ(s.page->burn_card(), nullptr);
         EXPECT_EQ(s.page->rule_text(BURN), s.rule_of(BURN));
         EXPECT_EQ(s.page->marks().target(), s.page->ticket(QUIET));
     }},
    {"no next leg: the place is empty and the next line ends in the separator", 0,
     [](PageStand& s) { s.runner->expedition()->region_data = nullptr; },
     [](PageStand& s) {
         EXPECT_EQ(s.page->choose_text(), "Before you set out for , choose one:");
         EXPECT_EQ(s.page->next_text(), "Act II · ");
     }},
    {"no next act: the next line begins with the separator; no boss: no won line", 0,
     [](PageStand& s) {
         // Index 2 is the last of the three acts, so there is no act at index 3 to name.
         s.runner->expedition()->act = 2;
         s.runner->expedition()->boss = "";
     },
     [](PageStand& s) {
         // rfind with a start of 0 looks only at the beginning, so a result of 0 means that the
         // text starts with the separator.
         EXPECT_EQ(s.page->next_text().rfind(" · ", 0), 0u);
         EXPECT_EQ(s.page->won_text(), "");
     }},
    {"a hover's card details end with the hover; held ones stay until dismissed", 2, {},
     [](PageStand& s) {
         s.page->choose(BURN);
         ASSERT_TRUE(s.page->choosing());
         HandCardView* view = s.page->chooser().card_views()[0];
         // The flag marks how the details were asked for: the same dismissed signal hides those
         // asked for with false and leaves those asked for with true.
         s.page->chooser().details_requested.emit(view, false);
         EXPECT_TRUE(s.page->detail().is_visible());
         s.page->chooser().details_dismissed.emit(view);
         EXPECT_FALSE(s.page->detail().is_visible());
         s.page->chooser().details_requested.emit(view, true);
         s.page->chooser().details_dismissed.emit(view);
         EXPECT_TRUE(s.page->detail().is_visible());
     }},
    {"a rule without a final full stop is spoken whole", 0,
     [](PageStand& s) {
         s.rewrite_recoveries([](std::vector<ExpeditionRecovery>& recoveries) { recoveries[0].rule = "Heal a little"; });
     },
     [](PageStand& s) { EXPECT_EQ(s.page->ticket(HEAL)->accessible_name(), "Tend your wounds. Heal a little"); }},
    {"a refused Go on changes and saves nothing", 0, {},
     [](PageStand& s) {
         s.page->choose(HEAL);
         // This between_acts is the run's own flag, not the record that shares its name. The
         // choice is made while the flag is still on, so that the refusal comes from going on and
         // not from choosing.
         s.runner->expedition()->between_acts = false;
         PageStand::forget_save();
         EXPECT_FALSE(s.page->go_on());
         EXPECT_EQ(s.went, 0);
         EXPECT_FALSE(PageStand::saved());
         EXPECT_EQ(s.page->chosen_id(), HEAL);
     }},
};

// The packaged Expedition's words at the close of each act but the last: the act words read as an act of the
// whole on the map and the title's Continue, and the next line names the next act and its leg without saying
// one name twice.
TEST(BetweenActsPageTest, ThePackagedActsReadAsActsAndTheNextLegIsNamedOnce) {
    // The act is counted from 0, so act 0 closes as Act I, and the leg ahead is at act + 1. The
    // last act, index 2, has no row because no leg follows it.
    struct Case {
        int act;
        const char* title;
        const char* of_total;
        const char* next_act;
    };
    const Case cases[] = {
        {0, "Act I is behind you", "Act I of III", "Act II"},
        {1, "Act II is behind you", "Act II of III", "Act III"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        // The lambda holds c by reference, which works because the constructor calls it before
        // returning and PageStand does not keep it.
        PageStand stand(0, [&c](PageStand& s) { s.runner->expedition()->act = c.act; });
        const ExpeditionState& state = *stand.runner->expedition();
        EXPECT_EQ(stand.page->title_text(), c.title);
        EXPECT_EQ(BetweenActsPage::title_for(state), c.title);
        EXPECT_EQ(MapScreen::act_of_total(state), c.of_total);
        ASSERT_NE(state.region_data, nullptr);
        const RegionLeg& leg = state.region_data->legs[static_cast<std::size_t>(c.act) + 1];
        // If the leg were named like its act, the line would read "Act II · Act II".
        EXPECT_NE(leg.name, c.next_act);
        EXPECT_EQ(stand.page->next_text(), std::string(c.next_act) + " · " + leg.name);
    }
}

TEST(BetweenActsPageTest, FollowsTheRecoveriesCaseByCase) {
    // Each row gets a fresh stand, so a run changed by one case does not reach the next. An ASSERT
    // that fails in a row's play ends only that lambda, and the loop goes on to the remaining
    // rows.
    for (const PageCase& c : PAGE_CASES) {
        SCOPED_TRACE(c.name);
        PageStand stand(c.madness, c.before);
        c.play(stand);
    }
}

// A rule long enough to wrap makes its ticket taller, so every line of it stands inside.
TEST(BetweenActsPageTest, ALongRuleWrapsInsideATallerTicket) {
    PageStand plain;
    const float one_line = plain.page->ticket(QUIET)->size().y;
    PageStand wrapped(0, [](PageStand& s) {
        s.rewrite_recoveries([](std::vector<ExpeditionRecovery>& recoveries) {
            for (ExpeditionRecovery& recovery : recoveries) {
                if (recovery.id == QUIET) {
                    recovery.rule = "An hour by the lamp with the notes spread out, the draughts stopped, the door "
                                    "barred and the tea gone cold, until the hands are steady again and the "
                                    "pages have stopped whispering.";
                }
            }
        });
    });
    EXPECT_GT(wrapped.page->ticket(QUIET)->size().y, one_line);
}

TEST(BetweenActsPageTest, IsPlayedByPointerAndKeys) {
    PageStand stand(2);
    BetweenActsPage& page = *stand.page;
    testing::HeadlessViewport& viewport = stand.viewport;
    // A click on a ticket chooses it and Go on takes the focus at the end of the frame.
    viewport.click(page.ticket(QUIET)->global_rect().center());
    viewport.step(2);
    EXPECT_EQ(page.chosen_id(), QUIET);
    EXPECT_EQ(viewport.tree().focus_owner(), &page.go_on_button());
    // The accept key on the Madness ticket opens the chooser with Back focused; a card is taken by the key.
    page.ticket(BURN)->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    ASSERT_TRUE(page.choosing());
    EXPECT_EQ(viewport.tree().focus_owner(), &page.chooser().back_button());
    // Back gives the focus back to the ticket that opened the chooser.
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    ASSERT_FALSE(page.choosing());
    EXPECT_EQ(viewport.tree().focus_owner(), page.ticket(BURN));
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    ASSERT_TRUE(page.choosing());
    // Opening the chooser puts the focus on Back, so the card is focused by hand; otherwise Enter
    // would go back again.
    page.chooser().card_views()[0]->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    EXPECT_EQ(page.burn_card(), stand.cards[0]);
    EXPECT_EQ(viewport.tree().focus_owner(), &page.go_on_button());
    Vec2 go = page.go_on_button().global_rect().center();
    // Press and release by one finger at one point make a tap. went must then be exactly 1, so a
    // touch may not count twice.
    viewport.touch(0, go, true);
    viewport.touch(0, go, false);
    viewport.step(2);
    EXPECT_EQ(stand.went, 1);
}

TEST(BetweenActsPageTest, StandsClearOfTheReportButtonInTheCorner) {
    // Centred where there is room; left of centre where the screen is a little narrower; on a screen too
    // narrow for the page beside the button's column (the least canvas, 1116 wide), centred across and down
    // under the button, 8 clear of it where the height allows; the token place before any layout.
    EXPECT_EQ(BetweenActsPage::page_position({1920, 1080}), Vec2(420, 220));
    // The paper is 1080 by 640, so centring gives (1280 - 1080) / 2 = 100 and (720 - 640) / 2 =
    // 40. Its right edge at 1180 stays within the limit, 1280 - 32 - 44 - 8 = 1196.
    EXPECT_EQ(BetweenActsPage::page_position({1280, 720}), Vec2(100, 40));
    // Centred, the paper would start at 50 and end at 1130, past the limit of 1180 - 84 = 1096, so
    // it moves left to 16.
    EXPECT_EQ(BetweenActsPage::page_position({1180, 720}), Vec2(1180 - 32 - 44 - 8 - 1080, 40));
    // Beside the column x would be 1116 - 84 - 1080 = -48, off the screen, so x is centred at 18.
    // The centred y of 64 would meet the button, which ends at 76, so the paper starts at 84.
    EXPECT_EQ(BetweenActsPage::page_position({1116, 768}), Vec2(18, 32 + 44 + 8));
    // Starting at 84 the paper would end at 724, past the screen's 720, so it starts at 80, 4
    // clear of the button.
    EXPECT_EQ(BetweenActsPage::page_position({1116, 720}), Vec2(18, 720 - 640));
    // The centred y, (1080 - 640) / 2 = 220, is already below 84, so nothing moves it.
    EXPECT_EQ(BetweenActsPage::page_position({1116, 1080}), Vec2(18, 220));
    EXPECT_EQ(BetweenActsPage::page_position({0, 0}), Vec2(100, 40));
    // The page fills its screen; the canvas is as wide as the window's shape makes it. The paper stays whole
    // on the screen and off the report button, beside its column where the width allows.
    for (Vec2 size : {Vec2(1280, 720), Vec2(1600, 720), Vec2(1180, 720), Vec2(1116, 720), Vec2(1116, 768)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        testing::ExpeditionRunFixture fixture;
        fixture.between_acts();
        testing::HeadlessViewport viewport(false);
        auto* holder = viewport.root().make_child<engine::Control>("Holder");
        holder->set_theme(UiTheme::build());
        holder->set_size(size);
        auto* page = holder->add(std::make_unique<BetweenActsPage>());
        page->setup(fixture.data, fixture.runner);
        viewport.step(2);
        ASSERT_EQ(page->size(), size);
        engine::Rect2 button = FeedbackOverlay::button_rect(page, size);
        EXPECT_EQ(button.position, Vec2(size.x - 32 - 44, 32));
        EXPECT_EQ(page->page().position(), BetweenActsPage::page_position(size));
        engine::Rect2 paper = page->page().global_rect();
        EXPECT_GE(paper.position.x, 0.0f);
        EXPECT_GE(paper.position.y, 0.0f);
        EXPECT_LE(paper.end().x, size.x);
        EXPECT_LE(paper.end().y, size.y);
        EXPECT_FALSE(paper.intersects(button));
        // 1080 + 32 + 44 + 8 = 1164 is the least width with room beside the column: 1180 passes,
        // while 1116 is held only to not meeting the button.
        if (size.x >= 1080 + 32 + 44 + 8) {
            EXPECT_LE(paper.end().x, button.position.x - 8);
        }
    }
}

// Builds the page without stepping it, and the parent owns it. The fixture stays with the caller
// and must outlive the tree, as the page works on its runner.
void build_page(engine::Node& parent, testing::ExpeditionRunFixture& fixture) {
    auto* holder = &testing::ExpeditionRunFixture::themed_holder(parent);
    auto* page = holder->add(std::make_unique<BetweenActsPage>());
    page->save_path = testing::ExpeditionRunFixture::SAVE_PATH;
    page->setup(fixture.data, fixture.runner);
}

// Looks the page up by its path in the tree; a missing node or one of another type gives null,
// which callers must check.
BetweenActsPage* page_in(engine::Node& root) {
    return dynamic_cast<BetweenActsPage*>(root.find("Holder/BetweenActsPage"));
}

TEST(BetweenActsPageTest, MatchesItsGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        {
            // One ticket chosen, the Madness one unavailable.
            testing::ExpeditionRunFixture fixture;
            fixture.between_acts();
            testing::check_gallery(
                size, "between_acts", [&](engine::Node& parent) { build_page(parent, fixture); },
                [](testing::HeadlessViewport& viewport) {
                    BetweenActsPage* page = page_in(viewport.root());
                    ASSERT_NE(page, nullptr);
                    page->choose(HEAL);
                });
        }
        {
            // Only the run of this stand is used, with its two Madness cards: the gallery builds a
            // page of its own over the same runner, and choosing BURN there opens the chooser.
            PageStand stand(2);
            testing::check_gallery(
                size, "between_acts_madness", [&](engine::Node& parent) { build_page(parent, stand); },
                [](testing::HeadlessViewport& viewport) {
                    BetweenActsPage* page = page_in(viewport.root());
                    ASSERT_NE(page, nullptr);
                    page->choose(BURN);
                });
        }
    }
}

}  // namespace
}  // namespace quennor
