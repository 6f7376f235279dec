// Galleries of the investigation pieces: location cards of every shown type in every state, both Pocket
// forms, and the card detail page in both placements, each compared with its committed golden.
//
// To look at them in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='InvestigationGallery*'

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/horror_study_data.h"
#include "core/data/location_card_data.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "platform/json.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/support/save_states.h"

namespace quennor {
namespace {

using engine::Vec2;

// The text's "type" decides which kind of card comes back, so callers that need a particular kind
// cast the result and get null when the type differs.
std::shared_ptr<const LocationCardData> made(const std::string& text) {
    return LocationCardData::from_dict(Json::parse(text));
}

const char* const CLUE = R"({"id": "ledger", "type": "clue", "name": "Harbour ledger",
    "skim_clues": 2, "study_clues": 3, "study_sanity": 1})";
const char* const ITEM = R"({"id": "salts", "type": "item", "name": "Smelling salts",
    "use": {"kind": "restore_sanity", "amount": 2}})";
const char* const WHISPER = R"({"id": "hymn", "type": "whisper", "name": "A hymn under the pier",
    "choices": [{"label": "Listen", "curious": true}, {"label": "Walk on"}]})";
const char* const HORROR = R"({"id": "hound", "type": "horror", "name": "Causeway hound", "enemies": ["a"],
    "horror_damage": {"health": 3, "sanity": 2}, "evade": {"health": 2}, "avoid_clues": 2})";
// The covered card is nested under "contains"; the outer card is the one handed to the view.
const char* const HIDDEN = R"({"id": "sealed", "type": "hidden", "name": "Sealed", "reveal_clues": 2,
    "contains": {"id": "in", "type": "clue", "name": "In"}})";
// "looks_like" names the face the illusion borrows. Its "marked_text" is repeated by hand in the
// calls that show it marked, because `card_at` takes the marking as a separate argument.
const char* const CLUE_ILLUSION = R"({"id": "page", "type": "illusion", "looks_like": "clue",
    "name": "A page that reads you", "skim_clues": 3, "study_clues": 4, "study_sanity": 2,
    "marked_text": "The ink is wet."})";
const char* const HORROR_ILLUSION = R"({"id": "teeth", "type": "illusion", "looks_like": "horror",
    "name": "Teeth in the fog", "face_sanity": 2, "horror_damage": {"sanity": 2}})";
// The name is long on purpose, to show how a card copes with a title that can't stand on one line.
const char* const LONG_KEY = R"({"id": "reliquary", "type": "clue",
    "name": "The drowned reliquary of the bell warden under the causeway", "skim_clues": 1})";

// Takes the horror out of a whisper's choice instead of parsing it alone, so the view gets a card
// that came about by summoning. The returned pointer keeps the horror alive after the whisper is
// gone. `at(0)` throws if the choice is missing.
std::shared_ptr<const LocationCardData> summoned_horror() {
    auto whisper = std::dynamic_pointer_cast<const LocationWhisperData>(made(R"({"id": "w", "type": "whisper",
        "choices": [{"label": "Call", "summons": {"id": "called", "type": "horror", "name": "What was called",
        "enemies": ["a"], "horror_damage": {"sanity": 3}}}]})"));
    return whisper->choices.at(0).summons;
}

// Static because views are given its address and are still drawn after the builder has returned; a
// local would leave them with a dangling pointer.
const HorrorStudyData& study() {
    static HorrorStudyData data = [] {
        HorrorStudyData d;
        d.clues = 2;
        d.exposed_turns = 2;
        return d;
    }();
    return data;
}

// The name becomes part of the node path: the Pocket test finds its slots under "Pockets/". The
// desk is added before the pieces, which builders then add to the returned screen.
engine::Control* screen_in(engine::Node& parent, const std::string& name) {
    auto* screen = parent.make_child<engine::Control>(name);
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    screen->add(UiTheme::desk());
    return screen;
}

using State = std::function<void(LocationCardView&)>;

// Builds a card from its text and applies `state` last, when the view already has its card, scale
// and place. An empty `state` is skipped, which is how the plain look is made.
LocationCardView* card_at(engine::Control& screen, Vec2 at, const char* text, const std::string& marked = "",
                          const State& state = {}, float scale = 1.0f) {
    auto* view = screen.make_child<LocationCardView>();
    view->setup(made(text), 0, testing::kit_cards(), marked);
    view->set_card_scale(scale);
    view->set_position(at);
    if (state) {
        state(*view);
    }
    return view;
}

// The five looks and both illusions at full size, with the markers that belong to a look.
void build_location_kinds(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "LocationKinds");
    const float top = 30;
    const float second = 380;
    int column = 0;
    // Each call uses up a column, so it must be called exactly once per card: the results run 24,
    // 232, 440, 648, 856, 1064.
    auto x = [&column] { return 24.0f + static_cast<float>(column++) * 208.0f; };
    card_at(*screen, {x(), top}, CLUE);
    card_at(*screen, {x(), top}, ITEM);
    card_at(*screen, {x(), top}, WHISPER);
    card_at(*screen, {x(), top}, HORROR);
    card_at(*screen, {x(), top}, HIDDEN);
    card_at(*screen, {x(), top}, CLUE_ILLUSION, "The ink is wet.");
    // Starts the second row at the left edge again; without it the next card would stand at 1272,
    // almost wholly off a 1280 wide screen.
    column = 0;
    card_at(*screen, {x(), second}, CLUE_ILLUSION);
    card_at(*screen, {x(), second}, HORROR_ILLUSION);
    // Set up by hand because `card_at` parses a text, while this card comes ready-made out of a
    // whisper.
    auto* called = screen->make_child<LocationCardView>();
    called->setup(summoned_horror(), 0, testing::kit_cards());
    called->set_position({x(), second});
    called->set_going_cold(true);
    auto* studied = card_at(*screen, {x(), second}, HORROR, "", [](LocationCardView& v) {
        // The view keeps only the pointer. With it the studied card has figures to draw on; the
        // states gallery sets the same flag without any study.
        v.horror_study = &study();
        v.set_studied(true);
    });
    (void)studied;
    card_at(*screen, {x(), second}, LONG_KEY, "", [](LocationCardView& v) { v.set_key_card(true); });
    card_at(*screen, {x(), second}, ITEM, "", [](LocationCardView& v) { v.set_targetable(true); });
}

// Every shown type in every state at half size, in reading order: each type through the plain, cold, key,
// studied, targetable, selected and bracketed states; then the pieces that belong to one type.
void build_location_states(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "LocationStates");
    const std::vector<const char*> kinds = {CLUE, ITEM, WHISPER, HORROR, HIDDEN};
    // The empty first entry is the plain state. The order here is the reading order of the
    // picture, so a new state shifts every card after it and changes the golden.
    const std::vector<State> states = {
        {},
        [](LocationCardView& v) { v.set_going_cold(true); },
        [](LocationCardView& v) { v.set_key_card(true); },
        [](LocationCardView& v) { v.set_studied(true); },
        [](LocationCardView& v) { v.set_targetable(true); },
        [](LocationCardView& v) { v.set_selected(true); },
        [](LocationCardView& v) { v.set_bracketed(true); },
    };
    const float scale = 0.5f;
    // Five types in seven states make 35 cards, and the five single pieces below bring them to 40:
    // four full rows of ten.
    const int per_row = 10;
    Vec2 size = LocationCardView::card_size() * scale;
    // Selected cards rise above their place. This room, scaled like the cards, is left over each
    // row so that a lifted card doesn't run into the row above.
    auto room = static_cast<float>(LocationCardView::lift_room()) * scale;
    int next = 0;
    // Hands out cells from left to right, one per call. The 24th call has index 23, thus column 3
    // and row 2: three card widths with gaps from the left margin, two row heights below the
    // first.
    auto place = [&] {
        int at = next++;
        return Vec2{24.0f + static_cast<float>(at % per_row) * (size.x + 24.0f),
                    20.0f + room + static_cast<float>(at / per_row) * (size.y + room + 20.0f)};
    };
    // Types are the outer loop, so type k in state s gets cell 7k + s. The horror (3) when
    // selected (5) is cell 26: row 2, column 6. A type's states therefore run on across row ends.
    for (const char* kind : kinds) {
        for (const State& state : states) {
            card_at(*screen, place(), kind, "", state, scale);
        }
    }
    auto* called = screen->make_child<LocationCardView>();
    called->setup(summoned_horror(), 0, testing::kit_cards());
    // `card_at` isn't used here, so the scale has to be set by hand to match the other cards.
    called->set_card_scale(scale);
    called->set_going_cold(true);
    called->set_position(place());
    card_at(*screen, place(), CLUE_ILLUSION, "The ink is wet.", {}, scale);
    card_at(*screen, place(), CLUE_ILLUSION, "", {}, scale);
    card_at(*screen, place(), HORROR_ILLUSION, "", [](LocationCardView& v) { v.set_studied(true); }, scale);
    card_at(*screen, place(), CLUE_ILLUSION, "The ink is wet.", [](LocationCardView& v) { v.set_selected(true); },
            scale);
}

// Two groups on one screen: full slots in a row along the top and compact ones in a column at the
// right. Each slot gets its state after its size and place.
void build_pockets(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "Pockets");
    // Slots take item data, not a general card; the cast gives null if the text were not of type
    // "item".
    auto salts = std::dynamic_pointer_cast<const LocationItemData>(made(ITEM));
    auto lamp = std::dynamic_pointer_cast<const LocationItemData>(made(R"({"id": "lamp", "type": "item",
        "name": "A storm lantern with a cracked chimney and a wick that never quite goes out",
        "use": {"kind": "reveal_hidden"}})"));
    Vec2 full = PocketSlot::MIN_SIZE();
    // The name built from the index is what the test later looks up to size the slot again.
    // Changing the prefix or the number of full slots means changing that loop too.
    auto full_slot = [&](int index, const std::function<void(PocketSlot&)>& set) {
        auto* slot = screen->make_child<PocketSlot>();
        slot->set_name("Full" + std::to_string(index));
        slot->set_position({40.0f + static_cast<float>(index) * (full.x + 30.0f), 40.0f});
        slot->set_size(full);
        set(*slot);
    };
    full_slot(0, [](PocketSlot&) {});
    full_slot(1, [&](PocketSlot& s) { s.show_item(salts); });
    // The second argument is the reason shown for an item that can't be used now.
    full_slot(2, [&](PocketSlot& s) { s.show_item(salts, "Not while a fight is on."); });
    full_slot(3, [&](PocketSlot& s) {
        s.show_item(lamp);
        s.set_choosing(true);
    });
    // Steps of 86 under slots 60 high leave 26 between them. The seventh starts at 40 + 6 × 86 =
    // 556 and ends at 616, still inside a 720 high screen.
    auto compact_slot = [&](int index, const std::function<void(PocketSlot&)>& set) {
        auto* slot = screen->add(PocketSlot::new_combat());
        slot->set_position({900.0f, 40.0f + static_cast<float>(index) * 86.0f});
        slot->set_size({300.0f, 60.0f});
        set(*slot);
    };
    compact_slot(0, [](PocketSlot&) {});
    compact_slot(1, [&](PocketSlot& s) { s.show_item(salts); });
    // Shown first and then disabled, so this is a slot that holds an item and can't be pressed,
    // unlike the empty one above.
    compact_slot(2, [&](PocketSlot& s) {
        s.show_item(salts);
        s.set_enabled(false);
    });
    compact_slot(3, [&](PocketSlot& s) {
        s.show_item(lamp);
        s.show_price("12 gold", "tw-label");
    });
    compact_slot(4, [&](PocketSlot& s) {
        s.show_item(salts);
        s.show_price("Sold", "tw-label");
    });
    compact_slot(5, [&](PocketSlot& s) {
        s.show_item(lamp);
        s.set_choosing(true);
    });
    // Choosing with nothing in the slot is a look of its own, apart from the choosing slot that
    // holds the lamp.
    compact_slot(6, [](PocketSlot& s) { s.set_choosing(true); });
}

// The page describes the very card object the view holds, with a study passed in, so its details
// include what a study adds for this horror.
void build_details_beside(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "DetailsBeside");
    auto* view = card_at(*screen, {80, 300}, HORROR);
    auto* panel = screen->make_child<CardDetailPanel>();
    std::shared_ptr<const LocationCardData> card = view->card_ptr();
    panel->show_details(card->name, LocationCardText::type_name(*card),
                        LocationCardText::details(*card, testing::kit_cards(), nullptr, &study(), 1), "", false);
    // Placed last, from the card's rectangle on screen, when the page already has its content.
    panel->show_beside(view->global_rect());
}

// The card page is shown modal here, though `show_beside` is still called with a rectangle. That
// rectangle starts at the clue card's own place, 80 by 300.
void build_details_modal(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "DetailsModal");
    card_at(*screen, {80, 300}, CLUE);
    auto* panel = screen->make_child<CardDetailPanel>();
    const CardDatabase& cards = *testing::packaged_data().cards;
    const CardData* madness = cards.get_card("m_paranoia");
    // Leaves only this builder when the id is missing. The gallery check goes on, but the failure
    // is recorded.
    ASSERT_NE(madness, nullptr);
    panel->show_card(madness->shared_from_this(), true, false, &cards);
    panel->show_beside(engine::Rect2({80, 300}, {200, 280}));
}

}  // namespace

TEST(InvestigationGalleryTest, LocationCardKinds) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "location_kinds", build_location_kinds);
    }
}

TEST(InvestigationGalleryTest, LocationCardStates) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        // Every state at half size, to stand on one page.
        testing::check_gallery(size, "location_states", build_location_states, {}, {}, {.text_floor = false});
    }
}

TEST(InvestigationGalleryTest, PocketForms) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        // As the row's container does on every layout, the full slots are sized again once their texts wrap.
        testing::check_gallery(size, "pocket_slots", build_pockets, [](testing::HeadlessViewport& viewport) {
            // Runs over exactly the four named full slots. The compact ones carry no such names
            // and keep the size their builder gave them.
            for (int i = 0; i < 4; ++i) {
                auto* slot = dynamic_cast<PocketSlot*>(viewport.root().find("Pockets/Full" + std::to_string(i)));
                ASSERT_NE(slot, nullptr);
                slot->set_size(PocketSlot::MIN_SIZE());
            }
        });
    }
}

TEST(InvestigationGalleryTest, DetailPagePlacements) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        // Both placements are pictured at each size under separate golden names, so a change to
        // one doesn't disturb the other's picture.
        testing::check_gallery(size, "details_beside", build_details_beside);
        testing::check_gallery(size, "details_modal", build_details_modal);
    }
}

}  // namespace quennor
