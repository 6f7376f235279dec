#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/validation_issue.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scroll_bar.h"
#include "engine/scroll_container.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/deck_stack.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/card_detail_panel.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/run_content.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using engine::Vec2;

const CardDatabase& deck_cards() {
    static const CardDatabase* db = [] {
        static testing::TempDir dir;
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
        for (const auto& issue : ValidationIssue::errors_in(loaded->load_files({path}, CardValidator()))) {
            ADD_FAILURE() << issue.describe();
        }
        return loaded;
    }();
    return *db;
}

std::vector<CardRef> copies(const std::vector<std::pair<const char*, bool>>& cards, int first_id = 1) {
    std::vector<CardRef> made;
    int id = first_id;
    for (const auto& [card_id, upgraded] : cards) {
        made.push_back(std::make_shared<CardInstance>(id++, card_id, upgraded));
    }
    return made;
}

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

int tab_count(const DeckPage& page, const std::string& tab) {
    auto it = page.tab_counts().find(tab);
    return it == page.tab_counts().end() ? 0 : it->second;
}

TEST(DeckPageTest, WordingTabsAndStacks) {
    Stand stand;
    DeckPage& page = *stand.page;
    const CardDatabase& db = deck_cards();

    page.open({}, &db);
    EXPECT_EQ(page.subtitle().text(), "0 cards carried");
    EXPECT_EQ(page.visible_tabs().size(), 5u);
    for (const std::string& tab : page.visible_tabs()) {
        page.show_tab(tab);
        EXPECT_TRUE(page.empty_line().is_visible()) << tab;
        EXPECT_EQ(tab_count(page, tab), 0) << tab;
    }
    EXPECT_EQ(page.empty_line().text(), DeckPage::EMPTY_LINE);
    stand.viewport.step(2);
    EXPECT_FALSE(page.scale().is_visible());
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
    EXPECT_EQ(three.backs_drawn(), 2);
    EXPECT_EQ(three.card_view().accessible_name(), "Brace, 3 copies");

    // Stacks follow the lowest instance id, whatever the caller's order.
    std::vector<CardRef> shuffled = copies({{"brace", false}, {"jab", false}}, 10);
    std::swap(shuffled[0], shuffled[1]);
    shuffled[0] = std::make_shared<CardInstance>(20, "jab", false);
    page.open(shuffled, &db);
    ASSERT_EQ(page.stacks().size(), 2u);
    EXPECT_EQ(page.stacks()[0]->card_view().data()->id(), "brace");

    // An Unknowable card only under "unknown"; a Madness card that is also Unknowable under "madness".
    page.open(copies({{"veil", false}, {"m_void", false}}), &db);
    page.show_tab("unknown");
    ASSERT_EQ(page.stacks().size(), 1u);
    EXPECT_EQ(page.stacks()[0]->card_view().accessible_name(), DeckStack::UNKNOWABLE_NAME);
    page.show_tab("skills");
    EXPECT_TRUE(page.stacks().empty());
    page.show_tab("madness");
    ASSERT_EQ(page.stacks().size(), 1u);
    EXPECT_EQ(page.stacks()[0]->card_view().data()->id(), "m_void");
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
    EXPECT_FLOAT_EQ(page.stacks()[0]->position().x, x1280 + 160);
    page.set_size({1000, 720});
    stand.viewport.step(2);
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

void build_deck_gallery(engine::Node& parent, const std::string& title, std::vector<CardRef> cards) {
    auto* screen = parent.make_child<engine::Control>("Screen");
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* page = screen->make_child<DeckPage>();
    page->open(cards, &deck_cards(), title);
}

TEST(DeckPageTest, MatchesItsGoldens) {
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
