/*
 * Checks the card details panel in a headless viewport: its accent line and card face, its
 * placement beside a thing on screen, and how it treats the pointer when modal or opened by
 * hovering. Each test builds a Page around one panel and reuses it for several shows, so leftovers
 * from an earlier show would be noticed. Frames are stepped before rectangles are read or input is
 * sent, and the expected positions assume a viewport 1280 wide.
 */
#include "scenes/investigation/card_detail_panel.h"

#include <gtest/gtest.h>

#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {
namespace {

using engine::Rect2;
using engine::Vec2;

// Puts the panel under a themed, full-size parent. The viewport's tree owns both controls, so the
// viewport must outlive the Page and its panel pointer.
struct Page {
    explicit Page(testing::HeadlessViewport& viewport) {
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        // The parent covers the whole viewport, so it has to ignore the pointer or it would take
        // the clicks meant for the button below it.
        screen->set_mouse_filter(engine::PointerFilter::IGNORE);
        panel = screen->make_child<CardDetailPanel>();
        viewport.step();
    }
    CardDetailPanel* panel;
};

TEST(CardDetailPanelTest, AccentsOfPlayerCards) {
    testing::HeadlessViewport viewport(false);
    Page page(viewport);
    struct Case {
        const char* card;
        const char* note;
        std::string accent;
        const char* colour;
    };
    // The first and last rows show the same card: without a note its accent is "Madness", and with
    // one the note replaces that and brings the decayed colour. An empty accent means the label is
    // hidden.
    const Case cases[] = {
        {"m_one", "", "Madness", "text.primary"},
        {"pure", "", "", "text.primary"},
        {"ashen", "", std::string(CardDetailPanel::GREY_NOTE), "state.decayed.text"},
        {"m_one", "Taken at the rest.", "Taken at the rest.", "state.decayed.text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        page.panel->show_card(testing::kit_card(c.card), false, false, &testing::kit_cards(), c.note);
        EXPECT_TRUE(page.panel->is_visible());
        EXPECT_EQ(page.panel->accent_label().text(), c.accent);
        EXPECT_EQ(page.panel->accent_label().is_visible(), !c.accent.empty());
        EXPECT_EQ(page.panel->accent_label().theme_color("font_color"), kit::semantic(c.colour));
        EXPECT_TRUE(page.panel->card_view().is_visible());
        EXPECT_EQ(page.panel->card_view().data()->id(), c.card);
    }
    page.panel->show_card(testing::loose_card(R"({"name": "Black page", "tags": ["forbidden_knowledge"]})"), false);
    EXPECT_EQ(page.panel->accent_label().text(), "Forbidden Knowledge");
    // Text and colour are settled separately: the madness type supplies the words, while the grey
    // tag still supplies the colour.
    page.panel->show_card(testing::loose_card(R"({"name": "Drained", "type": "madness", "tags": ["grey"]})"), false);
    EXPECT_EQ(page.panel->accent_label().text(), "Madness") << "eldritch wins over grey";
    EXPECT_EQ(page.panel->accent_label().theme_color("font_color"), kit::semantic("state.decayed.text"));

    page.panel->show_details("Leave", "Location", "You lose 2 Clues.", "", false);
    EXPECT_FALSE(page.panel->card_view().is_visible()) << "no face left over from the card before";
    EXPECT_FALSE(page.panel->accent_label().is_visible());
}

TEST(CardDetailPanelTest, PlacementBesideAThing) {
    testing::HeadlessViewport viewport(false);
    Page page(viewport);
    float margin = PaperPanel::top_margin();
    float gap = kit::measure("details_page/gap_px");
    // The page is shown first and then placed, and its rectangle is read only after two frames,
    // once the layout has settled.
    auto placed = [&](const Rect2& thing) {
        page.panel->show_details("T", "Type", "Body", "", false);
        page.panel->show_beside(thing);
        viewport.step(2);
        return page.panel->page().rect();
    };
    // A card in the left half opens to its right.
    Rect2 right = placed(Rect2({100, 300}, {200, 280}));
    EXPECT_FLOAT_EQ(right.position.x, 300 + gap);
    EXPECT_FLOAT_EQ(right.position.y, margin);
    EXPECT_FLOAT_EQ(right.size.x, CardDetailPanel::WIDTH);
    // One in the right half to its left, its right edge a gap from the thing.
    Rect2 left = placed(Rect2({1000, 300}, {200, 280}));
    EXPECT_FLOAT_EQ(left.end().x, 1000 - gap);
    // Equal room on both sides: right.
    float width = 200;
    // The thing spans 540 to 740, with 540 free on each side, so the page starts at 740 plus the
    // gap.
    Rect2 tie = placed(Rect2({(1280 - width) / 2, 300}, {width, 280}));
    EXPECT_FLOAT_EQ(tie.position.x, (1280 + width) / 2 + gap);
    // Little room: as wide as the larger room, never wider.
    Rect2 narrow = placed(Rect2({400, 300}, {300, 280}));
    float larger = 1280 - margin - 700 - gap;
    EXPECT_FLOAT_EQ(narrow.size.x, larger);
    EXPECT_LT(narrow.size.x, CardDetailPanel::WIDTH);

    // A modal page stays centred at the top after show_beside.
    page.panel->show_details("T", "Type", "Body", "", true);
    // The same thing as in the first placement, which would pull a page that isn't modal to 300
    // plus the gap.
    page.panel->show_beside(Rect2({100, 300}, {200, 280}));
    viewport.step(2);
    Rect2 centred = page.panel->page().rect();
    EXPECT_FLOAT_EQ(centred.position.x, (1280 - CardDetailPanel::WIDTH) / 2);
    EXPECT_FLOAT_EQ(centred.position.y, margin);
    EXPECT_TRUE(page.panel->dim_cover().is_visible());
}

TEST(CardDetailPanelTest, ModalCatchesTheReleaseHoverLetsClicksThrough) {
    testing::HeadlessViewport viewport(false);
    // Added before the Page, so the panel's parent lies over it. It covers 20 to 220 by 600 to
    // 660, and every click in this test lands inside that at 100, 630.
    auto* below = viewport.root().add(UiTheme::make_button("Below"));
    below->set_position({20, 600});
    below->set_size({200, 60});
    int presses = 0;
    ConnectionOwner listener;
    below->pressed.connect(listener, [&] { ++presses; });
    Page page(viewport);

    page.panel->show_details("T", "Type", "Body", "", false);
    viewport.step();
    viewport.click({100, 630});
    viewport.step();
    EXPECT_EQ(presses, 1) << "a hover-opened page lets the click through";
    EXPECT_TRUE(page.panel->is_visible());

    page.panel->show_details("T", "Type", "Body", "", true);
    viewport.step();
    // Press and release are sent separately because the modal page closes on the release. Closing
    // on the press would leave the release to whatever lies underneath.
    viewport.mouse_button({100, 630}, true);
    viewport.step();
    EXPECT_TRUE(page.panel->is_visible()) << "a press does nothing";
    viewport.mouse_button({100, 630}, false);
    viewport.step();
    EXPECT_FALSE(page.panel->is_visible());
    EXPECT_FALSE(page.panel->modal());
    // Still the one press from the hover part, so the click that closed the page never reached the
    // button.
    EXPECT_EQ(presses, 1) << "the release was consumed";
}

}  // namespace
}  // namespace quennor
