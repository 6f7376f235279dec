/*
 * Turns one card's data and play state into a tree of painted layers, labels and icons. The
 * constructor builds the children once, from the bottom of the card to the top; after that the
 * setters store a flag and call refresh(), which works out colours, texts, places and visibility
 * and then asks the layers to repaint. The painters run later and read the same members, among
 * them the tab boxes and the type label, so a change to these has to go through refresh().
 * scheme() supplies the main colours to both sides, which keeps labels and painted parts in step.
 * Until show_card() has given it a card, refresh() does nothing, but flags set earlier are kept
 * and take effect then.
 */
#include "scenes/common/player_card_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "engine/box_container.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "engine/style_box_flat.h"
#include "engine/text_layout.h"
#include "engine/texture_rect.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/ui_icons.h"
#include "scenes/investigation/location_card_text.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

Rect2 card_rect(std::string_view name) { return kit::rect("player_card/" + std::string(name)); }

float card_number(std::string_view name) { return kit::measure("player_card/" + std::string(name)); }

// Without theme tokens the floor is 0, which sized() takes to mean the font as it is.
float text_floor() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? static_cast<float>(tokens->text_floor()) : 0.0f;
}

std::shared_ptr<engine::Font> style_font(std::string_view style) { return kit::style(style).font; }

// A null font passes through as null, so callers test the result and not the argument.
std::shared_ptr<engine::Font> sized(const std::shared_ptr<engine::Font>& font, int size) {
    return font && size > 0 ? font->with_size(size) : font;
}

// The line spacing starts at 0; fit_name(), fit_rules() and build_slip() set their own afterwards.
// The label ignores the pointer, which leaves the whole card to answer as one control.
void style_label(engine::Label& label, const std::shared_ptr<engine::Font>& font, int size) {
    if (font) {
        label.add_theme_font_override("font", font);
    }
    label.add_theme_font_size_override("font_size", size);
    label.add_theme_constant_override("line_spacing", 0);
    label.set_mouse_filter(engine::PointerFilter::IGNORE);
}

void set_colour(engine::Label& label, Color colour) { label.add_theme_color_override("font_color", colour); }

float font_height(const std::shared_ptr<engine::Font>& font, int size) {
    auto at = sized(font, size);
    return at ? at->height() : 0.0f;
}

// The tint is a material set on the icon, so the same texture can be shown in a different ink on
// another card.
void place_icon(engine::TextureRect& icon, const Rect2& rect, Color tint) {
    icon.set_position(rect.position);
    icon.set_size(rect.size);
    icon.set_material(UiIcons::tint_material(tint));
}

// Icons start hidden; refresh() shows those the card calls for.
std::unique_ptr<engine::TextureRect> make_icon(std::string_view name) {
    auto icon = std::make_unique<engine::TextureRect>(UiIcons::texture(name), std::string(name));
    icon->set_expand(true);
    icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(engine::PointerFilter::IGNORE);
    icon->hide();
    return icon;
}

}  // namespace

// Children are made in the order they should overlap. Fonts, the art grid and the places of the
// seal and the type line are read from the theme here and not again in refresh(), unlike the
// colours.
PlayerCardView::PlayerCardView() : engine::Control("PlayerCardView") {
    Vec2 size = card_size();
    set_custom_minimum_size(size);
    set_size(size);
    set_mouse_filter(engine::PointerFilter::PASS);
    // Each layer spans the whole card, so its painter can work in card coordinates.
    auto layer = [this](std::string name, DrawnControl::Painter painter) {
        auto* drawn = make_child<DrawnControl>(std::move(name), std::move(painter));
        drawn->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        return drawn;
    };
    _accent_layer = layer("AccentEdge", [this](engine::Canvas& c, Vec2 s) {
        // The face covers the accent but for its rim: only the rim is drawn again as the accent drifts.
        _accent_layer->set_motion_areas(accent_rim(s));
        draw_accent(c, s);
    });
    _face_layer = layer("Face", [this](engine::Canvas& c, Vec2 s) {
        // The accent drifting under the face (and any card's beneath it) is drawn again only where it shows.
        _face_layer->set_opaque_areas(opaque_face());
        draw_face(c, s);
    });
    _art = make_child<CardArt>();
    _art->grid_step = static_cast<int>(card_number("art_grid"));
    _tabs_layer = layer("Tabs", [this](engine::Canvas& c, Vec2) { draw_tabs(c); });

    int floor = static_cast<int>(text_floor());
    auto label = [this](std::string name) {
        auto* made = make_child<engine::Label>("", std::move(name));
        made->set_mouse_filter(engine::PointerFilter::IGNORE);
        return made;
    };
    _seal_label = label("Seal");
    style_label(*_seal_label, style_font("numeral"), SEAL_FONT_SIZE);
    _seal_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _seal_label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _place(*_seal_label, card_rect("seal"));
    _sanity_label = label("Sanity");
    _clue_label = label("Clue");
    for (engine::Label* amount : {_sanity_label, _clue_label}) {
        style_label(*amount, style_font("numeral"), floor);
        amount->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    }
    _name_label = label("Name");
    style_label(*_name_label, style_font("card-name"), kit::style("card-name").size);
    _name_label->set_autowrap(true);
    _name_label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _name_label->set_max_lines_visible(NAME_MAX_LINES);
    _type_label = label("TypeLine");
    style_label(*_type_label, style_font("card-name"), floor);
    _type_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _type_label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _place(*_type_label, card_rect("type_line"));
    _rules_label = label("Rules");
    style_label(*_rules_label, style_font("body"), floor);
    _rules_label->set_autowrap(true);
    _rules_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _rules_label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _rules_label->set_max_lines_visible(static_cast<int>(card_number("rules_max_lines")));
    _place(*_rules_label, card_rect("rules"));

    _sanity_icon = add(make_icon("icon_sanity"));
    _clue_icon = add(make_icon("icon_clue"));
    _blot = add(make_icon("icon_corruption"));
    _spiral = add(make_icon("icon_madness"));
    // Made after the labels and icons so that the strike lies over the seal's number. The refusal
    // slip comes last and covers everything else.
    _marks_layer = layer("Marks", [this](engine::Canvas& c, Vec2) { draw_marks(c); });
    build_slip();
}

PlayerCardView::~PlayerCardView() = default;

// Builds the hidden note that says why a card cannot be played. Its margins and the row's
// separation are subtracted again in place_slip(), so both must use the same values.
void PlayerCardView::build_slip() {
    _slip = make_child<engine::PanelContainer>("RefusalSlip");
    _slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = kit::colour("paper-200");
    box->border_color = kit::colour("ink-900");
    box->set_border_width_all(kit::rule("hairline"));
    box->set_content_margins(SLIP_PADDING_X, SLIP_PADDING_Y, SLIP_PADDING_X, SLIP_PADDING_Y);
    box->anti_aliased = false;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        std::vector<Shadow> shadows = tokens->elevation("e-1");
        // Only the first shadow's colour is taken; the offset and size are fixed here, as the box
        // holds a single shadow.
        if (!shadows.empty()) {
            box->shadow_color = shadows.front().colour;
            box->shadow_offset = {0.0f, 2.0f};
            box->shadow_size = 2.0f;
        }
    }
    _slip->add_theme_stylebox_override("panel", box);
    auto* row = _slip->make_child<engine::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-1")));
    row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _slip_icon = row->make_child<DrawnControl>("SlipIcon", [](engine::Canvas& c, Vec2 s) { draw_slip_icon(c, s); });
    _slip_icon->set_custom_minimum_size({SLIP_ICON, SLIP_ICON});
    _slip_icon->set_v_size_flags(0);
    _slip_label = row->make_child<engine::Label>("", "SlipText");
    int floor = static_cast<int>(text_floor());
    std::shared_ptr<engine::Font> bold;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        bold = tokens->font("body", 700);
    }
    style_label(*_slip_label, bold, floor);
    _slip_label->set_autowrap(true);
    _slip_label->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    set_colour(*_slip_label, kit::colour("ink-900"));
    // The spacing is what is added to the font's own height, so the wanted pitch has that height
    // taken off: a pitch of 18 with a font 21 high gives -3.
    _slip_label->add_theme_constant_override(
        "line_spacing", static_cast<int>(card_number("rules_line") - std::round(font_height(bold, floor))));
    _slip->hide();
}

Vec2 PlayerCardView::card_size() { return kit::pair("player_card/size"); }

// Corruption is looked up once, here; if it changes later the card has to be shown again. Without
// a database the card counts as not corrupted. Selection, playability and any refusal carry over
// from the card shown before. The database is kept as a bare pointer and is not owned.
void PlayerCardView::show_card(std::shared_ptr<const CardData> data, const CardDatabase* db, bool upgraded) {
    _data = std::move(data);
    _upgraded = upgraded;
    _db = db;
    _corrupted = db != nullptr && _data != nullptr && db->is_corrupted(_data->id());
    refresh();
}

void PlayerCardView::set_selected(bool on) {
    _selected = on;
    refresh();
}

// How much of the card, from its left edge, is left uncovered; 0 or less means no limit. An
// unchanged width is ignored, which spares a full refresh when a layout keeps reporting the same
// value.
void PlayerCardView::set_shown_width(float width) {
    width = std::max(width, 0.0f);
    if (width != _shown_width) {
        _shown_width = width;
        refresh();
    }
}

// Turning it on clears the refusal and the waiting flag; turning it off leaves both as they are.
// set_unplayable() and set_waiting() depend on that: they fill in their fields first and then pass
// false, so the one refresh() sees them.
void PlayerCardView::set_playable(bool on) {
    _playable = on;
    if (on) {
        _refusal.clear();
        _waiting = false;
    }
    refresh();
}

void PlayerCardView::set_unplayable(std::string reason) {
    _waiting = false;
    _refusal = std::move(reason);
    set_playable(false);
}

// A waiting card is not playable but not struck either: it is dimmed, with no strike, hatch or
// slip.
void PlayerCardView::set_waiting() {
    _waiting = true;
    _refusal.clear();
    set_playable(false);
}

// Only reports the distance; the card does not move itself.
int PlayerCardView::lift() const {
    return _selected ? static_cast<int>(kit::number("selected_lift/player_card")) : 0;
}

bool PlayerCardView::is_accent() const { return LocationCardText::is_eldritch(_data.get()); }

bool PlayerCardView::is_face_down() const { return _data && _data->has_tag(CardData::Tag::UNKNOWABLE); }

bool PlayerCardView::is_struck() const { return !_playable && !_waiting; }

// Several states can hold at once and are listed in a fixed order. NORMAL stands alone, when no
// other applies. Waiting has no entry here, so a card that is only waiting counts as NORMAL.
std::vector<PlayerCardView::State> PlayerCardView::states() const {
    std::vector<State> result;
    auto add_if = [&result](bool on, State state) {
        if (on) {
            result.push_back(state);
        }
    };
    bool tagged_grey = _data && _data->has_tag(CardData::Tag::GREY);
    add_if(_selected, State::SELECTED);
    add_if(is_struck(), State::UNPLAYABLE);
    add_if(_upgraded, State::UPGRADED);
    add_if(tagged_grey, State::GREY);
    add_if(_corrupted, State::CORRUPTED);
    add_if(_data && _data->card_type() == CardData::CardType::MADNESS, State::MADNESS);
    add_if(is_face_down(), State::UNKNOWABLE);
    add_if(_data && _data->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE), State::FORBIDDEN);
    if (result.empty()) {
        result.push_back(State::NORMAL);
    }
    return result;
}

bool PlayerCardView::has_state(State state) const {
    std::vector<State> all = states();
    return std::find(all.begin(), all.end(), state) != all.end();
}

// Starts from the plain card and lets one branch at most override what differs. Face down comes
// first, then madness, grey and corrupted, so a corrupted madness card keeps the madness colours.
// Forbidden knowledge has no colours of its own.
PlayerCardView::Scheme PlayerCardView::scheme() const {
    Color stock = kit::semantic("surface.card");
    Color ash = kit::semantic("state.decayed.paper");
    Color ash_ink = kit::semantic("state.decayed.text");
    Color ink = kit::colour("ink-900");
    Color paper_100 = kit::colour("paper-100");
    Color desk = kit::colour("desk-700");
    Color sepia_300 = kit::colour("sepia-300");
    // The values are positional and must follow the order of Scheme's fields.
    Scheme s{stock,
             ink,
             ink,
             ink,
             ink,
             stock,
             stock,
             stock,
             paper_100,
             kit::colour("sepia-500"),
             kit::colour("sepia-700").with_alpha(GRID_ALPHA),
             std::string(PaperTexture::STOCK),
             false};
    if (!_data) {
        return s;
    }
    if (is_face_down()) {
        s.paper = desk;
        s.fg = paper_100;
        s.edge = ink;
        s.frame = sepia_300;
        s.seal = paper_100;
        s.seal_fg = ink;
        s.ring = ink;
        s.tab = desk;
        // With no texture name _fill() paints the flat colour.
        s.texture.clear();
        s.dark = true;
    } else if (_data->card_type() == CardData::CardType::MADNESS) {
        s.paper = ink;
        s.fg = paper_100;
        s.frame = paper_100;
        s.seal = paper_100;
        s.seal_fg = ink;
        s.ring = ink;
        s.tab = ink;
        s.art_fill = desk;
        s.art_rule = sepia_300;
        s.art_grid = sepia_300.with_alpha(DARK_GRID_ALPHA);
        s.dark = true;
    } else if (_data->has_tag(CardData::Tag::GREY)) {
        s.paper = ash;
        s.fg = ash_ink;
        s.edge = ash_ink;
        s.frame = ash_ink;
        s.seal = ash_ink;
        s.seal_fg = ash;
        s.tab = ash;
        s.art_fill = ash;
        s.art_rule = ash_ink;
        s.texture = PaperTexture::ASH;
    } else if (_corrupted) {
        // Only the paper, the frame and the seal change; the text keeps the plain card's ink.
        s.paper = stock.lerp(kit::semantic("state.corrupted.wash"), CORRUPTED_WASH);
        s.frame = kit::colour("rust-700");
        s.seal = kit::colour("rust-700");
    }
    return s;
}

// The ink for the rules of a card that cannot be played now. Dark papers are handled first,
// because the ink colours below are meant for light ones, and a face-down grey card is dark.
Color PlayerCardView::muted_rules_colour(const Scheme& scheme) const {
    if (scheme.dark) {
        return kit::colour("sepia-300");
    }
    // The muted ink all but vanishes on the grey and the corrupted paper: there the grey card keeps its own ink
    // and the corrupted one mutes to the secondary ink.
    if (_data != nullptr && _data->has_tag(CardData::Tag::GREY)) {
        return kit::semantic("state.decayed.text");
    }
    if (_corrupted) {
        return kit::semantic("text.secondary");
    }
    return kit::semantic("text.muted");
}

// The words on the type line. A face-down card gives away nothing of its type, and forbidden
// knowledge replaces the type altogether. Otherwise at most one word is added, with grey before
// corrupted as in scheme().
std::string PlayerCardView::type_words() const {
    if (!_data) {
        return {};
    }
    if (is_face_down()) {
        return std::string(UNKNOWABLE_WORD);
    }
    if (_data->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE)) {
        return std::string(FORBIDDEN_WORDS);
    }
    std::string words = CombatText::card_type_name(*_data);
    if (_data->has_tag(CardData::Tag::GREY)) {
        words += std::string(TYPE_SEPARATOR) + std::string(GREY_WORD);
    } else if (_corrupted) {
        words += std::string(TYPE_SEPARATOR) + std::string(CORRUPTED_WORD);
    }
    return words;
}

std::string PlayerCardView::name_text() const {
    if (!_data) {
        return {};
    }
    std::string name = _data->name();
    // A name that already ends in a plus is left alone, so an upgraded card never reads "++".
    if (_upgraded && (name.empty() || name.back() != '+')) {
        name += "+";
    }
    return name;
}

// Cuts a box off before the uncovered strip ends; its left edge and height stay. With 90 shown and
// a spacing of 4, a box at x = 20 and 100 wide becomes 66 wide. A box that starts beyond the strip
// gets width 0, not a negative one.
Rect2 PlayerCardView::within_shown(Rect2 rect) const {
    if (_shown_width > 0.0f) {
        rect.size.x = std::max(0.0f, std::min(rect.size.x, _shown_width - kit::spacing("space-1") - rect.position.x));
    }
    return rect;
}

// An accented card's frame sits further in, so the art window gives up the difference on both
// sides. Its height does not change.
Rect2 PlayerCardView::art_rect() const {
    Rect2 rect = card_rect("art");
    if (is_accent()) {
        float narrow = card_number("accent_frame_inset") - card_number("frame_inset");
        rect.position.x += narrow;
        rect.size.x = std::max(0.0f, rect.size.x - 2 * narrow);
    }
    return rect;
}

// Brings every child in line with the current data and flags. Each text is set before it is
// measured, and the repaint comes last, so the painters find the new tab boxes and type words.
void PlayerCardView::refresh() {
    if (!_data) {
        return;
    }
    Scheme s = scheme();
    bool accent = is_accent();
    bool face_down = is_face_down();
    bool grey = _data->has_tag(CardData::Tag::GREY);
    bool madness = _data->card_type() == CardData::CardType::MADNESS;
    Vec2 size = card_size();

    _accent_layer->set_visible(accent);
    if (accent) {
        // A material already in place is kept, so repeated refreshes do not apply it again.
        if (!AccentMaterial::is_accent(_accent_layer->material())) {
            AccentMaterial::apply(*_accent_layer);
        }
    } else {
        _accent_layer->set_material(nullptr);
    }

    Rect2 art = art_rect();
    _place(*_art, art);
    _art->set_visible(!face_down);
    _art->window_fill = s.art_fill;
    _art->window_rule = s.art_rule;
    _art->window_grid = s.art_grid;
    switch (_data->card_type()) {
        case CardData::CardType::ATTACK:
            _art->set_window_shape(CardArt::WindowShape::STAKE);
            break;
        case CardData::CardType::POWER:
            _art->set_window_shape(CardArt::WindowShape::ARCH);
            break;
        case CardData::CardType::SKILL:
        case CardData::CardType::MADNESS:
            _art->set_window_shape(CardArt::WindowShape::PLATE);
            break;
    }
    _art->set_grey(grey);
    _art->set_title(_data->name());
    // An unchanged id is not set again, except while the art's id is empty: a first card without
    // an id could otherwise compare as equal and never reach set_art_id().
    if (_art->art_id() != _data->art_id() || _art->art_id().empty()) {
        _art->set_art_id(_data->art_id());
    }
    // One overlay at a time, with the refusal first. Here corrupted comes before grey, the other
    // way round from scheme(), so a card that is both shows the cross-hatch on grey paper.
    if (is_struck()) {
        _art->overlay_colour = s.fg.with_alpha(HATCH_ALPHA);
        _art->set_overlay(CardArt::Overlay::HATCH);
    } else if (_corrupted) {
        _art->overlay_colour = kit::colour("rust-700").with_alpha(CROSS_HATCH_ALPHA);
        _art->set_overlay(CardArt::Overlay::CROSS_HATCH);
    } else if (grey) {
        _art->overlay_colour = kit::semantic("state.decayed.text").with_alpha(STIPPLE_ALPHA);
        _art->set_overlay(CardArt::Overlay::STIPPLE);
    } else {
        _art->set_overlay(CardArt::Overlay::NONE);
    }

    bool spiral = madness && !face_down;
    _spiral->set_visible(spiral);
    if (spiral) {
        place_icon(*_spiral, {art.center() - Vec2{SPIRAL_SIZE, SPIRAL_SIZE} / 2, {SPIRAL_SIZE, SPIRAL_SIZE}},
                   kit::colour("sepia-300"));
    }

    _seal_label->set_text(std::to_string(_data->cost()));
    set_colour(*_seal_label, s.seal_fg);

    Vec2 sanity_corner = kit::pair("player_card/sanity_tab");
    place_tab(0, _data->sanity_cost(), sanity_corner, s.fg);
    // With no sanity cost the clue tab moves into the first corner, so a lone tab never leaves a
    // gap above or beside it.
    place_tab(1, _data->clue_cost(), _data->sanity_cost() > 0 ? kit::pair("player_card/clue_tab") : sanity_corner,
              s.fg);

    Rect2 name = card_rect("name");
    if (accent) {
        name.size.x = std::min(name.size.x, size.x - card_number("accent_frame_inset") - 3 - name.position.x);
    }
    if (_upgraded && !face_down) {
        // Ends the name 2 units short of the ribbon. On a card 200 wide, with the ribbon 12 wide
        // and 10 from the right, the ribbon starts at 178 and the name stops at 176. Each limit is
        // a minimum, so the tighter one wins.
        name.size.x = std::min(name.size.x, size.x - RIBBON_RIGHT - RIBBON.x - 2 - name.position.x);
    }
    // The cut to the shown width must come before the blot's shift: the shift moves the left edge
    // and takes the same amount off the width, which leaves the right edge where it was set here.
    name = within_shown(name);
    bool blot = _corrupted && !face_down;
    _blot->set_visible(blot);
    if (blot) {
        place_icon(*_blot, {{name.position.x, name.position.y + (name.size.y - ICON_SIZE) / 2}, {ICON_SIZE, ICON_SIZE}},
                   kit::colour("rust-700"));
        float give = ICON_SIZE + kit::spacing("space-1");
        name.position.x += give;
        name.size.x = std::max(0.0f, name.size.x - give);
    }
    _name_label->set_text(name_text());
    set_colour(*_name_label, s.fg);
    fit_name(name);

    _type_label->set_text(type_words());
    set_colour(*_type_label, s.fg);

    _rules_label->set_text(_data->text());
    // A waiting card has its rules muted as well, since it is not playable either.
    set_colour(*_rules_label, _playable ? s.fg : muted_rules_colour(s));
    fit_rules(within_shown(card_rect("rules")));

    // A struck card with no reason given is hatched and struck through but gets no slip.
    bool slip = is_struck() && !_refusal.empty();
    _slip->set_visible(slip);
    if (slip) {
        _slip_label->set_text(_refusal);
        place_slip();
    }

    float dim = card_number("waiting_dim");
    // Darkens the whole card evenly and keeps alpha at 1, so the card beneath does not show
    // through.
    set_modulate(_waiting ? Color{dim, dim, dim, 1.0f} : Color::white());
    redraw_all();
}

void PlayerCardView::redraw_all() {
    for (DrawnControl* drawn : {_accent_layer, _face_layer, _tabs_layer, _marks_layer, _slip_icon}) {
        drawn->redraw();
    }
    _art->redraw();
    // The card's own canvas holds the shadows and brackets, which change with the selection.
    redraw();
}

// Index 0 is the sanity tab and 1 the clue tab; the same index picks the box that draw_tabs()
// paints. An amount of 0 or less hides the label and icon and empties the box.
void PlayerCardView::place_tab(int index, int amount, Vec2 corner, Color colour) {
    engine::Label& label = index == 0 ? *_sanity_label : *_clue_label;
    engine::TextureRect& icon = index == 0 ? *_sanity_icon : *_clue_icon;
    bool shown = amount > 0;
    label.set_visible(shown);
    icon.set_visible(shown);
    label.set_text(shown ? std::to_string(amount) : std::string());
    if (!shown) {
        _tab_boxes[index] = {};
        return;
    }
    float h = card_number("tab_height");
    place_icon(icon, {{corner.x + 3, corner.y + (h - ICON_SIZE) / 2}, {ICON_SIZE, ICON_SIZE}}, colour);
    auto font = sized(label.theme_font(), label.theme_font_size());
    // Measured in the label's own font, after its text is set, and rounded up so the number is not
    // squeezed by a fraction.
    float measured = font ? std::ceil(font->string_width(label.text())) : 0.0f;
    _place(label, {corner.x + 24, corner.y, measured, h});
    set_colour(label, colour);
    // The number starts 24 in and the box is 30 plus its width, which leaves 6 free on the right:
    // a number 9 wide ends at 33 in a box of 39.
    _tab_boxes[index] = {corner, {30 + measured, h}};
}

// A name that fits on one line keeps the style's size and pitch. One that wraps drops to the
// smallest allowed size, is counted again, and shares the box's height between its lines: 30 high
// and 2 lines gives a pitch of 15. If it fits on one line at the smaller size, that line's pitch
// is the full height.
void PlayerCardView::fit_name(const Rect2& rect) {
    const TypeStyle& style = kit::style("card-name");
    int size = style.size;
    float pitch = static_cast<float>(style.line);
    int lines = _lines(_name_label->text(), style.font, size, rect.size.x);
    if (lines > 1) {
        size = static_cast<int>(text_floor());
        lines = _lines(_name_label->text(), style.font, size, rect.size.x);
        pitch = std::floor(rect.size.y / static_cast<float>(std::max(lines, 1)));
    }
    _name_lines = lines;
    _name_font_size = size;
    _name_pitch = pitch;
    _name_label->add_theme_font_size_override("font_size", size);
    _name_label->add_theme_constant_override("line_spacing",
                                             static_cast<int>(pitch - std::round(font_height(style.font, size))));
    _place(*_name_label, rect);
}

// The font is already at its smallest, so long rules only move closer together, and never closer
// than the font size. In a box 60 high with a pitch of 16, five lines need 80 and are set at 12.
// With a floor of 11, six lines would want 10 but get 11 and run over the box; the label's line
// limit still applies.
void PlayerCardView::fit_rules(const Rect2& rect) {
    int floor = static_cast<int>(text_floor());
    std::shared_ptr<engine::Font> font = _rules_label->theme_font();
    int lines = _lines(_rules_label->text(), font, floor, rect.size.x);
    float pitch = card_number("rules_line");
    if (static_cast<float>(lines) * pitch > rect.size.y && lines > 0) {
        pitch = std::max(static_cast<float>(floor), std::floor(rect.size.y / static_cast<float>(lines)));
    }
    _rules_lines = lines;
    _rules_pitch = pitch;
    _rules_label->add_theme_constant_override("line_spacing",
                                              static_cast<int>(pitch - std::round(font_height(font, floor))));
    _place(*_rules_label, rect);
}

// The slip grows upward from a fixed bottom edge. If its box ends at y = 124 and the text needs a
// height of 56, the slip starts at 68; a short reason keeps the box's own height.
void PlayerCardView::place_slip() {
    Rect2 rect = within_shown(card_rect("slip"));
    float text_width = std::max(0.0f, rect.size.x - 2 * SLIP_PADDING_X - SLIP_ICON - kit::spacing("space-1"));
    int floor = static_cast<int>(text_floor());
    int lines = _lines(_refusal, _slip_label->theme_font(), floor, text_width);
    float height = std::max(rect.size.y, static_cast<float>(lines) * card_number("rules_line") + 2 * SLIP_PADDING_Y);
    _slip_label->set_custom_minimum_size({text_width, 0.0f});
    // The wrapped label measures its lines at its own width: give it that width before the slip is sized.
    _slip_label->set_size({text_width, static_cast<float>(lines) * card_number("rules_line")});
    _slip_label->update_minimum_size();
    _slip->set_size({rect.size.x, height});
    _slip->set_position({rect.position.x, rect.end().y - height});
    // Turns the slip about its middle, so the tilt does not shift it. The pivot depends on the
    // height and has to be set anew whenever the text changes.
    _slip->set_pivot(Vec2{rect.size.x, height} / 2);
    _slip->set_rotation(SLIP_DEGREES * std::numbers::pi_v<float> / 180.0f);
}

// Follows the order in which the constructor makes the children; a new child belongs at the same
// place in both.
std::vector<engine::CanvasNode*> PlayerCardView::drawing_children() const {
    return {_accent_layer, _face_layer, _art,        _tabs_layer, _seal_label, _sanity_label,
            _clue_label,   _name_label, _type_label, _rules_label, _sanity_icon, _clue_icon,
            _blot,         _spiral,     _marks_layer, _slip};
}

// The minimum size is cleared first, since a larger one left from before would keep the control
// from shrinking. A wrapping label's minimum height depends on its width, so it is measured again
// at the new width and then given its size a second time.
void PlayerCardView::_place(engine::Control& control, const Rect2& rect) {
    control.set_position(rect.position);
    control.set_custom_minimum_size({});
    control.set_size(rect.size);
    if (auto* label = dynamic_cast<engine::Label*>(&control); label && label->autowrap()) {
        label->update_minimum_size();
        label->set_size(rect.size);
    }
}

// Counts the lines a text wraps to. An empty text has 0, so callers must guard when dividing by
// the result; without a font the answer is 1. A box squeezed to no width is measured as 1 wide.
int PlayerCardView::_lines(std::string_view text, const std::shared_ptr<engine::Font>& font, int font_size,
                           float width) {
    if (text.empty()) {
        return 0;
    }
    auto at = sized(font, font_size);
    if (!at) {
        return 1;
    }
    return engine::TextLayout::get(text, at, std::max(width, 1.0f))->line_count();
}

}  // namespace quennor
