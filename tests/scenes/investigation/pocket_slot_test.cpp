/*
 * Checks PocketSlot in its full form and its compact combat form. Most tests set a state through
 * show_item(), show_price(), set_enabled() or set_choosing() and read the labels, ticket and art
 * back at once; the one on long names needs a viewport, as the fit depends on the laid-out width.
 * The last test covers the way in from the row: a dragged card's payload is judged by can_drop()
 * and its index is passed on by the card_dropped signal.
 */
#include "scenes/investigation/pocket_slot.h"

#include <gtest/gtest.h>

#include "core/data/location_card_data.h"
#include "engine/label.h"
#include "platform/json.h"
#include "scenes/common/card_art.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/palette.h"
#include "scenes/common/theme_tokens.h"
#include "tests/support/headless_viewport.h"

namespace quennor {
namespace {

// Builds an item from its fields; "id" and "type" are filled in just when absent. Fields that name
// another type fail the cast: the failure is reported here, yet the null pointer is still
// returned, as EXPECT_NE does not stop the test.
std::shared_ptr<const LocationItemData> item(const std::string& fields) {
    Json data = Json::parse(fields);
    data.emplace("id", "i");
    data.emplace("type", "item");
    auto made = std::dynamic_pointer_cast<const LocationItemData>(
        std::shared_ptr<const LocationCardData>(LocationCardData::from_dict(data)));
    EXPECT_NE(made, nullptr);
    return made;
}

const char* const SALTS = R"({"name": "Smelling salts", "use": {"kind": "restore_sanity", "amount": 2}})";

// The dashed edge invites a drop, so it belongs to the empty full form; the compact form has a
// plain edge even when empty.
TEST(PocketSlotTest, BothFormsStartEmpty) {
    PocketSlot full;
    EXPECT_FALSE(full.compact());
    EXPECT_EQ(full.content_label().text(), "Empty.\nDrag an Item here to keep it.");
    EXPECT_TRUE(full.ticket().dashed_edge);
    EXPECT_FALSE(full.art().is_visible());
    EXPECT_EQ(full.use_text(), "");
    EXPECT_EQ(full.custom_minimum_size(), PocketSlot::MIN_SIZE());

    std::unique_ptr<PocketSlot> compact = PocketSlot::new_combat();
    EXPECT_TRUE(compact->compact());
    EXPECT_EQ(compact->content_label().text(), "Empty");
    EXPECT_EQ(compact->use_text(), "") << "no use word while empty";
    EXPECT_FALSE(compact->ticket().dashed_edge);
}

// The text has two parts: what the item does, taken from its "use" fields (amount 2 gives "restore
// 2 Sanity"), then either the tap hint or the reason it can't be used now. A reason also dims the
// words.
TEST(PocketSlotTest, FullFormTextsAndDimming) {
    PocketSlot slot;
    slot.show_item(item(SALTS));
    EXPECT_EQ(slot.content_label().text(), "Use: restore 2 Sanity\nTap to use");
    EXPECT_EQ(slot.content_label().modulate().a, 1.0f);
    EXPECT_FALSE(slot.ticket().dashed_edge);
    EXPECT_TRUE(slot.art().is_visible());
    EXPECT_EQ(slot.art().title(), "Smelling salts");

    slot.show_item(item(SALTS), "Not in a fight.");
    EXPECT_EQ(slot.content_label().text(), "Use: restore 2 Sanity\nNot in a fight.");
    EXPECT_FLOAT_EQ(slot.content_label().modulate().a, Palette::DIMMED_ALPHA);

    // This item has no "use", so the first part falls away together with its line break.
    slot.show_item(item(R"({"name": "Lamp", "grants": {"gold": 2}})"));
    EXPECT_EQ(slot.content_label().text(), "Tap to use") << "no empty first line";

    // The full form ignores the price and the compact-only calls.
    slot.show_price("Sold", "title");
    EXPECT_EQ(slot.use_text(), "");
    EXPECT_FALSE(slot.offer());
    EXPECT_TRUE(slot.caption_label().is_visible());
}

TEST(PocketSlotTest, EnabledDimsOnlyWithAnItem) {
    for (bool compact : {false, true}) {
        PocketSlot slot(compact);
        // Disabled before an item is there: the slot has to remember the state and dim by itself
        // once show_item() fills it, without a second call.
        slot.set_enabled(false);
        EXPECT_EQ(slot.modulate().a, 1.0f) << "an empty slot is never dimmed";
        slot.show_item(item(SALTS));
        EXPECT_FLOAT_EQ(slot.modulate().a, Palette::DIMMED_ALPHA);
        slot.set_enabled(true);
        EXPECT_EQ(slot.modulate().a, 1.0f);
        slot.set_choosing(true);
        EXPECT_EQ(slot.ticket().tone_name, "paper-150");
        slot.set_choosing(false);
        EXPECT_EQ(slot.ticket().tone_name, "");
    }
    // A reason dims only the full form's text.
    std::unique_ptr<PocketSlot> compact = PocketSlot::new_combat();
    // The compact form has no room for the reason: it keeps the item's name at full strength and
    // the use word beside it.
    compact->show_item(item(SALTS), "No.");
    EXPECT_EQ(compact->content_label().modulate().a, 1.0f);
    EXPECT_EQ(compact->content_label().text(), "Smelling salts");
    EXPECT_EQ(compact->use_text(), "Use");
}

// The word, the offer flag and the caption change together in both directions, so a slot that has
// shown a price returns to its normal look with the item still in place.
TEST(PocketSlotTest, ThePriceReplacesTheUseWord) {
    std::unique_ptr<PocketSlot> slot = PocketSlot::new_combat();
    slot->show_item(item(SALTS));
    slot->show_price("Sold", "title");
    EXPECT_EQ(slot->use_text(), "Sold");
    EXPECT_TRUE(slot->offer());
    EXPECT_FALSE(slot->caption_label().is_visible());
    slot->show_price("");
    EXPECT_EQ(slot->use_text(), "Use");
    EXPECT_FALSE(slot->offer());
    EXPECT_TRUE(slot->caption_label().is_visible());
}

TEST(PocketSlotTest, ALongNameShrinksToTheFloorThenWraps) {
    testing::HeadlessViewport viewport(false);
    auto* slot = viewport.root().add(PocketSlot::new_combat());
    // The width is fixed before the item is shown, as it decides whether the name fits at the
    // title size.
    slot->set_size({260, 60});
    slot->show_item(item(R"({"name": "Salts", "use": {"kind": "restore_sanity", "amount": 1}})"));
    // The font size is read after the layout has run.
    viewport.step(2);
    const TypeStyle& title = ThemeTokens::shared()->type_style("title");
    EXPECT_EQ(slot->content_label().theme_font_size(), title.size) << "a short name keeps the title size";
    EXPECT_FALSE(slot->content_label().autowrap());

    // Too long even at the smallest size allowed, so wrapping takes over from shrinking, up to
    // COMPACT_LINES lines.
    slot->show_item(item(R"({"name": "A very long bottle of smelling salts from the old apothecary on the quay",
                              "use": {"kind": "restore_sanity", "amount": 1}})"));
    viewport.step(2);
    EXPECT_EQ(slot->content_label().theme_font_size(), ThemeTokens::shared()->text_floor());
    EXPECT_TRUE(slot->content_label().autowrap());
    EXPECT_EQ(slot->content_label().max_lines_visible(), PocketSlot::COMPACT_LINES);
}

TEST(PocketSlotTest, OnlyARowCardPayloadDrops) {
    PocketSlot slot;
    int dropped = -1;
    ConnectionOwner listener;
    slot.card_dropped.connect(listener, [&](int index) { dropped = index; });
    // Accepted is a Json object whose "row_index" is a whole number that fits an int. The near
    // misses are a wrong key, an array, a number as text, a floating-point number, 99999999999
    // (beyond the 32-bit limit of 2147483647), a bare int that isn't Json, and an empty any.
    const std::vector<std::pair<std::any, bool>> cases = {
        {std::any(Json{{"row_index", 3}}), true},
        {std::any(Json{{"row", 3}}), false},
        {std::any(Json::array({3})), false},
        {std::any(Json{{"row_index", "3"}}), false},
        {std::any(Json{{"row_index", 1e12}}), false},
        {std::any(Json{{"row_index", 99999999999LL}}), false},
        {std::any(3), false},
        {std::any(), false},
    };
    for (const auto& [data, accepted] : cases) {
        EXPECT_EQ(slot.can_drop({}, data), accepted);
    }
    slot.drop({}, std::any(Json{{"row_index", 3}}));
    EXPECT_EQ(dropped, 3);
    // Set back so that the 3 from the first drop can't hide a missing or wrong signal.
    dropped = -1;
    // drop() is called without asking can_drop() first, so it has to turn the payload away by
    // itself.
    slot.drop({}, std::any(Json{{"row", 3}}));
    EXPECT_EQ(dropped, -1);
}

}  // namespace
}  // namespace quennor
