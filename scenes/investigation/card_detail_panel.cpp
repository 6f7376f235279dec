/*
 * Fills one reusable page with texts and, for a player card, its face, then places it and decides
 * who gets the pointer and the keyboard. show_card works out the accent line and goes through
 * show_details, which resets the placement to centred; a hover owner therefore calls show_beside
 * afterwards. _modal steers the rest: it picks the pointer filter, the focus mode and the screen
 * hold, blocks show_beside, and lets gui_input close the page through dismiss.
 */
#include "scenes/investigation/card_detail_panel.h"

#include "engine/input_map.h"
#include "scenes/common/key_focus.h"

#include <algorithm>

#include "core/data/card_data.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/location_card_text.h"

namespace quennor {

using engine::PointerFilter;
using engine::Rect2;
using engine::Vec2;

namespace {

engine::Label* styled_label(engine::Control& parent, std::string_view name, std::string_view style_name) {
    auto* label = parent.make_child<engine::Label>("", std::string(name));
    const TypeStyle& style = kit::style(style_name);
    label->set_theme_type_variation(ThemeBuilder::variation_name(style_name));
    if (style.font) {
        label->add_theme_font_override("font", style.font->with_size(style.size));
        label->add_theme_font_size_override("font_size", style.size);
    }
    // The default colour; a caller that wants another overrides it after this returns, as the type
    // line and the accent do.
    label->add_theme_color_override("font_color", kit::semantic("text.primary"));
    label->set_autowrap(true);
    label->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    return label;
}

// Sets the filter on the controls below the node, at any depth, but not on the node itself.
// Children that are not controls are still walked through, since controls may sit under them.
void set_filter_below(engine::Node& node, PointerFilter filter) {
    for (int i = 0; i < node.child_count(); ++i) {
        engine::Node* child = node.child(i);
        if (auto* control = dynamic_cast<engine::Control*>(child)) {
            control->set_mouse_filter(filter);
        }
        set_filter_below(*child, filter);
    }
}

}  // namespace

CardDetailPanel::CardDetailPanel() : engine::Control("CardDetailPanel") {
    _dim = add(UiTheme::dim());
    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    auto* row = _page->make_child<engine::HBoxContainer>("Row");
    row->set_separation(static_cast<int>(kit::spacing("space-5")));
    _card_view = row->make_child<PlayerCardView>();
    _card_view->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    auto* column = row->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-3")));
    column->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _type = styled_label(*column, "TypeLine", "body");
    _type->set_uppercase(true);
    _type->add_theme_color_override("font_color", kit::semantic("text.secondary"));
    _title = styled_label(*column, "Title", "title");
    _body = styled_label(*column, "Body", "body");
    _accent = styled_label(*column, "Accent", "body");
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    hide();
}

CardDetailPanel::~CardDetailPanel() = default;

void CardDetailPanel::show_details(const std::string& title, const std::string& type_name, const std::string& body,
                                   const std::string& accent, bool modal, bool eldritch) {
    _modal = modal;
    _card_view->hide();
    _title->set_text(title);
    _type->set_text(type_name);
    _body->set_text(body);
    _accent->set_text(accent);
    _accent->set_visible(!accent.empty());
    _accent->add_theme_color_override("font_color", kit::semantic(eldritch ? "text.primary" : "state.decayed.text"));
    _dim->set_visible(modal);
    // Forgets the rectangle of the thing shown before, so the page starts centred until
    // show_beside gives a new one.
    _beside = Rect2();
    place();
    show();
    set_pointer_handling();
    // A modal page holds the screen and takes the keyboard focus; accept or cancel closes it.
    set_focus_mode(modal ? engine::FocusMode::ALL : engine::FocusMode::NONE);
    // The hold is taken once: showing another modal page while one is held keeps it. It needs a
    // parent and the tree, and the focus mode is set first so that the panel can receive the focus
    // it names.
    if (modal && _hold.page() == nullptr && parent() != nullptr && is_inside_tree()) {
        _hold.hold_under(this, [this]() -> engine::Control* { return this; });
    } else if (!modal) {
        _hold.release();
    }
}

void CardDetailPanel::show_card(std::shared_ptr<const CardData> data, bool modal, bool upgraded,
                                const CardDatabase* db, const std::string& note) {
    if (!data) {
        return;
    }
    std::string accent = note;
    bool grey = LocationCardText::is_grey(data.get());
    // A caller's note replaces the automatic accent. Without one, Madness comes before Forbidden
    // Knowledge, and the grey note appears only when neither applies.
    if (note.empty()) {
        if (data->card_type() == CardData::CardType::MADNESS) {
            accent = MADNESS_WORD;
        } else if (LocationCardText::is_eldritch(data.get())) {
            accent = FORBIDDEN_WORDS;
        } else if (grey) {
            accent = GREY_NOTE;
        }
    }
    // The primary colour is for cards that are not grey and have no note. A grey Madness card thus
    // shows the Madness word in the decayed colour.
    show_details(data->name(), CombatText::card_type_name(*data), CombatText::card_details(*data), accent, modal,
                 note.empty() && !grey);
    _card_view->show_card(std::move(data), db, upgraded);
    _card_view->show();
    // Repeated because show_details set the filters before the card view was filled, and the walk
    // reaches only controls that exist when it runs.
    set_pointer_handling();
}

void CardDetailPanel::show_beside(const Rect2& card_rect) {
    if (_modal) {
        return;
    }
    _beside = Rect2(global_transform_inverse().xform(card_rect.position), card_rect.size);
    place();
}

// Clearing _modal makes gui_input ignore later events and lets show_beside work again.
void CardDetailPanel::dismiss() {
    hide();
    _modal = false;
    set_focus_mode(engine::FocusMode::NONE);
    _hold.release();
}

void CardDetailPanel::place() {
    if (_page == nullptr) {
        return;
    }
    float margin = PaperPanel::top_margin();
    if (_beside.size.x <= 0.0f && _beside.size.y <= 0.0f) {
        _page->set_custom_minimum_size({WIDTH, 0.0f});
        _page->pin_top(size().x / 2.0f, margin, engine::GrowDirection::BOTH);
        return;
    }
    // Takes the side with more room, the right one on a tie. With a panel 1920 wide, margin 20,
    // gap 10 and a card from x 1500 to 1700, the left room is 1470 and the right 190, so a 640
    // wide page ends at x 1490 and grows leftwards. Where neither side has 640, the page narrows
    // to the larger room, down to zero.
    float gap = kit::measure("details_page/gap_px");
    float left_room = _beside.position.x - gap - margin;
    float right_room = size().x - margin - _beside.end().x - gap;
    float width = std::max(0.0f, std::min(WIDTH, std::max(left_room, right_room)));
    _page->set_custom_minimum_size({width, 0.0f});
    if (right_room >= left_room) {
        _page->pin_top(_beside.end().x + gap, margin, engine::GrowDirection::END);
    } else {
        _page->pin_top(_beside.position.x - gap, margin, engine::GrowDirection::BEGIN);
    }
}

void CardDetailPanel::set_pointer_handling() {
    set_mouse_filter(_modal ? PointerFilter::STOP : PointerFilter::IGNORE);
    // The children ignore the pointer in both modes, so on a modal page presses and releases land
    // on the panel itself, where gui_input handles them.
    set_filter_below(*this, PointerFilter::IGNORE);
}

void CardDetailPanel::gui_input(engine::InputEvent& event) {
    if (_modal && (key_focus::pressed(event, engine::InputMap::UI_ACCEPT) ||
                   key_focus::pressed(event, engine::InputMap::UI_CANCEL))) {
        accept_event(event);
        dismiss();
        return;
    }
    if (!_modal || event.type() != engine::InputEvent::Type::MOUSE_BUTTON) {
        return;
    }
    // Press and release are both consumed, but only the release closes, so the release that ends a
    // long press dismisses the page it opened.
    accept_event(event);
    if (!event.is_pressed()) {
        dismiss();
    }
}

void CardDetailPanel::on_resized() { place(); }

}  // namespace quennor
