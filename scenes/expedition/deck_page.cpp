// The deck page of expedition_screens.h.

#include <algorithm>
#include <cmath>

#include "core/cards/deck_summary.h"
#include "core/data/card_data.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/scroll_bar.h"
#include "engine/scene_tree.h"
#include "engine/scroll_container.h"
#include "engine/style_box_flat.h"
#include "platform/format.h"
#include "scenes/common/screen_hold.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/deck_stack.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

// The grid's left edge is a token meant for this width. lay_out moves the grid right by half of
// whatever the screen has beyond it.
constexpr float DESIGN_WIDTH = 1280.0f;
constexpr float TITLE_GAP = 4.0f;
constexpr float SUBTITLE_GAP = 2.0f;
constexpr float EMPTY_DROP = 20.0f;
// The button states that style_tabs clears and fills. Both steps use this one list, so no state
// can keep a face from the tab's earlier style.
constexpr std::array<std::string_view, 4> FACE_STATES{"normal", "hover", "pressed", "hover_pressed"};

float page_number(std::string_view key) { return kit::measure("deck_page/" + std::string(key)); }
Color page_colour(std::string_view key) { return kit::colour_at("deck_page/" + std::string(key)); }

// Gives the font back unchanged when the size is 0 or less. A null font stays null, and callers
// have to allow for that.
std::shared_ptr<engine::Font> at_size(const std::shared_ptr<engine::Font>& font, int size) {
    return font && size > 0 ? font->with_size(size) : font;
}

// A missing font leaves the label's own, but the colour and the pointer setting are applied either
// way.
void deck_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font, Color colour) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
    label.add_theme_color_override("font_color", colour);
    label.set_mouse_filter(engine::PointerFilter::IGNORE);
}

int foxing_of(std::string_view tab) {
    for (const auto& [name, pattern] : DeckPage::FOXING) {
        if (name == tab) {
            return pattern;
        }
    }
    // A tab without an entry gets pattern 0.
    return 0;
}

std::string cards_word(int count) {
    // Only exactly 1 takes the singular; 0 goes with the plural.
    return count == 1 ? std::string(DeckPage::SUBTITLE_PILE_ONE) : format(DeckPage::SUBTITLE_PILE_MANY, count);
}

int count_of(const std::map<std::string, int>& counts, const std::string& tab) {
    auto it = counts.find(tab);
    // Tabs without cards may be absent from the map, so a missing key counts as 0.
    return it == counts.end() ? 0 : it->second;
}

std::shared_ptr<engine::Font> subtitle_font() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return at_size(tokens ? tokens->font("display_italic") : nullptr,
                   static_cast<int>(kit::measure("deck_page/subtitle_size")));
}

}  // namespace

// Builds the fixed parts; open() brings the cards. The list's own scroll bar is never shown.
// _scale stands in for it, and the two are kept in step both ways: moving _scale scrolls the list,
// and any change in the list's bar comes back through sync_scale. lay_out places everything by
// hand.
DeckPage::DeckPage() : engine::Control("DeckPage") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // Needed for unhandled_input to be called, which carries the accept and cancel actions.
    set_unhandled_input(true);
    add(UiTheme::desk(page_tokens_vignette()));

    _list = make_child<engine::ScrollContainer>("Cards");
    _list->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    _list->set_vertical_scroll_mode(engine::ScrollMode::NEVER_SHOW);
    _content = _list->make_child<engine::Control>("Content");
    _content->set_mouse_filter(engine::PointerFilter::PASS);
    _empty = _content->make_child<engine::Label>("", "EmptyLine");
    deck_use_font(*_empty, subtitle_font(), page_colour("subtitle_colour"));

    _fade = make_child<DrawnControl>("Fade", [](engine::Canvas& canvas, Vec2 size) {
        Color colour = page_colour("fade_colour");
        Color top = colour.with_alpha(0.0f);
        Color bottom = colour.with_alpha(page_number("fade_alpha"));
        // The corners run clockwise from the top left, so the two upper ones are clear and the two
        // lower ones carry the colour. Cards seem to sink into the desk at the bottom edge.
        canvas.draw_polygon({{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}}, {top, top, bottom, bottom});
    });

    _scale = make_child<engine::ScrollBar>(true, "Scale");
    Color ink = page_colour("scale/colour");
    auto track = std::make_shared<engine::StyleBoxFlat>();
    track->bg_color = ink.with_alpha(page_number("scale/track_alpha"));
    track->border_color = ink.with_alpha(page_number("scale/edge_alpha"));
    track->set_border_width(engine::Side::LEFT, 1.0f);
    track->set_border_width(engine::Side::RIGHT, 1.0f);
    track->anti_aliased = false;
    // The track has no content of its own, so half the width as margin on each side is what gives
    // it its full least width. The grabber's least height is made the same way below.
    float half = page_number("scale/width") / 2;
    track->set_content_margin(engine::Side::LEFT, half);
    track->set_content_margin(engine::Side::RIGHT, half);
    auto grabber = std::make_shared<engine::StyleBoxFlat>();
    grabber->bg_color = ink;
    grabber->anti_aliased = false;
    // Widens the grabber by one on each side, so that it covers the track's one unit wide edges.
    grabber->set_expand_margin(engine::Side::LEFT, 1.0f);
    grabber->set_expand_margin(engine::Side::RIGHT, 1.0f);
    grabber->set_content_margin(engine::Side::TOP, page_number("scale/grabber_min") / 2);
    grabber->set_content_margin(engine::Side::BOTTOM, page_number("scale/grabber_min") / 2);
    _scale->add_theme_stylebox_override("scroll", track);
    _scale->add_theme_stylebox_override("scroll_focus", track);
    for (std::string_view state : {"grabber", "grabber_highlight", "grabber_pressed"}) {
        _scale->add_theme_stylebox_override(state, grabber);
    }
    // Stays hidden until sync_scale finds more content than fits.
    _scale->hide();
    _scale->value_changed.connect(*this, [this](double value) {
        // While sync_scale is copying the list's state, a change of value is only an echo and must
        // not scroll the list. Otherwise the list moves to whole positions: 37.8 becomes 37.
        if (!_syncing) {
            _list->set_scroll_vertical(static_cast<float>(std::floor(value)));
        }
    });
    if (engine::ScrollBar* bar = _list->v_scroll_bar()) {
        // changed and value_changed are both needed: one follows the bar's range as the content
        // grows or shrinks, the other follows scrolling by wheel, drag or focus.
        bar->changed.connect(*this, [this] { sync_scale(); });
        bar->value_changed.connect(*this, [this](double) { sync_scale(); });
    }

    _back = add(UiTheme::make_button(std::string(BACK_TEXT), UiTheme::ButtonStyle::TICKET, true));
    _back->set_name("Back");
    _back->set_seal_icon("icon_back");
    _back->set_custom_minimum_size({0.0f, page_number("bar_height")});
    _back->set_accessible_name(std::string(BACK_NAME));
    _back->pressed.connect(*this, [this] {
        UiTheme::click();
        // The page only asks to be closed. Whoever opened it decides what follows, as open_over
        // does.
        back_requested.emit();
    });

    _heading = add(UiTheme::make_styled_label("", "display-l", true));
    _heading->set_name("Heading");
    _heading->add_theme_color_override("font_color", kit::colour("paper-100"));
    _subtitle = make_child<engine::Label>("", "Subtitle");
    deck_use_font(*_subtitle, subtitle_font(), page_colour("subtitle_colour"));

    _tab_row = make_child<engine::HBoxContainer>("Tabs");
    _tab_row->set_separation(static_cast<int>(page_number("tab_gap")));

    detail = make_child<CardDetailPanel>();
    detail->set_name("Details");
}

DeckPage::~DeckPage() = default;

Json DeckPage::page_tokens_vignette() {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* vignette = tokens ? tokens->component("deck_page/vignette") : nullptr;
    // Gives an empty value when there are no tokens or no such entry, and otherwise a copy, so the
    // caller does not hold on to the tokens.
    return vignette != nullptr ? *vignette : Json();
}

// The fixed tabs are there even with no cards in them. The powers tab comes last and only when the
// deck has at least one power.
std::vector<std::string> DeckPage::visible_tabs_for(const std::map<std::string, int>& counts) {
    std::vector<std::string> tabs(ALWAYS_TABS.begin(), ALWAYS_TABS.end());
    if (count_of(counts, std::string(POWERS_TAB)) > 0) {
        tabs.emplace_back(POWERS_TAB);
    }
    return tabs;
}

std::vector<std::string> DeckPage::visible_tabs() const { return visible_tabs_for(_counts); }

engine::Control* DeckPage::tab_button(const std::string& tab) const {
    for (const auto& [name, button] : _tabs) {
        if (name == tab) {
            return button;
        }
    }
    return nullptr;
}

// Shows a set of cards and may be called again with another. The counts come first because
// rebuild_tabs reads them to decide on the tabs; show_tab comes last because it styles those tabs
// and builds the stacks. The database is kept as a plain pointer and read again at each change of
// tab, so it must outlive the page's use of it.
void DeckPage::open(const std::vector<CardRef>& cards, const CardDatabase* database, const std::string& title,
                    const std::string& back_name) {
    _cards = cards;
    _db = database;
    _counts = _db != nullptr ? DeckSummary::tab_counts(_cards, *_db) : std::map<std::string, int>{};
    _heading->set_text(title);
    _back->set_accessible_name(back_name);
    // The title decides the wording: TITLE gets the lines about the deck, and any other title gets
    // those for a pile.
    _deck_wording = title == TITLE;
    // Counts every entry handed in, whatever tab is open and whether or not there is a database.
    auto count = static_cast<int>(_cards.size());
    if (_deck_wording) {
        _subtitle->set_text(count == 1 ? std::string(SUBTITLE_ONE) : format(SUBTITLE_MANY, count));
    } else {
        _subtitle->set_text(cards_word(count));
    }
    _empty->set_text(std::string(_deck_wording ? EMPTY_LINE : EMPTY_LINE_PILE));
    _list->set_accessible_name(std::string(_deck_wording ? LIST_NAME : LIST_NAME_PILE));
    rebuild_tabs();
    show_tab("all");
}

// Makes the tab buttons afresh from _counts. They come out without the look of a current or
// resting tab; style_tabs gives them that.
void DeckPage::rebuild_tabs() {
    for (auto& [name, button] : _tabs) {
        button->hide();
        button->free_later();
    }
    _tabs.clear();
    const TypeStyle& small = kit::style("tw-small");
    // Tracking is given in ems and turned into whole units: 0.08 em at size 13 is 1.04 and becomes
    // 1.
    int spacing = static_cast<int>(std::lround(page_number("tab_tracking_em") * static_cast<float>(small.size)));
    std::shared_ptr<engine::Font> plain = at_size(small.font, small.size);
    std::shared_ptr<engine::Font> spaced = plain ? plain->with_spacing(spacing) : nullptr;
    float pad = page_number("tab_pad_x");
    float text_gap = page_number("tab_text_gap");
    for (const std::string& tab : visible_tabs()) {
        auto* button = _tab_row->add(UiTheme::make_button("", UiTheme::ButtonStyle::TICKET, true));
        button->set_name("Tab_" + tab);
        button->set_focus_mode(engine::FocusMode::ALL);
        // The name is captured by value, as the loop's reference does not last. show_tab restyles
        // the buttons but does not rebuild them, so the pressed button outlives its own signal.
        button->pressed.connect(*this, [this, tab] {
            UiTheme::click();
            show_tab(tab);
        });
        // The words lie over the button in a box that lets the pointer through, so a press on them
        // still reaches the button. style_tabs finds the labels by the path names Face/Label and
        // Face/Count, so the names must agree.
        auto* face = button->make_child<engine::HBoxContainer>("Face");
        face->set_mouse_filter(engine::PointerFilter::IGNORE);
        face->set_alignment(engine::BoxAlignment::CENTER);
        face->set_separation(static_cast<int>(text_gap));
        face->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        face->set_offset(engine::Side::LEFT, pad);
        face->set_offset(engine::Side::RIGHT, -pad);
        face->set_offset(engine::Side::TOP, page_number("tab_text_top"));
        std::string label_text = DeckSummary::tab_label(tab);
        auto* label = face->make_child<engine::Label>(label_text, "Label");
        label->set_uppercase(true);
        label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        deck_use_font(*label, spaced, page_colour("tab_text_off"));
        std::string count = std::to_string(count_of(_counts, tab));
        auto* number = face->make_child<engine::Label>(count, "Count");
        number->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        deck_use_font(*number, plain, page_colour("tab_count_off"));
        std::string upper = label_text;
        // The label draws in capitals, so the width has to be measured on capitals too. The
        // unsigned char matters: toupper is undefined for negative values, which a plain char may
        // hold.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The button's own text is empty, so its width is added up here. A label of 58.4, a count
        // of 14, a gap of 6 and padding of 12 a side make 102.4, rounded up to 103 so that nothing
        // is cut.
        float width = (spaced ? spaced->string_width(upper) : 0.0f) + (plain ? plain->string_width(count) : 0.0f) +
                      text_gap + 2 * pad;
        button->set_custom_minimum_size({std::ceil(width), page_number("bar_height")});
        _tabs.emplace_back(tab, button);
    }
}

// Gives each tab its look and its spoken name from _tab and _counts. The current tab takes the
// primary style straight from the theme; the others get a paper face with a pattern of their own
// laid over the ticket style.
void DeckPage::style_tabs() {
    std::string ticket = ThemeBuilder::on_desk(ThemeBuilder::TICKET);
    for (const auto& [tab, button] : _tabs) {
        bool current = tab == _tab;
        button->set_theme_type_variation(current ? ThemeBuilder::on_desk(ThemeBuilder::PRIMARY) : ticket);
        button->set_inset_rule(current);
        for (std::string_view state : FACE_STATES) {
            // Must come before the look-up below, which would otherwise find the override of the
            // last call and not the theme's box. It also frees the current tab from the paper face
            // it wore before.
            button->remove_theme_overrides(state);
            if (current) {
                continue;
            }
            std::shared_ptr<engine::StyleBox> own = button->theme_stylebox(state, ticket);
            // Makes a new face for each state and carries over tilt, tone and flatness from the
            // theme's box, so that only the pattern differs between tabs.
            auto face = PaperTicketStyleBox::for_piece(ticket);
            face->pattern = foxing_of(tab);
            if (const auto* theirs = dynamic_cast<const PaperTicketStyleBox*>(own.get())) {
                face->set_tilt_deg(theirs->tilt_deg());
                face->tone_name = theirs->tone_name;
                face->flat = theirs->flat;
            }
            // The margins are copied from any kind of box, not only from a paper one, so the
            // button keeps the least size its style gives it.
            if (own) {
                for (engine::Side side : {engine::Side::LEFT, engine::Side::TOP, engine::Side::RIGHT,
                                          engine::Side::BOTTOM}) {
                    face->set_content_margin(side, own->content_margin(side));
                }
            }
            button->add_theme_stylebox_override(state, face);
        }
        if (auto* label = dynamic_cast<engine::Label*>(button->find("Face/Label"))) {
            label->add_theme_color_override("font_color", page_colour(current ? "tab_text_on" : "tab_text_off"));
        }
        if (auto* count = dynamic_cast<engine::Label*>(button->find("Face/Count"))) {
            count->add_theme_color_override("font_color", page_colour(current ? "tab_count_on" : "tab_count_off"));
        }
        int amount = count_of(_counts, tab);
        // The name has the label, the amount and, for the current tab, its state, since the count
        // and the colour alone would not be spoken as one phrase.
        button->set_accessible_name(format("%s, %s%s", DeckSummary::tab_label(tab), cards_word(amount),
                                           current ? ", selected" : ""));
    }
}

// Filters the cards for one tab and builds the stacks again. A tab that is not there, such as
// powers in a deck without any, falls back to "all".
void DeckPage::show_tab(const std::string& tab) {
    std::vector<std::string> tabs = visible_tabs();
    _tab = std::find(tabs.begin(), tabs.end(), tab) != tabs.end() ? tab : std::string("all");
    style_tabs();
    std::vector<CardRef> taken;
    for (const CardRef& copy : _cards) {
        // Empty references are skipped. "all" takes every card without asking its kind; any other
        // tab needs the database and stays empty without one.
        if (copy && (_tab == "all" || (_db != nullptr && DeckSummary::tab_of(copy, *_db) == _tab))) {
            taken.push_back(copy);
        }
    }
    for (DeckStack* stack : _stacks) {
        // Freed later, as this can run while one of the stacks is still in use; hidden now so old
        // and new cards do not show together.
        stack->hide();
        stack->free_later();
    }
    _stacks.clear();
    // A stack needs the database to show its card. Without one there are no stacks, and the empty
    // line appears even if cards were handed in.
    if (_db != nullptr) {
        for (const DeckSummary::Stack& group : DeckSummary::stacks(taken)) {
            auto* stack = _content->make_child<DeckStack>(group.card, group.count, *_db);
            wire(stack->card_view());
            _stacks.push_back(stack);
        }
    }
    _empty->set_visible(_stacks.empty());
    // The new tab starts at its top and not at the depth the last one was scrolled to.
    _list->set_scroll_vertical(0.0f);
    lay_out();
}

// Connects a card to the shared details panel. A tap opens it as modal, while details_requested
// says for itself which kind it wants. When the card lets go, only a panel that is not modal
// closes.
void DeckPage::wire(HandCardView& view) {
    view.tapped.connect(*this, [this](HandCardView* v) { show_details(*v, true); });
    view.details_requested.connect(*this, [this](HandCardView* v, bool modal) { show_details(*v, modal); });
    view.details_dismissed.connect(*this, [this](HandCardView*) {
        if (!detail->modal()) {
            detail->dismiss();
        }
    });
}

// Fills the panel before placing it beside the card, and tells listeners once it is up. A view
// without data opens nothing and sends no signal.
void DeckPage::show_details(HandCardView& view, bool modal) {
    if (view.data() == nullptr) {
        return;
    }
    detail->show_card(view.data_ptr(), modal, view.upgraded(), _db);
    detail->show_beside(view.global_rect());
    details_requested.emit(&view, modal);
}

void DeckPage::on_resized() { lay_out(); }

// Places every part for the present size. It runs on a resize and after each change of tab, so it
// must depend only on the size, the tokens and the current stacks.
void DeckPage::lay_out() {
    if (_back == nullptr) {
        return;
    }
    Vec2 size = this->size();
    float m = page_number("margin");
    _back->set_position({m, m});
    _back->set_size(_back->combined_minimum_size());
    // The title starts at its token place unless the back button reaches further. With title_left
    // 150 and a button ending at 162, it starts at 166.
    float x = std::max(page_number("title_left"), _back->position().x + _back->size().x + TITLE_GAP);
    float top = page_number("title_top");
    float line = page_number("title_line");
    _heading->set_position({x, top});
    _heading->set_size({_heading->combined_minimum_size().x, line});
    _subtitle->set_position({x, top + line + SUBTITLE_GAP});
    _subtitle->set_size({_subtitle->combined_minimum_size().x, page_number("subtitle_line")});

    Vec2 tabs = _tab_row->combined_minimum_size();
    Rect2 report = FeedbackOverlay::button_rect(this, size);
    // The tabs end at the margin or before the report button, whichever is further left. On a
    // width of 1280 with margin 24, a button at 1210 and a gap of 8, they end at 1202 and not
    // 1256.
    float right = std::min(size.x - m, report.position.x - kit::top_level("touch/min_gap"));
    _tab_row->set_position({right - tabs.x, m});
    _tab_row->set_size(tabs);

    float scroll_top = page_number("scroll_top");
    _list->set_position({0.0f, scroll_top});
    _list->set_size({size.x, std::max(size.y - scroll_top, 0.0f)});
    // At least one column, because the count is used as a divisor below.
    auto columns = std::max(static_cast<int>(page_number("columns")), 1);
    // At a width of 1600 the grid moves right by 160, half of the extra 320. On screens narrower
    // than the design it stays at the token.
    float x0 = page_number("grid_left") + std::max(size.x - DESIGN_WIDTH, 0.0f) / 2;
    // The token is measured from the top of the page, but the stacks live inside the list, so the
    // list's own top is taken off.
    float y0 = page_number("grid_top") - scroll_top;
    float column_step = page_number("column_step");
    float row_step = page_number("row_step");
    for (std::size_t i = 0; i < _stacks.size(); ++i) {
        auto index = static_cast<int>(i);
        // With five columns, index 7 lands in column 2 of row 1, both counted from 0.
        _stacks[i]->set_position({x0 + static_cast<float>(index % columns) * column_step,
                                  y0 + static_cast<float>(index / columns) * row_step});
    }
    auto count = static_cast<int>(_stacks.size());
    // Rounds up: 11 stacks in five columns need 15 / 5 = 3 rows. With no stacks it gives 0, and
    // the max below keeps the height from losing a row step.
    int rows = (count + columns - 1) / columns;
    // The top of the last row, one card and the height of the fade. The last part lets the bottom
    // row be scrolled clear of the fade.
    float height = y0 + static_cast<float>(std::max(rows - 1, 0)) * row_step + PlayerCardView::card_size().y +
                   page_number("fade_height");
    _content->set_custom_minimum_size({size.x, std::max(height, 0.0f)});
    _empty->set_position({x0, y0 + EMPTY_DROP});
    _empty->set_size(_empty->combined_minimum_size());

    float fade = page_number("fade_height");
    _fade->set_position({0.0f, size.y - fade});
    _fade->set_size({size.x, fade});

    float width = std::max(page_number("scale/width"), _scale->combined_minimum_size().x);
    _scale->set_position({size.x - page_number("scale/right") - page_number("scale/width"), page_number("scale/top")});
    _scale->set_size({width, std::max(size.y - page_number("scale/top") - page_number("scale/bottom"), 0.0f)});
    engine::NodeHandle<DeckPage> self = handle_as<DeckPage>();
    // Deferred so that the list can first take in the new content size, on which its bar's range
    // depends. The handle covers a page freed before then.
    call_deferred([self] {
        if (DeckPage* page = self.get()) {
            page->sync_scale();
        }
    });
}

// Copies range, page and position from the list's hidden bar to the visible one. _syncing stops
// the loop between them: changing the range may move the value of _scale, and its handler must not
// pass that on to the list.
void DeckPage::sync_scale() {
    engine::ScrollBar* bar = _list->v_scroll_bar();
    if (_syncing || bar == nullptr) {
        return;
    }
    _syncing = true;
    _scale->set_min(bar->min_value());
    _scale->set_max(bar->max_value());
    _scale->set_page(bar->page());
    // Set after the range, so the value is not held to the old limits.
    _scale->set_value_no_signal(bar->value());
    // Shown only when there is more than half a unit to scroll. Content of 600.3 in a view of 600
    // counts as fitting.
    _scale->set_visible(bar->max_value() - bar->page() > 0.5);
    _syncing = false;
}

// The page covers the screen it was opened over, so the focus keys never leave it for a control hidden
// under it: Tab goes round the page's own controls and an arrow at the page's edge stays put.
void DeckPage::gui_input(engine::InputEvent& event) {
    if (event.type() != engine::InputEvent::Type::KEY || !event.is_pressed() || tree() == nullptr) {
        return;
    }
    auto* from = dynamic_cast<engine::Control*>(tree()->focus_owner());
    // Keys are handled only while the focus is on something inside the page.
    if (from == nullptr || !is_ancestor_of(from)) {
        return;
    }
    // The cast holds because the type was checked above. Shift matters only for Tab; the arrows
    // ignore it.
    bool backward = static_cast<const engine::KeyEvent&>(event).shift;
    engine::Control* to = nullptr;
    bool round = event.is_action_pressed(engine::InputMap::UI_FOCUS_NEXT, true);
    if (round) {
        to = backward ? from->find_previous_valid_focus() : from->find_next_valid_focus();
    } else if (event.is_action_pressed(engine::InputMap::UI_LEFT, true)) {
        to = from->find_valid_focus_neighbor(engine::Side::LEFT);
    } else if (event.is_action_pressed(engine::InputMap::UI_RIGHT, true)) {
        to = from->find_valid_focus_neighbor(engine::Side::RIGHT);
    } else if (event.is_action_pressed(engine::InputMap::UI_UP, true)) {
        to = from->find_valid_focus_neighbor(engine::Side::TOP);
    } else if (event.is_action_pressed(engine::InputMap::UI_DOWN, true)) {
        to = from->find_valid_focus_neighbor(engine::Side::BOTTOM);
    } else {
        return;
    }
    // A target inside the page, or none at all, needs no help, and the event is left to take its
    // usual course.
    if (to == nullptr || is_ancestor_of(to)) {
        return;
    }
    // Taking the event is what holds an arrow at the edge, as nothing more is done for it. Tab
    // goes on to the other end of the page: forward to its first control, backward to its last.
    event.take();
    if (round) {
        if (engine::Control* wrapped = engine::Control::first_valid_focus(*this, !backward)) {
            wrapped->grab_focus();
        }
    }
}

void DeckPage::unhandled_input(engine::InputEvent& event) {
    // A hidden page must not take keys from the screen that is now showing.
    if (!is_visible_in_tree()) {
        return;
    }
    // The accept action on a focused card of this page opens its details, as a tap does.
    if (event.is_action_pressed("ui_accept") && tree() != nullptr) {
        for (DeckStack* stack : _stacks) {
            if (tree()->focus_owner() == &stack->card_view()) {
                event.take();
                show_details(stack->card_view(), true);
                return;
            }
        }
    }
    if (!event.is_action_pressed("ui_cancel")) {
        return;
    }
    event.take();
    // Cancel undoes one step at a time: the first press closes the details, the next asks to leave
    // the page. The event is taken in both cases, so the screen below does not act on it as well.
    if (detail->is_visible()) {
        detail->dismiss();
    } else {
        back_requested.emit();
    }
}

// Lays a deck page over a screen and makes it look after its own end. The page is a child of
// parent and frees itself after back_requested, so the returned pointer must not be used after
// that. opener may be null; then no control gets the focus on return.
DeckPage* DeckPage::open_over(engine::Control& parent, const std::vector<CardRef>& cards,
                              const CardDatabase* database, const std::string& title, const std::string& back_name,
                              engine::Control* opener) {
    auto* page = parent.make_child<DeckPage>();
    // Keeps the pointer from reaching the screen beneath.
    page->set_mouse_filter(engine::PointerFilter::STOP);
    page->open(cards, database, title, back_name);
    ScreenHold::follow(*page, [page] { return &page->back_button(); });
    engine::NodeHandle<DeckPage> self = page->handle_as<DeckPage>();
    page->call_deferred([self] {
        DeckPage* shown = self.get();
        // By the time this runs the page may have been closed again, so the focus is moved only if
        // it is still there, not being freed and in view.
        if (shown != nullptr && !shown->is_freeing() && shown->is_visible_in_tree()) {
            shown->back_button().grab_focus();
        }
    });
    // The opener may be gone when the page closes, for example if the screen below was rebuilt.
    // The handle then gives null and the focus is left alone.
    engine::NodeHandle<engine::Control> back_to =
        opener != nullptr ? opener->handle_as<engine::Control>() : engine::NodeHandle<engine::Control>();
    page->back_requested.connect(*page, [page, back_to] {
        page->hide();
        // The signal comes from the page itself, so it cannot be deleted on the spot; it is hidden
        // now and freed once the handler is done.
        page->free_later();
        engine::Control* target = back_to.get();
        if (target != nullptr && target->is_visible_in_tree() && target->can_take_focus()) {
            target->grab_focus();
        }
    });
    return page;
}

}  // namespace quennor
