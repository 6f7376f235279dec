/*
 * Shows one location card as a tree of layers, icons and labels that is laid out again when its
 * state changes. The constructor builds the nodes once; setup stores the record and its words, and
 * the setters store flags and, but for set_bracketed, end in refresh, which places and shows nodes
 * from that state. The layers' painters later read members that refresh has filled, such as
 * _value_box, so layout has to come before painting. Layout works in unscaled card units, while
 * _body carries the scale and the lift. Presses pass through the detector and leave as signals.
 */
#include "scenes/investigation/location_card_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/data/horror_study_data.h"
#include "core/data/location_card_data.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "engine/style_box_flat.h"
#include "engine/texture_rect.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_icons.h"
#include "scenes/investigation/location_card_text.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using Type = LocationCardData::Type;

namespace {

// Turns degrees into radians, so 90 becomes about 1.571. The tokens give angles in degrees, while
// set_rotation, sin and cos here take radians.
constexpr float LOCATION_CARD_DEGREES = std::numbers::pi_v<float> / 180.0f;
constexpr int HOLE_SEGMENTS = 32;
constexpr int SEAL_SEGMENTS = 48;

// Callers pass names relative to the card's own token group, so "badge" reads
// "location_card/badge".
Rect2 location_rect(std::string_view name) { return kit::rect("location_card/" + std::string(name)); }
float location_number(std::string_view name) { return kit::measure("location_card/" + std::string(name)); }
// A marker's place: x, y and a turn in degrees.
std::array<float, 3> marker_place(std::string_view name) {
    std::string path = "location_card/markers/" + std::string(name);
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* value = tokens ? tokens->component(path) : nullptr;
    std::array<float, 3> place{};
    // The null test has to come first, since the later ones read through the pointer. Anything but
    // an array of three is reported, and the marker gets place 0, 0 with no turn.
    if (value == nullptr || !value->is_array() || value->size() != 3) {
        ThemeTokens::report_malformed(path);
        return place;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& number = (*value)[i];
        // An entry that is not a number counts as 0 on its own; the other two keep their values.
        place[i] = number.is_number() ? number.get<float>() : 0.0f;
    }
    return place;
}

// The smallest text size in use on the card, with 12 when no theme is loaded. Layout and drawing
// both ask here, so their measurements agree.
int location_text_floor() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->text_floor() : 12;
}

// Null when no theme is loaded; the measuring code below tests for that and counts the text as
// having no width or height.
std::shared_ptr<engine::Font> role_font(std::string_view role, int weight = ThemeTokens::REGULAR_WEIGHT,
                                        bool italic = false) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->font(role, weight, italic) : nullptr;
}

// A null font or a size of zero or less is handed back unchanged, so callers can pass on whatever
// they have.
std::shared_ptr<engine::Font> location_sized(const std::shared_ptr<engine::Font>& font, int size) {
    return font && size > 0 ? font->with_size(size) : font;
}

float location_font_height(const std::shared_ptr<engine::Font>& font, int size) {
    auto at = location_sized(font, size);
    return at ? at->height() : 0.0f;
}

// The size goes both into the font and into the size override, so the label draws at the size the
// layout code measured. With a null font, just the size and colour are set.
void style_location_label(engine::Label& label, const std::shared_ptr<engine::Font>& font, int size, Color colour) {
    if (font) {
        label.add_theme_font_override("font", location_sized(font, size));
    }
    label.add_theme_font_size_override("font_size", size);
    label.add_theme_color_override("font_color", colour);
}

// Labels ignore the pointer so that a press on the words still reaches the card. Spacing starts at
// 0; fit_title and fit_text set their own.
engine::Label* make_label(engine::Control& parent, std::string name) {
    auto* label = parent.make_child<engine::Label>("", std::move(name));
    label->set_mouse_filter(engine::PointerFilter::IGNORE);
    label->add_theme_constant_override("line_spacing", 0);
    return label;
}

// An empty name makes an icon without a texture, for icons whose picture depends on the card and
// is set later by refresh or layout_values.
engine::TextureRect* add_icon(engine::Control& parent, std::string_view name, std::string node_name) {
    auto* icon = parent.add(std::make_unique<engine::TextureRect>(
        name.empty() ? nullptr : UiIcons::texture(name), std::move(node_name)));
    icon->set_expand(true);
    icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(engine::PointerFilter::IGNORE);
    return icon;
}

void place(engine::Control& control, const Rect2& rect) { PlayerCardView::_place(control, rect); }

std::vector<Vec2> circle(Vec2 centre, float radius, int segments) {
    return PlayerCardView::_arc(centre, radius, 0.0f, 360.0f, segments);
}

// The slip look of the cold slip, the studied note and the target slip.
std::shared_ptr<engine::StyleBoxFlat> slip_box(Color paper) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = paper;
    box->border_color = kit::colour("ink-900");
    box->set_border_width_all(kit::rule("hairline"));
    Vec2 pad = LocationCardView::SLIP_PADDING;
    box->set_content_margins(pad.x, pad.y, pad.x, pad.y);
    box->anti_aliased = false;
    // No shadow is the starting state; it stays so when no theme is loaded or the elevation has
    // fewer than two shadows.
    box->shadow_size = 0.0f;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        std::vector<Shadow> shadows = tokens->elevation("e-1");
        // The second shadow of the level is read, so there must be at least two. Its colour alone
        // is used; the offset and size are fixed for slips.
        if (shadows.size() > 1) {
            box->shadow_color = shadows[1].colour;
            box->shadow_offset = {0.0f, 3.0f};
            box->shadow_size = 3.0f;
        }
    }
    return box;
}

// The rubber stamp: its paper, a rule, and a second rule 2 inside it.
class StampPanel final : public engine::PanelContainer {
public:
    StampPanel() : engine::PanelContainer("SummonedStamp") {
        auto box = std::make_shared<engine::StyleBoxFlat>();
        box->bg_color = kit::colour("paper-50").with_alpha(LocationCardView::STAMP_ALPHA);
        box->border_color = kit::colour("rust-700");
        box->set_border_width_all(1.0f);
        Vec2 pad = LocationCardView::STAMP_PADDING;
        box->set_content_margins(pad.x, pad.y, pad.x, pad.y);
        box->anti_aliased = false;
        add_theme_stylebox_override("panel", box);
    }

protected:
    void draw(engine::Canvas& canvas) override {
        PanelContainer::draw(canvas);
        // Drawn after the base panel, so it lies on top of it. A stroke 1 wide, centred 2.5 inside
        // the edge, covers 2 to 3.
        canvas.draw_rect(Rect2({}, size()).grown(-2.5f), kit::colour("rust-700"), false, 1.0f);
    }
};

// The share is clamped, so a token outside 0 to 1 gives one of the two end colours and does not
// overshoot.
Color mixed(Color from, Color to, float t) { return from.lerp(to, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace

// Builds the nodes in paint order, back to front: shadows, accent, face, art, fade, badge, icons,
// words and at last the markers. Moving a child to another place in this order changes what covers
// what.
LocationCardView::LocationCardView() : engine::Control("LocationCardView") {
    Vec2 size = card_size();
    set_custom_minimum_size(size);
    set_size(size);
    set_mouse_filter(engine::PointerFilter::STOP);
    _detector = make_child<PressDetector>(*this);
    // The detector turns raw input into four gestures. A long press and a hover both ask for
    // details, and the flag tells them apart: true for the long press, false for the hover.
    _detector->tapped.connect(*this, [this] { tapped.emit(this); });
    _detector->long_pressed.connect(*this, [this] { details_requested.emit(this, true); });
    _detector->hover_started.connect(*this, [this] {
        // While a marker's own tooltip is open the card's details stay away, so the two do not
        // show at once. The return leaves the whole handler, not just the loop.
        for (Tooltip* tooltip : _tooltips) {
            if (tooltip != nullptr && tooltip->is_open()) {
                return;
            }
        }
        details_requested.emit(this, false);
    });
    _detector->hover_ended.connect(*this, [this] { details_dismissed.emit(this); });

    // _body is the parent of all that is drawn and has the card's unscaled size. Scale and lift
    // are applied to it alone, so the outer control keeps its place in the row.
    _body = make_child<DrawnControl>("Body", [this](engine::Canvas& c, Vec2) { draw_under(c); });
    _body->set_size(size);
    auto layer = [this, size](std::string name, DrawnControl::Painter painter) {
        auto* drawn = _body->make_child<DrawnControl>(std::move(name), std::move(painter));
        drawn->set_size(size);
        return drawn;
    };
    _accent = layer("AccentEdge", [this](engine::Canvas& c, Vec2 s) {
        // The face covers the accent but for its rim (the card shrunk by the edge, corners rounded by half the
        // card's radius): only the rim is drawn again as the accent drifts.
        ThemeTokens* tokens = ThemeTokens::shared();
        float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
        float edge = location_number("accent_edge");
        // These numbers have to match body_shape, which shrinks the face by the same edge and
        // halves the same radius. If the two drift apart, part of the visible rim would not be
        // drawn again.
        _accent->set_motion_areas(AccentMaterial::edge_strips(s, edge, edge + radius / 2));
        draw_accent(c);
    });
    _face = layer("Face", [this](engine::Canvas& c, Vec2) { draw_face(c); });
    _art = _body->make_child<CardArt>();
    _art->set_mouse_filter(engine::PointerFilter::IGNORE);
    _art->set_window_shape(CardArt::WindowShape::PLATE);
    _art->set_custom_minimum_size({});
    // Made without the layer helper, because it covers the art window and not the whole card;
    // refresh gives it its place.
    _fade = _body->make_child<DrawnControl>("Fade", [this](engine::Canvas& c, Vec2 s) { draw_fade(c, s); });
    _badge_layer = layer("Badge", [this](engine::Canvas& c, Vec2) { draw_badge_layer(c); });
    // Added after the badge layer so that the glyph lies on the disc painted there. Its texture
    // waits for refresh, while the seal's picture is the same for any card.
    _badge_icon = add_icon(*_body, "", "BadgeIcon");
    _seal_icon = add_icon(*_body, "loc_hidden", "SealIcon");
    _value_icons[0] = add_icon(*_body, "", "ValueIcon1");
    _value_icons[1] = add_icon(*_body, "", "ValueIcon2");
    _title = make_label(*_body, "Title");
    _title->set_autowrap(true);
    _title->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _title->set_max_lines_visible(TITLE_MAX_LINES);
    _type = make_label(*_body, "TypeWord");
    _type->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _type->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _text = make_label(*_body, "FaceText");
    _text->set_autowrap(true);
    _text->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _text->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _hidden_word = make_label(*_body, "HiddenWord");
    _hidden_word->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _hidden_word->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _hidden_text = make_label(*_body, "HiddenText");
    _hidden_text->set_autowrap(true);
    _hidden_text->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    for (int i = 0; i < 2; ++i) {
        _value_numbers[static_cast<std::size_t>(i)] = make_label(*_body, "ValueNumber" + std::to_string(i + 1));
        _value_numbers[static_cast<std::size_t>(i)]->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    }
    // Runs last, so the markers lie over the face, the art and the words.
    build_markers();
}

LocationCardView::~LocationCardView() = default;

// Makes the markers and the tooltips once, all hidden. The index has one meaning throughout: 0
// cold, 1 key, 2 summoned, 3 studied. _markers, _marker_words, _tooltips and the conditions in
// refresh_markers share it, so a new marker has to be added to all of them. The key ribbon has an
// icon but no words.
void LocationCardView::build_markers() {
    int floor = location_text_floor();
    std::shared_ptr<engine::Font> bold = role_font("body", 700);
    Color ink = kit::colour("ink-900");
    // A row of an icon and the words, in the marker's colour.
    auto content = [&](engine::Control& holder, std::string_view icon, std::string_view words, Color colour,
                       const std::shared_ptr<engine::Font>& font, int size) {
        auto* row = holder.make_child<engine::HBoxContainer>("Row");
        row->set_mouse_filter(engine::PointerFilter::IGNORE);
        row->set_separation(static_cast<int>(kit::spacing("space-1")));
        if (!icon.empty()) {
            engine::TextureRect* glyph = add_icon(*row, icon, "Icon");
            glyph->set_custom_minimum_size({MARK_ICON, MARK_ICON});
            glyph->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
            // An ink row keeps its glyph without a material; another colour, such as the stamp's
            // rust, gets a tint so that icon and words match.
            if (colour != ink) {
                glyph->set_material(UiIcons::tint_material(colour));
            }
        }
        auto* label = make_label(*row, "Words");
        label->set_text(std::string(words));
        label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
        style_location_label(*label, font, size, colour);
        return label;
    };
    auto slip = [&](std::string name, Color paper) {
        auto* panel = _body->make_child<engine::PanelContainer>(std::move(name));
        panel->add_theme_stylebox_override("panel", slip_box(paper));
        return panel;
    };

    auto* cold = slip("ColdSlip", kit::colour("paper-200"));
    _marker_words[0] = content(*cold, "mark_cold", LocationCardText::COLD_MARK, ink, bold, floor);
    _markers[0] = cold;

    auto* key = _body->make_child<engine::Control>("KeyRibbon");
    Rect2 key_rect = kit::rect("location_card/markers/key");
    // The ribbon's size is fixed here from its token; refresh sets its position alone.
    key->set_size(key_rect.size);
    auto* ribbon = key->make_child<DrawnControl>("Ribbon", [](engine::Canvas& c, Vec2 s) {
        // Five points make a ribbon with a notched foot: the middle one stops at 82% of the
        // height. On a ribbon 50 high the notch is at 41, 9 above the two tips.
        c.draw_colored_polygon({{0, 0}, {s.x, 0}, {s.x, s.y}, {s.x / 2, 0.82f * s.y}, {0, s.y}},
                               kit::colour("ink-900"));
    });
    ribbon->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    engine::TextureRect* key_icon = add_icon(*key, "mark_key", "KeyIcon");
    key_icon->set_material(UiIcons::tint_material(kit::colour("paper-100")));
    // Centred across the ribbon and 14 below its top.
    place(*key_icon, Rect2({(key_rect.size.x - KEY_ICON) / 2, 14.0f}, {KEY_ICON, KEY_ICON}));
    _markers[1] = key;

    auto* stamp = _body->add(std::make_unique<StampPanel>());
    _marker_words[2] = content(*stamp, "mark_summoned", LocationCardText::SUMMONED_MARK, kit::colour("rust-700"),
                               kit::style("title").font, STAMP_WORD_SIZE);
    _markers[2] = stamp;

    auto* studied = slip("StudiedNote", kit::semantic("surface.card"));
    _marker_words[3] = content(*studied, "mark_studied", LocationCardText::STUDIED_MARK, ink, bold, floor);
    // Sets a least width alone; the height of 0 lets the words and padding decide.
    studied->set_custom_minimum_size({kit::measure("location_card/markers/studied_width"), 0.0f});
    _markers[3] = studied;

    // The clip is not one of _markers: it has no tooltip and is shown together with the studied
    // note.
    _clip = _body->make_child<DrawnControl>("PaperClip", [](engine::Canvas& c, Vec2) {
        c.draw_polyline(clip_wire(), kit::colour("ink-500"), CLIP_WIDTH, true);
    });
    place(*_clip, kit::rect("location_card/markers/clip"));

    _target_slip = slip("TargetSlip", kit::colour("paper-100"));
    // Lets a press on the slip go to the card below it, since tapping the card is what picks the
    // target.
    _target_slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    content(*_target_slip, "", LocationCardText::TARGET_MARK, ink, bold, floor);
    _target_slip->hide();

    // In marker order for the indexes 0 to 2. Index 3 has no fixed line, which is why the loop
    // below compares with the size of this list.
    const std::array<std::string_view, 3> lines{LocationCardText::COLD_LINE, LocationCardText::KEY_LINE,
                                                LocationCardText::SUMMONED_LINE};
    for (std::size_t i = 0; i < _markers.size(); ++i) {
        engine::Control* marker = _markers[i];
        // Unlike the labels, a marker has to take part in pointer handling, because its tooltip is
        // opened from it.
        marker->set_mouse_filter(engine::PointerFilter::PASS);
        marker->hide();
        Tooltip::Builder builder;
        if (i < lines.size()) {
            // The text is copied into the builder, which runs when the tooltip opens, long after
            // this loop's variables are gone.
            std::string text(lines[i]);
            builder = [text] { return std::unique_ptr<engine::Control>(Tooltip::words(text)); };
        } else {
            // Reads horror_study when the tooltip opens, so the record may be set or changed after
            // the card is built.
            builder = [this] {
                return std::unique_ptr<engine::Control>(Tooltip::words(LocationCardText::studied_line(horror_study)));
            };
        }
        _tooltips[i] = Tooltip::attach(*marker, std::move(builder));
        _tooltips[i]->opened.connect(*this, [this] { marker_opened(); });
    }
    _clip->hide();
}

// Ends the press in progress, so the touch that opened a marker's tooltip does not also count as a
// tap or a long press, and closes the card's details. It is the other half of the check in the
// hover handler.
void LocationCardView::marker_opened() {
    _detector->cancel();
    details_dismissed.emit(this);
}

// The nodes behind these accessors are made in the constructor, so the references are valid for as
// long as the view lives.
engine::Control& LocationCardView::body() const { return *_body; }
engine::Control& LocationCardView::target_slip() const { return *_target_slip; }
engine::Control& LocationCardView::paper_clip() const { return *_clip; }
engine::Control& LocationCardView::fade() const { return *_fade; }
engine::Control& LocationCardView::accent_edge() const { return *_accent; }

// The unscaled size. Layout and painting use it, not size(), which includes the card scale.
Vec2 LocationCardView::card_size() { return kit::pair("location_card/size"); }

// The lift plus the bracket's offset and width, cut to a whole number: 12, 6 and 2 give 20. It is
// static and does not depend on whether a card is selected.
int LocationCardView::lift_room() {
    return static_cast<int>(kit::measure("selected_lift/location_card") + kit::measure("player_card/bracket/offset") +
                            kit::measure("player_card/bracket/width"));
}

// In unscaled units. refresh and has_point both multiply it by the card scale, so the picture and
// the touch area rise together.
int LocationCardView::lift() const {
    return _selected ? static_cast<int>(kit::measure("selected_lift/location_card")) : 0;
}

// Takes a share in the record and works out the words that need the card database, which is not
// kept. Later refreshes reuse these, so a change in the record's numbers shows after another
// setup.
void LocationCardView::setup(std::shared_ptr<const LocationCardData> card, int index_in_row,
                             const CardDatabase& cards, const std::string& marked_line) {
    _card = std::move(card);
    index = index_in_row;
    _marked_line = marked_line;
    _summary = _card ? LocationCardText::summary(*_card, cards) : std::string();
    _rows = _card ? LocationCardText::value_rows(*_card) : std::vector<std::pair<std::string, int>>{};
    refresh();
}

// Shows the slip and the fade over the art; a hidden card gets the slip alone, as it has no art.
void LocationCardView::set_going_cold(bool on) {
    _going_cold = on;
    refresh();
}

// Needs a full refresh and not just a marker change, because the ribbon also shortens the room for
// the title.
void LocationCardView::set_key_card(bool on) {
    _key_card = on;
    refresh();
}

// The flag is kept for any card, but the note and the clip appear just on one shown as a horror.
void LocationCardView::set_studied(bool on) {
    _studied = on;
    refresh();
}

// Adds the slip at the foot and the dashed outline that draw_under paints around the card.
void LocationCardView::set_targetable(bool on) {
    _targetable = on;
    refresh();
}

// Lifts the card, deepens its shadow and adds the brackets, so both layout and painting change.
void LocationCardView::set_selected(bool on) {
    _selected = on;
    refresh();
}

// Brackets are painted by draw_under and move nothing, so one repaint of _body is enough, and an
// unchanged value costs nothing.
void LocationCardView::set_bracketed(bool on) {
    if (_bracketed == on) {
        return;
    }
    _bracketed = on;
    _body->redraw();
}

// The control itself takes the scaled size, for the row and for touches, while _body keeps its
// unscaled size and gets a scale. A card of 160 by 220 at 0.5 takes 80 by 110 in the row, yet its
// layout numbers stay the same. The refresh is needed because the lift offset depends on the
// scale.
void LocationCardView::set_card_scale(float scale) {
    _card_scale = scale;
    Vec2 size = card_size() * scale;
    set_custom_minimum_size(size);
    set_size(size);
    _body->set_scale({scale, scale});
    refresh();
}

// Without a card this answers CLUE, so the rect helpers that ask for a type still have one.
int LocationCardView::shown() const {
    return _card ? static_cast<int>(LocationCardText::shown_type(*_card)) : static_cast<int>(Type::CLUE);
}

// The fixed look for each shown type. HIDDEN has no window dash and no icon name, because its art
// and badge are not shown; refresh skips the badge texture for it.
LocationCardView::Look LocationCardView::look_of(int shown_type) {
    switch (static_cast<Type>(shown_type)) {
        case Type::ITEM:
            return {Edge::NONE, Frame::TAG, Pattern::NONE, CardArt::DASH, "loc_item"};
        case Type::WHISPER:
            return {Edge::DOTTED, Frame::SINGLE, Pattern::NONE, WINDOW_DOT, "loc_whisper"};
        case Type::HORROR:
            return {Edge::HEAVY, Frame::NONE, Pattern::HATCH, CardArt::DASH, "loc_horror"};
        case Type::HIDDEN:
            return {Edge::HAIRLINE, Frame::DASHED, Pattern::NONE, {}, ""};
        default:
            return {Edge::HAIRLINE, Frame::DOUBLE, Pattern::GRID, CardArt::DASH, "loc_clue"};
    }
}

// Items and horrors move the badge to a top of their own; its x and size stay the same. The title
// and the value box start from this top, so the whole header moves with it.
Rect2 LocationCardView::badge_rect() const {
    Rect2 badge = location_rect("badge");
    auto type = static_cast<Type>(shown());
    if (type == Type::ITEM) {
        badge.position.y = location_number("item_top");
    } else if (type == Type::HORROR) {
        badge.position.y = location_number("horror_top");
    }
    return badge;
}

// An item's window starts just under its badge and keeps its bottom, so it gets shorter and does
// not slide down. With the window from 40 to 100, a badge ending at 44 and a space of 4, it runs
// from 48 to 100, a height of 52.
Rect2 LocationCardView::art_rect() const {
    Rect2 art = location_rect("art");
    if (static_cast<Type>(shown()) == Type::ITEM) {
        Rect2 badge = badge_rect();
        float top = badge.position.y + badge.size.y + kit::spacing("space-1");
        float bottom = art.end().y;
        art.position.y = top;
        art.size.y = bottom - top;
    }
    return art;
}

// Lays out the whole card from the stored state, and can be called as often as needed. The order
// matters: layout_values sets _value_box, which limits the title; fit_text sets the line count and
// pitch, which refresh_markers needs for the target slip; the redraws come last, when the members
// the painters read are up to date.
void LocationCardView::refresh() {
    if (!_card) {
        return;
    }
    auto type = static_cast<Type>(shown());
    Look look = look_of(shown());
    bool hidden = type == Type::HIDDEN;
    bool horror = type == Type::HORROR;
    Color ink = kit::colour("ink-900");
    Color bone = kit::colour("paper-100");
    Vec2 size = card_size();
    int floor = location_text_floor();

    // A negative y moves up. The position is measured in the control's space, which is scaled, so
    // the unscaled lift has to be multiplied.
    _body->set_position({0.0f, -static_cast<float>(lift()) * _card_scale});

    // A non-empty marked line is what switches the accent on; body_shape, draw_accent and
    // draw_face make the same test.
    bool accent = !_marked_line.empty();
    _accent->set_visible(accent);
    // An accent material already in place is left alone, so repeated refreshes do not replace it.
    if (accent && !AccentMaterial::is_accent(_accent->material())) {
        AccentMaterial::apply(*_accent);
    } else if (!accent) {
        _accent->set_material(nullptr);
    }

    Rect2 art = art_rect();
    place(*_art, art);
    _art->set_visible(!hidden);
    _art->set_art_id(_card->art_id);
    _art->set_title(_card->name);
    _art->set_shape(LocationCardText::shape(*_card));
    _art->grid_step = static_cast<int>(location_number("art_grid"));
    _art->window_fill = bone;
    _art->window_rule = kit::colour("sepia-500");
    _art->window_dash = look.window_dash;
    Color grid = kit::colour("sepia-700");
    // A look without a grid gets the same colour at alpha 0, which hides the lines. The factor
    // multiplies the colour's own alpha, so a half-clear token stays in proportion.
    _art->window_grid = look.pattern == Pattern::GRID ? grid.with_alpha(grid.a * GRID_ALPHA) : grid.with_alpha(0.0f);
    _art->set_overlay(look.pattern == Pattern::HATCH ? CardArt::Overlay::HATCH : CardArt::Overlay::NONE);
    _art->overlay_colour = ink.with_alpha(ink.a * HATCH_ALPHA);

    // Follows the art window exactly. A hidden card shows no art, so there is nothing to fade.
    place(*_fade, art);
    _fade->set_visible(_going_cold && !hidden);

    Rect2 badge = badge_rect();
    _badge_icon->set_visible(!hidden);
    if (!hidden) {
        _badge_icon->set_texture(UiIcons::texture(look.badge_icon));
        // The glyph has to stand out from the disc that draw_badge_layer paints: dark on the
        // horror's pale disc, pale on the dark disc of the others.
        _badge_icon->set_material(UiIcons::tint_material(horror ? ink : kit::semantic("surface.card")));
        place(*_badge_icon, Rect2(badge.center() - Vec2{BADGE_ICON, BADGE_ICON} / 2, {BADGE_ICON, BADGE_ICON}));
    }

    // A horror's header lies on an ink ground, so its title and values are pale.
    Color fg = horror ? bone : ink;
    // Has to run before the title is placed, because the title ends where _value_box begins.
    layout_values(badge.position.y, fg);

    _title->set_visible(!hidden);
    _title->set_text(_card->name);
    style_location_label(*_title, kit::style("title").font, TITLE_SIZE, fg);
    Rect2 key = kit::rect("location_card/markers/key");
    float left = location_number("title_left");
    // Leaves the badge's own margin plus 2 at the far side: on a card 160 wide with the badge at
    // 8, the title may run to 150.
    float full_right = size.x - badge.position.x - 2.0f;
    float ribbon_left = key.position.x - VALUE_GAP;
    float key_right = _key_card ? std::min(full_right, ribbon_left) : full_right;
    // The title stops at whichever comes first: the card's margin, the key ribbon or the value
    // box. A box of width 0 means there is none.
    float right = _value_box.size.x > 0.0f ? std::min(key_right, _value_box.position.x - VALUE_GAP) : key_right;
    Rect2 title = {{left, badge.position.y}, {right - left, badge.size.y}};
    int lines = hidden ? 0 : fit_title(title);
    if (lines > 2) {
        // A long name takes a third line, its lines spread about the badge's middle, between the card's top
        // and the art window; the value box and the key ribbon keep their places in the header, off the art.
        title.size.y = static_cast<float>(TITLE_MAX_LINES * (location_text_floor() + 2));
        (void)fit_title(title);
        // Read after the second fit, so it is the height of the label as now placed.
        float height = _title->size().y;
        // The card's top wins over the art window. With a badge middle of 30, a height of 42 and
        // art from 50, the choices are 9 and 8, so the title starts at 8; with art from 40 it
        // would be -2 and is held at 0.
        float top = std::max(0.0f, std::min(badge.center().y - height / 2.0f, art.position.y - height));
        _title->set_position({title.position.x, top});
    }
    _markers[1]->set_position(key.position);

    _type->set_visible(!hidden);
    _type->set_text(LocationCardText::type_name(*_card));
    style_location_label(*_type, kit::style("title").font, floor, ink);
    place(*_type, location_rect("type_line"));

    _text->set_visible(!hidden);
    // Both texts share one label, so fit_text counts their lines together and can tighten them as
    // a block.
    _text->set_text(_summary + (_marked_line.empty() ? "" : "\n" + _marked_line));
    style_location_label(*_text, role_font("body", ThemeTokens::REGULAR_WEIGHT, type == Type::WHISPER), floor, ink);
    // Must follow the text and style calls above, since it measures the label's current words and
    // font.
    if (!hidden) {
        fit_text();
    }

    _seal_icon->set_visible(hidden);
    _hidden_word->set_visible(hidden);
    _hidden_text->set_visible(hidden);
    if (hidden) {
        layout_hidden();
    }

    // Comes after fit_text, because the target slip is placed from the line count and pitch stored
    // there.
    refresh_markers();
    _body->redraw();
    // Each layer has a painter of its own that reads this view's members, so each has to be told
    // that they changed.
    for (DrawnControl* drawn : {_accent, _face, _fade, _badge_layer}) {
        drawn->redraw();
    }
    _art->redraw();
}

// Fills up to two icon and number rows and sets _value_box, which the title layout and
// draw_badge_layer read later. The box sits at the right of the header, is as tall as the badge
// and grows to the left with its content.
void LocationCardView::layout_values(float top, Color colour) {
    Rect2 badge = badge_rect();
    std::size_t count = std::min<std::size_t>(_rows.size(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        _value_icons[i]->set_visible(i < count);
        _value_numbers[i]->set_visible(i < count);
    }
    if (count == 0) {
        // The empty box has width 0, the sign for no box that refresh and draw_badge_layer test.
        // Without this reset, a view given a new card would keep the old one's box.
        _value_box = Rect2();
        return;
    }
    // One row gets the large number and icon; two rows share the same height, so both use the
    // small sizes.
    int number_size = count == 1 ? VALUE_SIZE : location_text_floor();
    float icon = count == 1 ? VALUE_ICON : VALUE_ICON_SMALL;
    std::shared_ptr<engine::Font> font = location_sized(role_font("body", 700), number_size);
    float widest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // Both rows use the widest number, so 5 and 12 start at the same x and the box fits the
        // wider one.
        widest = std::max(widest, font ? font->string_width(std::to_string(_rows[i].second)) : 0.0f);
    }
    widest = std::ceil(widest);
    // VALUE_PADDING.x is the left padding and .y the right one, not a vertical one. With 4 and 6,
    // an icon of 16, a gap of 3 and a number 17 wide, the box is 46 wide.
    float width = VALUE_PADDING.x + icon + VALUE_GAP + widest + VALUE_PADDING.y;
    float right = card_size().x - location_number("value_right");
    _value_box = Rect2({right - width, top}, {width, badge.size.y});
    float row_height = badge.size.y / static_cast<float>(count);
    for (std::size_t i = 0; i < count; ++i) {
        float row_top = top + row_height * static_cast<float>(i);
        engine::TextureRect& glyph = *_value_icons[i];
        glyph.set_texture(UiIcons::texture(_rows[i].first));
        glyph.set_material(UiIcons::tint_material(colour));
        // The icon is centred in its row: 12 high in a row of 18, it starts 3 below the row's top.
        Vec2 at{_value_box.position.x + VALUE_PADDING.x, row_top + (row_height - icon) / 2};
        place(glyph, Rect2(at, {icon, icon}));
        engine::Label& number = *_value_numbers[i];
        number.set_text(std::to_string(_rows[i].second));
        style_location_label(number, role_font("body", 700), number_size, colour);
        number.add_theme_constant_override("line_spacing", 0);
        // One unit wider than the measured number, taken from the right padding, so the label is
        // not cut to the exact measure.
        place(number, Rect2({at.x + icon + VALUE_GAP, row_top}, {widest + 1.0f, row_height}));
    }
}

// Tries the name at the full title size. If it wraps, the size drops to the text floor and the
// lines are counted again, which can bring the name back to one line. The returned count is the
// real one and can be above TITLE_MAX_LINES; refresh uses it to decide on a taller rect and a
// second call.
int LocationCardView::fit_title(const Rect2& rect) {
    std::shared_ptr<engine::Font> font = kit::style("title").font;
    int size = TITLE_SIZE;
    int lines = PlayerCardView::_lines(_card->name, font, size, rect.size.x);
    if (lines > 1) {
        size = location_text_floor();
        lines = PlayerCardView::_lines(_card->name, font, size, rect.size.x);
    }
    // Shares the height among the lines, counting no more than the label can show. The step below
    // caps the pitch at the size plus 4: two lines in a height of 36 would get 18 each, but at
    // size 12 they get 16.
    float pitch = lines <= 1 ? rect.size.y : rect.size.y / static_cast<float>(std::min(lines, TITLE_MAX_LINES));
    pitch = std::min(pitch, static_cast<float>(size) + 4.0f);
    _title_lines = lines;
    _title_size = size;
    _title->add_theme_font_override("font", location_sized(font, size));
    _title->add_theme_font_size_override("font_size", size);
    // The spacing is added to the font's own height, so it is the pitch less that height and can
    // be negative: a pitch of 16 with a font 18 high gives -2.
    _title->add_theme_constant_override("line_spacing",
                                        static_cast<int>(std::round(pitch - location_font_height(font, size))));
    place(*_title, rect);
    return lines;
}

// Tightens the lines of the face text when they do not fit, and keeps the count and pitch for
// refresh_markers.
void LocationCardView::fit_text() {
    Rect2 rect = location_rect("text");
    int floor = location_text_floor();
    std::shared_ptr<engine::Font> font = _text->theme_font();
    int lines = PlayerCardView::_lines(_text->text(), font, floor, rect.size.x);
    float pitch = location_number("text_line");
    // The first test also keeps the division below from a count of 0. In a rect 60 high, five
    // lines at a pitch of 14 need 70, so the pitch drops to 12; it does not go below the text
    // floor, so that lines do not run into each other.
    if (lines > 0 && static_cast<float>(lines) * pitch > rect.size.y) {
        pitch = std::max(static_cast<float>(floor), std::floor(rect.size.y / static_cast<float>(lines)));
    }
    _text_lines = lines;
    _text_pitch = pitch;
    _text->add_theme_constant_override("line_spacing",
                                       static_cast<int>(pitch - std::round(location_font_height(font, floor))));
    place(*_text, rect);
}

// Stacks the seal, the type word and the summary down the middle of a hidden card, each a gap
// below the one before. The widths are measured and not fixed, because draw_face paints plain
// paper over the hatching behind exactly these two labels.
void LocationCardView::layout_hidden() {
    Vec2 size = card_size();
    Rect2 seal = location_rect("hidden_seal");
    place(*_seal_icon, Rect2(seal.center() - Vec2{SEAL_ICON, SEAL_ICON} / 2, {SEAL_ICON, SEAL_ICON}));
    // Drawn in ink: the packaged icon is a white shape meant for tinting.
    _seal_icon->set_material(UiIcons::tint_material(kit::colour("ink-900")));
    float margin = kit::spacing("space-2");
    float gap = kit::spacing("space-3") - 2.0f;
    Color ink = kit::colour("ink-900");

    std::string word = LocationCardText::type_name(*_card);
    _hidden_word->set_text(word);
    style_location_label(*_hidden_word, kit::style("title").font, HIDDEN_WORD_SIZE, ink);
    std::shared_ptr<engine::Font> display = location_sized(role_font("display"), HIDDEN_WORD_SIZE);
    // Rounded up, so that a fraction of a unit does not cut off the last letter.
    Vec2 word_size = display ? Vec2{std::ceil(display->string_width(word)), std::ceil(display->height())} : Vec2{};
    float word_width = word_size.x + 2 * margin;
    Rect2 word_rect({(size.x - word_width) / 2, seal.end().y + gap}, {word_width, word_size.y});
    place(*_hidden_word, word_rect);

    int floor = location_text_floor();
    std::shared_ptr<engine::Font> body = role_font("body");
    _hidden_text->set_text(_summary);
    style_location_label(*_hidden_text, body, floor, ink);
    float width = size.x - 2 * location_rect("text").position.x;
    // Counted at a width 16 less than the label's, so text that nearly fills a line already gets
    // room for two.
    int lines = PlayerCardView::_lines(_summary, body, floor, width - 16.0f);
    std::shared_ptr<engine::Font> at = location_sized(body, floor);
    // A single line shrinks the label to its words plus a margin on both sides, so the paper patch
    // behind it is no wider than needed.
    if (lines == 1 && at) {
        width = std::ceil(at->string_width(_summary)) + 2 * margin;
    }
    float height = static_cast<float>(lines) * (at ? at->height() : 0.0f);
    place(*_hidden_text, Rect2({(size.x - width) / 2, word_rect.end().y + gap}, {width, height}));
}

// Shows the markers whose conditions hold and puts them in place. The array follows the marker
// indexes set in build_markers.
void LocationCardView::refresh_markers() {
    auto type = static_cast<Type>(shown());
    const auto* horror = dynamic_cast<const LocationHorrorData*>(_card.get());
    // Summoned is read from a real horror record, so an illusion posing as a horror has no stamp.
    // Studied goes by the shown type instead, so such an illusion can carry the note.
    bool conditions[4] = {_going_cold, _key_card, horror != nullptr && horror->summoned,
                          _studied && type == Type::HORROR};
    for (std::size_t i = 0; i < _markers.size(); ++i) {
        _markers[i]->set_visible(conditions[i]);
    }
    _clip->set_visible(conditions[3]);
    // Sizes the marker to its content before setting the pivot, since the pivot is half of that
    // size. The marker then turns about its own middle and not about its corner.
    auto turned = [](engine::Control& control, Vec2 at, float degrees) {
        control.set_size(control.combined_minimum_size());
        control.set_position(at);
        control.set_pivot(control.size() / 2);
        control.set_rotation(degrees * LOCATION_CARD_DEGREES);
    };
    engine::Control& cold = *_markers[0];
    std::array<float, 3> at = marker_place("cold");
    // The cold slip's x is its right edge, so its width is taken off: 150 with a slip 60 wide
    // starts at 90. The other markers give their left edge.
    turned(cold, {at[0] - cold.combined_minimum_size().x, at[1]}, at[2]);
    at = marker_place("summoned");
    turned(*_markers[2], {at[0], at[1]}, at[2]);
    at = marker_place("studied");
    turned(*_markers[3], {at[0], at[1]}, at[2]);

    _target_slip->set_visible(_targetable);
    Vec2 slip = _target_slip->combined_minimum_size();
    _target_slip->set_size(slip);
    // At the card's foot, lowered over its bottom edge as far as it takes to leave the last line of the
    // card's words showing.
    float y = card_size().y - location_number("frame_inset") - 1.0f - slip.y;
    // A hidden card does not show the face text, so a count left from an earlier layout must not
    // push the slip down.
    if (_text->is_visible() && _text_lines > 0) {
        float text_foot = location_rect("text").position.y + static_cast<float>(_text_lines) * _text_pitch;
        // The larger y is the lower place. With the slip at 180 and three lines at a pitch of 14
        // from 150, the words end at 192, so the slip goes to 193.
        y = std::max(y, std::ceil(text_foot) + 1.0f);
    }
    _target_slip->set_position({(card_size().x - slip.x) / 2, y});
}

// Traces one bent wire in the clip's own coordinates: up the left side, over the top, down the
// right side, round the small lower bend and up the inner side. The points are in drawing order,
// since they are joined as a single line.
std::vector<Vec2> LocationCardView::clip_wire() {
    std::vector<Vec2> points{{7, 50}, {7, 10}};
    std::vector<Vec2> top = PlayerCardView::_arc({12, 10}, 5, 180.0f, 360.0f, 8);
    // The arc's first point is left out because it is already in the list: 180 degrees on a radius
    // of 5 around 12, 10 is 7, 10. The lower arc likewise starts at 17, 44.
    points.insert(points.end(), top.begin() + 1, top.end());
    points.push_back({17, 44});
    std::vector<Vec2> bottom = PlayerCardView::_arc({14, 44}, 3, 0.0f, 180.0f, 6);
    points.insert(points.end(), bottom.begin() + 1, bottom.end());
    points.push_back({11, 14});
    return points;
}

// The card's outer shape, unscaled. draw_under casts the shadows from it, draw_accent fills it,
// and body_shape uses it for a card without an accent.
std::vector<Vec2> LocationCardView::outline() const {
    Vec2 size = card_size();
    auto type = static_cast<Type>(shown());
    if (type == Type::ITEM) {
        float c = location_number("item_corner");
        // Both top corners are cut by c: on a card 160 wide with a cut of 14, the top edge runs
        // from 14 to 146 and the sides start at 14.
        return {{c, 0}, {size.x - c, 0}, {size.x, c}, {size.x, size.y}, {0, size.y}, {0, c}};
    }
    if (type == Type::HORROR) {
        Vec2 tooth = kit::pair("location_card/sawtooth");
        std::vector<Vec2> points;
        bool low = true;
        // The height alternates at each step, low first: a tooth of 10 by 6 gives 0, 6, then 10,
        // 0, then 20, 6. The test on tooth.x keeps a step of zero or less from looping without
        // end; the top is then a plain edge.
        for (float x = 0.0f; tooth.x > 0.0f && x <= size.x; x += tooth.x) {
            points.push_back({x, low ? tooth.y : 0.0f});
            low = !low;
        }
        points.push_back({size.x, size.y});
        points.push_back({0.0f, size.y});
        return points;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
    return PlayerCardView::_rounded(Rect2({}, size), radius);
}

// With an accent, the face is a rounded rect smaller than the card by accent_edge, whatever its
// type, so the outline painted by draw_accent shows around it as a rim. A horror's teeth or an
// item's cut corners are then seen in the rim.
std::vector<Vec2> LocationCardView::body_shape() const {
    if (_marked_line.empty()) {
        return outline();
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
    return PlayerCardView::_rounded(Rect2({}, card_size()).grown(-location_number("accent_edge")), radius / 2);
}

// No value means the card cannot be dragged. The payload carries the place in the row, not the
// card, so it holds just as long as the row keeps its order.
std::optional<Json> LocationCardView::drag_payload() const {
    if (!draggable) {
        return std::nullopt;
    }
    return Json{{"row_index", index}};
}

std::optional<std::any> LocationCardView::drag_data(Vec2 /*local_point*/) {
    std::optional<Json> payload = drag_payload();
    if (!payload || !_card) {
        return std::nullopt;
    }
    // The press has become a drag, so the detector must not also report it as a tap or a long
    // press.
    _detector->cancel();
    auto preview = std::make_unique<CardArt>();
    preview->set_window_shape(CardArt::WindowShape::NONE);
    preview->set_custom_minimum_size({PREVIEW_SIZE, PREVIEW_SIZE});
    preview->set_size({PREVIEW_SIZE, PREVIEW_SIZE});
    preview->set_art_id(_card->art_id);
    preview->set_title(_card->name);
    preview->set_shape(LocationCardText::shape(*_card));
    preview->set_modulate(preview->modulate().with_alpha(PREVIEW_ALPHA));
    preview->set_mouse_filter(engine::PointerFilter::IGNORE);
    // Moved back by half its size, so that its middle lies under the pointer.
    preview->set_position(-Vec2{PREVIEW_SIZE, PREVIEW_SIZE} / 2);
    set_drag_preview(std::move(preview));
    // The any holds a Json object, so the receiver has to cast it to exactly that type.
    return std::any(*payload);
}

// Moves the touch area up with the lifted picture. A lift of 12 at a scale of 0.5 raises it by 6,
// so the lowest 6 units of the control no longer count. size() is already scaled, so just the lift
// is multiplied.
bool LocationCardView::has_point(Vec2 local_point) const {
    float raised = static_cast<float>(lift()) * _card_scale;
    return Rect2({0.0f, -raised}, size()).has_point(local_point);
}

// The control paints nothing itself; the painting is done by _body and its children, so that scale
// and lift apply to all of it.
void LocationCardView::draw(engine::Canvas& /*canvas*/) {}

// Paints what lies behind or outside the card: shadows, an item's string, the target outline and
// the brackets. It belongs to _body, so the layers above cover whatever falls within the card.
void LocationCardView::draw_under(engine::Canvas& canvas) const {
    if (!_card) {
        return;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    std::vector<Vec2> shape = outline();
    if (tokens) {
        for (const Shadow& shadow : tokens->elevation(_selected ? "e-2" : "e-1")) {
            PlayerCardView::_draw_shadow(canvas, shape, shadow);
        }
    }
    Vec2 size = card_size();
    Color bone = kit::colour("paper-100");
    if (static_cast<Type>(shown()) == Type::ITEM) {
        // Foot x and y, length, and lean in degrees clockwise from straight up.
        Rect2 string = location_rect("item_string");
        Vec2 foot = string.position;
        float length = string.size.x;
        float lean = string.size.y * LOCATION_CARD_DEGREES;
        // The direction is the sine and the negative cosine, as y grows downward: a lean of 0
        // points straight up and 90 points right. The rect here is four plain numbers, with the
        // length in size.x and the lean in size.y.
        canvas.draw_line(foot, foot + Vec2{std::sin(lean), -std::cos(lean)} * length, kit::colour("sepia-300"), 2.0f,
                         true);
    }
    float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
    if (_targetable) {
        DashPattern dash = tokens ? tokens->dash_pattern() : DashPattern{};
        // The corner radius grows by the same outset as the rect, so the dashes keep an even
        // distance round the corners.
        CardArt::draw_dashes(canvas,
                             PlayerCardView::_closed(PlayerCardView::_rounded(Rect2({}, size).grown(TARGET_OUTSET),
                                                                              radius + TARGET_OUTSET)),
                             bone, kit::rule("dashed"), {dash.dash, dash.gap});
    }
    if (_selected || _bracketed) {
        float offset = kit::measure("player_card/bracket/offset");
        float length = kit::measure("player_card/bracket/length");
        float width = kit::measure("player_card/bracket/width");
        Rect2 outer = Rect2({}, size).grown(offset);
        for (int corner = 0; corner < 4; ++corner) {
            // Corners go clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
            // bottom left.
            bool right = corner == 1 || corner == 2;
            bool bottom = corner >= 2;
            float x = right ? outer.end().x : outer.position.x;
            float y = bottom ? outer.end().y : outer.position.y;
            // On the right and at the bottom, the arm starts one length back, so it runs inward:
            // with the corner at 166 and a length of 14, it covers 152 to 166. The width is
            // handled the same way in the two bars below.
            float hx = right ? x - length : x;
            float vy = bottom ? y - length : y;
            canvas.draw_rect(Rect2({hx, bottom ? y - width : y}, {length, width}), bone);
            canvas.draw_rect(Rect2({right ? x - width : x, vy}, {width, length}), bone);
        }
    }
}

void LocationCardView::draw_accent(engine::Canvas& canvas) const {
    if (_card && !_marked_line.empty()) {
        // Fills the whole outline. The face layer then covers the middle, and what is left of the
        // fill is the rim.
        canvas.draw_colored_polygon(outline(), kit::colour("paper-100"));
    }
}

void LocationCardView::draw_fade(engine::Canvas& canvas, Vec2 size) const {
    Color card = kit::semantic("surface.card");
    Color top = card.with_alpha(card.a * FADE_ALPHAS.x);
    Color bottom = card.with_alpha(card.a * FADE_ALPHAS.y);
    // The colours go with the points in order, two at the top and two at the bottom, so the alpha
    // changes evenly from FADE_ALPHAS.x down to FADE_ALPHAS.y.
    canvas.draw_polygon({{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}}, {top, top, bottom, bottom});
}

// Paints the card's ground, then the edge and frame of its type, then the two rules beside the
// type word. The texts and icons are nodes of their own above this layer, but the word and the
// hidden labels are measured here, so refresh has to place them first.
void LocationCardView::draw_face(engine::Canvas& canvas) const {
    if (!_card) {
        return;
    }
    auto type = static_cast<Type>(shown());
    ThemeTokens* tokens = ThemeTokens::shared();
    Vec2 size = card_size();
    Rect2 card({}, size);
    Color ink = kit::colour("ink-900");
    Color bone = kit::colour("paper-100");
    float hairline = kit::rule("hairline");
    float inset = location_number("frame_inset");
    std::vector<Vec2> body = body_shape();
    bool accent = !_marked_line.empty();

    Color paper = kit::semantic("surface.card");
    std::string_view texture = PaperTexture::STOCK;
    if (type == Type::ITEM) {
        paper = kit::colour("paper-200");
        texture = PaperTexture::AGED;
    } else if (type == Type::WHISPER) {
        paper = mixed(paper, kit::colour("ash-300"), location_number("whisper_ash"));
    } else if (type == Type::HIDDEN) {
        paper = kit::colour("paper-200");
        texture = {};
    }
    // A horror starts as solid ink without a paper texture; its paper panel is laid on top further
    // down.
    PlayerCardView::_fill(canvas, body, type == Type::HORROR ? ink : paper, type == Type::HORROR ? "" : texture);

    switch (type) {
        case Type::CLUE: {
            // With an accent, the rim already marks the card's edge, so the hairline is left out.
            if (!accent) {
                canvas.draw_polyline(PlayerCardView::_closed(body), ink, hairline, true);
            }
            DoubleRuleWidths rule = tokens ? tokens->double_rule() : DoubleRuleWidths{};
            auto outer_w = static_cast<float>(rule.outer);
            auto inner_w = static_cast<float>(rule.inner);
            // A stroke is centred on its path, so half its width is added to put its outer side
            // exactly at the inset.
            canvas.draw_polyline(PlayerCardView::_closed(PlayerCardView::_rounded(card.grown(-(inset + outer_w / 2)), 3)),
                                 ink, outer_w, true);
            // With an inset of 6, an outer rule of 2, a gap of 2 and an inner rule of 1, the outer
            // rule is centred at 7 and covers 6 to 8, and the inner one is centred at 10.5 and
            // covers 10 to 11.
            float inner = inset + outer_w + static_cast<float>(rule.gap) + inner_w / 2;
            canvas.draw_polyline(PlayerCardView::_closed(PlayerCardView::_rounded(card.grown(-inner), 2)), ink, inner_w,
                                 true);
            break;
        }
        case Type::WHISPER: {
            float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
            // Half of the stroke's 3, so the dots reach the card's edge but do not go over it.
            CardArt::draw_dashes(canvas, PlayerCardView::_closed(PlayerCardView::_rounded(card.grown(-1.5f), radius)),
                                 ink, 3.0f, DOT);
            canvas.draw_polyline(PlayerCardView::_closed(PlayerCardView::_rounded(card.grown(-(inset + 0.5f)), 3)), ink,
                                 hairline, true);
            break;
        }
        case Type::HORROR: {
            std::vector<Vec2> rim;
            Vec2 centre = card.center();
            for (Vec2 p : body) {
                Vec2 away = p - centre;
                float length = std::sqrt(away.x * away.x + away.y * away.y);
                // Pushes the point outward by half a hairline, so the pale rim lies just outside
                // the ink. A point at the very centre has no direction and stays, which avoids
                // dividing by zero.
                rim.push_back(length > 0.0f ? p + away / length * (hairline / 2) : p);
            }
            canvas.draw_polyline(PlayerCardView::_closed(rim), bone, hairline, true);
            float heavy = kit::rule("heavy");
            float header = location_number("horror_header");
            // Leaves the ink showing as a tall header and as a heavy border on the other three
            // sides. On a card of 160 by 220 with a border of 4 and a header of 46, the panel
            // starts at 4, 46 and measures 152 by 170.
            Rect2 panel({heavy, header}, {size.x - 2 * heavy, size.y - header - heavy});
            PlayerCardView::_fill(canvas, {panel.position, {panel.end().x, panel.position.y}, panel.end(),
                                           {panel.position.x, panel.end().y}},
                                  paper, PaperTexture::STOCK);
            break;
        }
        case Type::ITEM: {
            float c = location_number("item_corner");
            float d = inset + 1.0f;
            // Keeps the frame's slanted corners parallel to the cut ones at the same distance d.
            // Moving a 45 degree edge in by d shifts the point where it meets the side by d times
            // the square root of 2 less 1, about 0.41: with c 14 and d 7, the top edge starts near
            // 16.9.
            std::vector<Vec2> tag{{c + d * 0.41f, d},      {size.x - c - d * 0.41f, d}, {size.x - d, c + d * 0.41f},
                                  {size.x - d, size.y - d}, {d, size.y - d},             {d, c + d * 0.41f}};
            canvas.draw_polyline(PlayerCardView::_closed(tag), ink, hairline, true);
            Vec2 hole = kit::pair("location_card/item_hole");
            canvas.draw_polyline(circle(hole, 12.0f, HOLE_SEGMENTS), kit::colour("sepia-500"), 3.0f, true);
            // Filled with the screen's colour, so the hole looks punched through the card. The
            // order matters: the ring goes first, then the hole, then its thin edge on top.
            canvas.draw_colored_polygon(circle(hole, 8.0f, HOLE_SEGMENTS), kit::semantic("surface.screen"));
            canvas.draw_polyline(circle(hole, 8.0f, HOLE_SEGMENTS), ink, 1.5f, true);
            break;
        }
        case Type::HIDDEN: {
            for (const Hatching& hatching : RUBBING) {
                Color line = ink.with_alpha(ink.a * hatching.alpha);
                float reach = size.x + size.y;
                // Offsets are where the lines start, and the range reaches past both sides, so the
                // slanted lines cover the corners too. The spacing must be above zero, or the loop
                // would not end.
                for (float offset = -reach; offset <= reach; offset += hatching.spacing) {
                    // Rising lines run from lower left to upper right, falling ones from upper left down.
                    Vec2 from = hatching.rising ? Vec2{offset, size.y} : Vec2{offset, 0.0f};
                    // Both directions cross the full height while moving sideways by the same
                    // amount, which makes 45 degrees. On a card of 100 by 150, a rising line with
                    // offset -50 goes from -50, 150 to 100, 0.
                    Vec2 to = hatching.rising ? Vec2{offset + size.y, 0.0f} : Vec2{offset + size.y, size.y};
                    // Most of the range lies partly outside the card, so each line is cut to the
                    // body shape; one that misses it gives no piece.
                    if (auto piece = CardArt::clip_segment(from, to, body)) {
                        canvas.draw_line(piece->first, piece->second, line, 1.0f);
                    }
                }
            }
            canvas.draw_polyline(PlayerCardView::_closed(body), ink, hairline, true);
            DashPattern dash = tokens ? tokens->dash_pattern() : DashPattern{};
            float dashed = kit::rule("dashed");
            CardArt::draw_dashes(
                canvas,
                PlayerCardView::_closed(
                    PlayerCardView::_rounded(card.grown(-(location_number("hidden_inset") + dashed / 2)), 3)),
                kit::colour("ink-700"), dashed, {dash.dash, dash.gap});
            Rect2 seal = location_rect("hidden_seal");
            float radius = seal.size.x / 2;
            // The plain disc covers the hatching, so the seal icon above it stays readable.
            canvas.draw_colored_polygon(circle(seal.center(), radius, SEAL_SEGMENTS), kit::colour("paper-200"));
            canvas.draw_polyline(circle(seal.center(), radius - 1.0f, SEAL_SEGMENTS), ink, kit::rule("rule"), true);
            // The hidden labels' flat paper behind their words.
            for (const engine::Label* label : {_hidden_word, _hidden_text}) {
                // The rects come from layout_hidden, and the patches have to follow the hatching
                // to cover it.
                canvas.draw_rect(label->rect(), kit::colour("paper-200"));
            }
            // A hidden card shows its type as a large word in the middle, so the rules beside the
            // small type word are skipped.
            return;
        }
        default:
            break;
    }

    // The type rules beside the type word.
    Rect2 line = location_rect("type_line");
    std::shared_ptr<engine::Font> font = location_sized(kit::style("title").font, location_text_floor());
    float word = font ? font->string_width(LocationCardText::type_name(*_card)) : 0.0f;
    float gap = kit::spacing("space-2") - 2.0f;
    float mid = line.position.y + line.size.y / 2;
    // Both rules stop a gap short of the centred word. For a line from 20 to 140 with a word 40
    // wide and a gap of 6, they run from 20 to 54 and from 106 to 140.
    float word_left = line.center().x - word / 2 - gap;
    float word_right = line.center().x + word / 2 + gap;
    std::pair<Vec2, Vec2> rules[2] = {{{line.position.x, mid}, {word_left, mid}},
                                      {{word_right, mid}, {line.end().x, mid}}};
    for (const auto& [from, to] : rules) {
        if (type == Type::WHISPER) {
            CardArt::draw_dashes(canvas, {from, to}, ink, 1.0f, {1.0f, 2.0f});
        } else {
            canvas.draw_line(from, to, ink, type == Type::HORROR ? 3.0f : hairline);
        }
    }
}

// Paints the badge's disc and the value box above the art but below their icons and numbers.
// Hidden cards have neither.
void LocationCardView::draw_badge_layer(engine::Canvas& canvas) const {
    if (!_card || static_cast<Type>(shown()) == Type::HIDDEN) {
        return;
    }
    bool horror = static_cast<Type>(shown()) == Type::HORROR;
    Color ink = kit::colour("ink-900");
    Color bone = kit::colour("paper-100");
    // The reverse of the header's ground, so the disc stands out; refresh tints the glyph on it to
    // match.
    Color disc = horror ? bone : ink;
    Rect2 badge = badge_rect();
    float radius = badge.size.x / 2;
    canvas.draw_colored_polygon(circle(badge.center(), radius, HOLE_SEGMENTS), disc);
    canvas.draw_polyline(circle(badge.center(), radius - 1.0f, HOLE_SEGMENTS), disc, kit::rule("rule"), true);
    // A width above 0 is the sign from layout_values that there are values to frame.
    if (_value_box.size.x > 0.0f) {
        canvas.draw_rect(_value_box, horror ? ink : kit::semantic("surface.card"));
        // The stroke of 1.5 is centred 0.75 inside, so its outer side falls on the edge of the box
        // and adds nothing to its size.
        canvas.draw_rect(_value_box.grown(-0.75f), horror ? bone : ink, false, 1.5f);
    }
}

}  // namespace quennor
