/*
 * Fills a parent node with sample screens of card faces for the gallery checks to render. Each
 * builder starts from screen_in, which supplies the themed full-size root. The first two then
 * place faces on a six-column grid through face_at and slot, while the third positions a dragged
 * card and a deck chooser by hand. Card data comes from the packaged directory, or from the kit
 * fixture for conditions set up there, and each face is given the database its card came from.
 */
#include "tests/scenes/common/card_gallery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "platform/files.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/common/card_fixture.h"

namespace quennor::testing {

namespace {

using engine::Vec2;

constexpr float LEFT = 40.0f;
constexpr float TOP = 48.0f;
constexpr float GAP_X = 20.0f;
constexpr float GAP_Y = 60.0f;
constexpr int PER_ROW = 6;

// Loaded once and kept for the process. The issues returned by the load are dropped here; an id
// that is absent is reported by packaged when a gallery asks for it.
const CardDatabase& packaged_cards() {
    static const CardDatabase* db = [] {
        auto* loaded = new CardDatabase();
        (void)loaded->load_directory(files::packaged("data/cards"), CardValidator());
        return loaded;
    }();
    return *db;
}

// A missing id fails the test yet yields a blank card, so the rest of the gallery is still built.
std::shared_ptr<const CardData> packaged(const std::string& id) {
    for (const auto& data : packaged_cards().get_all()) {
        if (data->id() == id) {
            return data;
        }
    }
    ADD_FAILURE() << "no packaged card " << id;
    return loose_card("{}");
}

// The name matters: lookups such as "CardPlay/Page/DeckChooser" begin with it. The desk goes in
// before the builders add their cards.
engine::Control* screen_in(engine::Node& parent, const std::string& name) {
    auto* screen = parent.make_child<engine::Control>(name);
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    screen->add(UiTheme::desk());
    return screen;
}

// Integer division picks the row and the remainder the column: index 7 lands in column 1 of row 1,
// both counted from 0.
Vec2 slot(int index) {
    Vec2 size = PlayerCardView::card_size();
    return {LEFT + static_cast<float>(index % PER_ROW) * (size.x + GAP_X),
            TOP + static_cast<float>(index / PER_ROW) * (size.y + GAP_Y)};
}

// Works for any view that make_child can build without arguments; the grid cell is still sized by
// PlayerCardView, whatever View is.
template <typename View>
View* face_at(engine::Control& screen, int index) {
    auto* face = screen.make_child<View>();
    face->set_position(slot(index));
    return face;
}

}  // namespace

void build_card_kinds_gallery(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "CardKinds");
    const char* ids[] = {"d_scalpel",      "d_field_dressing", "d_lancet", "d_ether_rag", "d_iron_tonic",
                         "d_amputate",     "n_silt_rite",      "n_borrowed_time", "g_rusted_chain", "m_paranoia",
                         "s_triangulate"};
    int index = 0;
    for (const char* id : ids) {
        face_at<PlayerCardView>(*screen, index++)->show_card(packaged(id), &packaged_cards());
    }
    // The loop leaves index at 11, so the upgraded card fills the last cell of the second row,
    // right below the plain d_amputate in cell 5.
    face_at<PlayerCardView>(*screen, index)->show_card(packaged("d_amputate")->with_upgrade(), &packaged_cards(), true);
}

void build_card_states_gallery(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "CardStates");
    const CardDatabase& kit = kit_cards();
    face_at<PlayerCardView>(*screen, 0)->show_card(packaged("g_bent_brace"), &packaged_cards());
    // Kit cards go with the kit database, as their ids belong to it and not to the packaged one.
    face_at<PlayerCardView>(*screen, 1)->show_card(kit_card("tainted"), &kit);
    face_at<PlayerCardView>(*screen, 2)->show_card(kit_card("ashen"), &kit, true);
    face_at<PlayerCardView>(*screen, 3)->show_card(packaged("m_drowned_voices"), &packaged_cards());
    face_at<PlayerCardView>(*screen, 4)->show_card(packaged("n_sealed_page"), &packaged_cards(), true);
    face_at<PlayerCardView>(*screen, 5)->show_card(packaged("n_sight_beyond"), &packaged_cards());

    auto* selected = face_at<PlayerCardView>(*screen, 6);
    selected->show_card(packaged("d_lancet"), &packaged_cards());
    selected->set_selected(true);
    // Raises the card from its grid cell by its own lift, as y grows downward. This has to follow
    // face_at, which sets the cell position.
    selected->set_position(selected->position() - Vec2{0, static_cast<float>(selected->lift())});
    auto* struck = face_at<PlayerCardView>(*screen, 7);
    struck->show_card(packaged("d_bone_saw"), &packaged_cards());
    // The reason is fixed text passed in by the gallery; no combat state is consulted for it.
    struck->set_unplayable("Not enough Energy: it costs 2 and you have 1 left.");
    auto* bare = face_at<PlayerCardView>(*screen, 8);
    bare->show_card(packaged("n_drowned_name"), &packaged_cards());
    bare->set_unplayable("");
    face_at<PlayerCardView>(*screen, 9)->show_card(packaged("d_clinical_detachment"), &packaged_cards());
    auto* waiting = face_at<PlayerCardView>(*screen, 10);
    waiting->show_card(packaged("d_calm_voice"), &packaged_cards());
    waiting->set_waiting();
    auto* hand = face_at<HandCardView>(*screen, 11);
    hand->show_card(packaged("n_nameless_blade"), &packaged_cards());
    hand->set_bracketed(true);
}

void build_card_play_gallery(engine::Node& parent) {
    engine::Control* screen = screen_in(parent, "CardPlay");
    auto* ghost = screen->make_child<HandCardView>();
    ghost->set_position({60, 8});
    ghost->setup(std::make_shared<CardInstance>(1, "d_lancet"), packaged_cards(), true);
    ghost->set_ghost(true);
    // Set before make_drag_holder, so the tilt is in place when the preview is made.
    ghost->drag_tilt_degrees = 4.0f;
    auto holder = ghost->make_drag_holder({90, 40});
    holder->set_position({330, 52});
    // The holder is positioned first because the move hands it to the screen and leaves the local
    // pointer unusable.
    screen->add(std::move(holder));

    auto* page = screen->make_child<PaperPanel>();
    // Part of the node path by which the gallery test finds the chooser.
    page->set_name("Page");
    page->set_position({LEFT - 16, 268});
    auto* chooser = page->make_child<DeckChooser>();
    std::vector<CardRef> deck;
    const char* ids[] = {"d_scalpel", "d_field_dressing", "d_tourniquet", "d_triage", "d_iron_tonic"};
    int next = 10;
    for (const char* id : ids) {
        // Ids run from 10 to 14, apart from the ghost's 1, and the odd ones, 11 and 13, set the
        // flag on the second and fourth cards.
        deck.push_back(std::make_shared<CardInstance>(next, id, next % 2 == 1));
        ++next;
    }
    chooser->show_cards(deck, packaged_cards(), false, "Remove \u00b7 75 gold", "Choose a card to remove.");
}

}  // namespace quennor::testing
