/*
 * Draws the stations, their marks, the routes between them and the ruler that counts rows. A
 * station is split in two: a button holds kind, state, caption and input, while a separate mark
 * reads the button's look and draws rings and icon, so it can sit in a different layer. A mark
 * does not follow its button by itself; its restyle has to run after the button moves or changes.
 * Ring and route points come from the sheet's layout and are kept here for drawing. Sizes and
 * colours are looked up in the tokens when needed, so a restyle or redraw picks up their current
 * values.
 */
#include "scenes/expedition/map_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/texture.h"
#include "platform/format.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_icons.h"
#include "scenes/expedition/survey_tokens.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using Station = SurveyStates::Station;
using Route = SurveyStates::Route;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

float views_token(std::string_view path) { return static_cast<float>(survey_tokens::number(path)); }

// Gives null when there are no theme tokens or the role has no font, so callers test the result
// before drawing. The size is clamped to at least 1 and at most the font's limit.
std::shared_ptr<engine::Font> font_at(std::string_view role, int size) {
    ThemeTokens* tokens = ThemeTokens::shared();
    auto font = tokens ? tokens->font(role) : nullptr;
    return font ? font->with_size(std::clamp(size, 1, engine::Font::MAX_SIZE_PX)) : nullptr;
}

Color views_colour(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour(name) : ThemeTokens::MAGENTA;
}

// Scales the alpha the colour already has: 0.8 faded by 0.5 gives 0.4.
Color faded(Color colour, float alpha) { return {colour.r, colour.g, colour.b, colour.a * alpha}; }

// A kind missing from the table gives an empty view, which callers take as the sign to fall back
// on something else.
template <typename Table>
std::string_view words_for(const Table& table, std::string_view kind) {
    for (const auto& [name, words] : table) {
        if (name == kind) {
            return words;
        }
    }
    return {};
}

// Text drawn twice, a hair apart, reads as the face's bold.
void draw_text(engine::Canvas& canvas, const std::shared_ptr<engine::Font>& font, Vec2 at, const std::string& text,
               Color colour, bool bold) {
    canvas.draw_string(font, at, text, colour);
    if (bold) {
        canvas.draw_string(font, at + Vec2{MapNodeView::BOLD_EMBOLDEN, 0.0f}, text, colour);
    }
}

// Includes the shift of the second bold stroke, so centred text and the lines under or through it
// fit what draw_text puts down. Without a font the width is 0.
float text_width(const std::shared_ptr<engine::Font>& font, const std::string& text, bool bold) {
    return font ? font->string_width(text) + (bold ? MapNodeView::BOLD_EMBOLDEN : 0.0f) : 0.0f;
}

void draw_ring(engine::Canvas& canvas, Vec2 centre, float radius, Color colour, float width) {
    canvas.draw_arc(centre, radius, 0.0f, static_cast<float>(TAU), SurveyRuler::ARC_POINTS, colour, width, true);
}

}  // namespace

// ---- Station view ----

MapNodeView::MapNodeView(int index, std::string kind)
    : engine::Button("", format("Station%d", index)), _index(index), _kind(std::move(kind)) {
    // A new station is no keyboard stop until set_state finds it reachable.
    set_focus_mode(engine::FocusMode::NONE);
    _caption = caption_for(_kind);
    _icon = std::string(words_for(ICONS, _kind));
    // The label child has to exist, and the caption has to be set, before fit runs below: fit
    // measures the caption and places the child.
    _label = make_child<DrawnControl>("Label", [this](engine::Canvas& c, Vec2 size) { draw_label(c, size); });
    // The words are put together inside the callback, so they reflect state set after
    // construction.
    _tooltip = Tooltip::attach(*this, [this]() -> std::unique_ptr<engine::Control> { return Tooltip::words(tooltip_text()); });
    fit();
    restyle();
}

// Kinds outside the table are turned into a title: "rest_camp" becomes "Rest Camp". An underscore
// turns into a space and makes the next letter a capital.
std::string MapNodeView::caption_for(std::string_view kind) {
    if (std::string_view caption = words_for(CAPTIONS, kind); !caption.empty()) {
        return std::string(caption);
    }
    std::string caption(kind);
    bool start = true;
    for (char& c : caption) {
        if (c == '_') {
            c = ' ';
            start = true;
        } else if (start) {
            // toupper is undefined for negative values, which a plain char can hold, hence the
            // unsigned cast.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return caption;
}

std::string MapNodeView::kind_text(std::string_view kind) {
    std::string_view text = words_for(KIND_TEXTS, kind);
    return text.empty() ? caption_for(kind) : std::string(text);
}

// A name that is not a plain word becomes empty, and set_boss then keeps the icon chosen by kind.
std::string MapNodeView::boss_icon(std::string_view record_icon) {
    return UiIcons::is_plain_word(record_icon) ? std::string(record_icon) : std::string();
}

// A state without an entry gives an empty word, which leaves the accessible text as it was.
std::string_view MapNodeView::state_word(Station state) {
    for (const auto& [s, word] : STATE_WORDS) {
        if (s == state) {
            return word;
        }
    }
    return {};
}

// Empty arguments mean "unknown": without a place the caption falls back on the kind, without an
// icon the present one stays, and without a name the texts leave the boss's name out.
void MapNodeView::set_boss(const std::string& place, const std::string& boss_name, const std::string& icon_name) {
    _caption = place.empty() ? caption_for(_kind) : place;
    _boss_name = boss_name;
    if (!icon_name.empty()) {
        _icon = icon_name;
    }
    fit();
    restyle();
}

// Brings the button up to date but not its mark, which changes when sort_into_layers restyles it.
void MapNodeView::set_state(Station state) {
    _state = state;
    // Only a station that can be chosen now is a keyboard stop.
    set_focus_mode(state == Station::REACHABLE ? engine::FocusMode::ALL : engine::FocusMode::NONE);
    restyle();
}

void MapNodeView::set_on_path(bool on) { _on_path = on; }

float MapNodeView::radius() const { return views_token(is_boss() ? "station/boss_radius" : "station/radius"); }

// The ring's middle in the button's own coordinates: hit width 80, radius 20 and top gap 4 give
// (40, 24). The mark draws around this same point, which keeps ring and button together.
Vec2 MapNodeView::ring_centre() const {
    return {views_token("station/hit_width") / 2.0f, radius() + views_token("label/top_gap")};
}

// Takes the centre in the parent's coordinates and works back to the corner: centre (300, 200)
// with ring centre (40, 24) puts the button at (260, 176).
void MapNodeView::place_at(Vec2 centre) { set_position(centre - ring_centre()); }

// At least as wide as the button; a longer caption sticks out evenly on both sides. Text of 100
// with padding 4 on a button 80 wide gives a width of 108 and an x of -14.
Rect2 MapNodeView::label_rect() const {
    float height = views_token("label/line");
    float width =
        std::max(size().x, text_width(label_font(), _caption, label_bold()) + 2.0f * views_token("label/padding_x"));
    return {(size().x - width) / 2.0f, size().y - height, width, height};
}

// Measures an ordinary caption in bold at the reachable size, whatever the present state. The room
// kept on the terrain thus stays the same when the state changes, and no new layout is needed for
// it.
Rect2 MapNodeView::label_reserve() const {
    auto font = is_boss() ? font_at("display", static_cast<int>(views_token("label/boss_size")))
                          : font_at("display_italic", static_cast<int>(views_token("label/reachable_size")));
    float width = text_width(font, _caption, true) + 2.0f * views_token("label/padding_x");
    float height = views_token("label/line");
    Vec2 whole = size();
    return {(whole.x - width) / 2.0f, whole.y - height, width, height};
}

std::string MapNodeView::tooltip_text() const {
    std::string text = is_boss() && !_boss_name.empty() ? format(BOSS_TEXT, _caption, _boss_name) : kind_text(_kind);
    // The order matters: a station that is current or visited is described as such even when it is
    // off the path.
    if (_state == Station::CURRENT) {
        text += " " + std::string(HERE_TEXT);
    } else if (_state == Station::VISITED) {
        text += " " + std::string(BEHIND_TEXT);
    } else if (!_on_path) {
        text += " " + std::string(OFF_PATH_TEXT);
    }
    return text;
}

std::string MapNodeView::accessible_text() const {
    std::string text = _caption;
    if (is_boss() && !_boss_name.empty()) {
        text += format(", where %s waits", _boss_name);
    }
    // No space is added before the state's word, so any separator must come from the word table
    // itself.
    return text + std::string(state_word(_state));
}

bool MapNodeView::has_second_ring() const {
    return _kind == "elite" || is_boss() || _state == Station::CURRENT;
}

// Kind outranks state: an elite or boss station has the heavy ring in any state. The switch names
// the states without a default, so a compiler that warns about unhandled cases can point to a new
// one.
float MapNodeView::ring_width() const {
    if (_kind == "elite" || is_boss()) {
        return views_token("station/ring_width/heavy");
    }
    switch (_state) {
        case Station::VISITED: return views_token("station/ring_width/visited");
        case Station::CURRENT: return views_token("station/ring_width/current");
        case Station::REACHABLE: return views_token("station/ring_width/reachable");
        case Station::PASSED: return views_token("station/ring_width/passed");
        case Station::AHEAD: break;
    }
    return views_token("station/ring_width/ahead");
}

Color MapNodeView::ring_colour() const {
    return survey_tokens::colour(is_graphite() ? "station/graphite" : "station/ink");
}

Color MapNodeView::icon_colour() const {
    return _state == Station::VISITED ? survey_tokens::colour("station/visited_icon") : ring_colour();
}

std::string MapNodeView::label_face() const { return is_boss() ? "display" : "display_italic"; }

int MapNodeView::label_size() const {
    if (is_boss()) {
        return static_cast<int>(views_token("label/boss_size"));
    }
    // A reachable station has its own label size, so a change of state can change the label's
    // width. That is why restyle calls fit.
    return static_cast<int>(views_token(_state == Station::REACHABLE ? "label/reachable_size" : "label/size"));
}

Color MapNodeView::label_colour() const {
    switch (_state) {
        case Station::PASSED: return survey_tokens::colour("label/passed");
        case Station::AHEAD: return survey_tokens::colour("label/ahead");
        default: return survey_tokens::colour("label/ink");
    }
}

std::shared_ptr<engine::Font> MapNodeView::label_font() const { return font_at(label_face(), label_size()); }

// The button's own size must be set first, because label_rect reads it. The height is top gap,
// ring and the room below: 4 + 40 + 26 = 70 for a radius of 20.
void MapNodeView::fit() {
    float r = radius();
    Vec2 whole{views_token("station/hit_width"), views_token("label/top_gap") + 2.0f * r + views_token("label/below")};
    set_custom_minimum_size(whole);
    set_size(whole);
    Rect2 label = label_rect();
    _label->set_position(label.position);
    _label->set_size(label.size);
}

void MapNodeView::restyle() {
    set_accessible_name(accessible_text());
    fit();
    _label->redraw();
    redraw();
}

void MapNodeView::draw_label(engine::Canvas& canvas, Vec2 size) const {
    auto font = label_font();
    if (!font || _caption.empty()) {
        return;
    }
    bool bold = label_bold();
    float width = text_width(font, _caption, bold);
    // Centres the line of text by its height, then goes down to the baseline: in a box 20 high, a
    // font of height 16 and ascent 12 gets 2 + 12 = 14.
    float baseline = (size.y - font->height()) / 2.0f + font->ascent();
    float x = (size.x - width) / 2.0f;
    Color colour = label_colour();
    draw_text(canvas, font, {x, baseline}, _caption, colour, bold);
    if (label_underlined() || label_struck()) {
        // One line at most: underlining wins if both are asked for. With an ascent of 12 the
        // strike runs 3.84 above the baseline, through the small letters.
        float y = label_underlined() ? baseline + 1.5f : baseline - 0.32f * font->ascent();
        canvas.draw_line({x, y}, {x + width, y}, colour, 1.0f, true);
    }
}

// Just the focus ring is drawn here; station rings and icon belong to the mark.
void MapNodeView::draw(engine::Canvas& canvas) { draw_focus_ring(canvas); }

// Sorts input three ways: wheel steps become a signal and go no further, keys go straight to the
// button, and the rest passes through the drag tracker first.
void MapNodeView::gui_input(engine::InputEvent& event) {
    if (int direction = engine::wheel_direction(event); direction != 0) {
        if (event.is_pressed()) {
            wheel_turned.emit(direction);
        }
        accept_event(event);
        return;
    }
    if (event.type() == engine::InputEvent::Type::KEY) {
        // A mark left by an earlier drag must not still be set when the button handles a key.
        _drag.dragged = false;
        engine::Button::gui_input(event);
        return;
    }
    // The tracker sees the event before the button does, so its drag state is current by the time
    // the button reacts to the same event.
    float moved = _drag.feed(*this, event);
    if (moved != 0.0f) {
        drag_moved.emit(moved);
    }
    engine::Button::gui_input(event);
}

// ---- Station mark ----

StationMark::StationMark(MapNodeView* view) : engine::Control(format("Mark%d", view ? view->index() : -1)), _view(view) {
    // The mark covers the same rectangle as its button; pointer events have to pass it by to reach
    // the button.
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _icon = make_child<DrawnControl>("Icon");
}

// Keeps both rings and cuts a fill outline from the outer one. The ring runs on past a full turn,
// and a polygon made of all its points would overlap itself there.
void StationMark::set_rings(Points ring, Points inner) {
    _ring = std::move(ring);
    _inner = std::move(inner);
    _disc.clear();
    std::size_t n = _ring.size();
    if (n >= 4) {
        double overshoot = survey_tokens::number("station/ring_overshoot");
        // Finds the last point within one full turn, taking the points as evenly spread. With 65
        // points and an overshoot of 0.3, 64 * 6.283 / 6.583 is 61.08, so points 0 to 61 form the
        // disc.
        auto turn = static_cast<long>(std::floor((n - 1) * TAU / (TAU + overshoot)));
        long last = std::clamp<long>(turn, 2, static_cast<long>(n) - 1);
        _disc.assign(_ring.begin(), _ring.begin() + last + 1);
        // A polygon closes by itself, so an end point equal to the first would add an edge of no
        // length.
        if (_disc.size() > 1 && _disc.back() == _disc.front()) {
            _disc.pop_back();
        }
    }
    redraw();
}

// Copies place, size and look from the view, so it has to run after place_at, set_state or
// set_boss. The alpha set here fades the whole mark of a passed station, icon included.
void StationMark::restyle() {
    if (!_view) {
        return;
    }
    set_position(_view->position());
    set_size(_view->size());
    float alpha = _view->state() == Station::PASSED ? views_token("station/passed_alpha") : 1.0f;
    set_modulate({1.0f, 1.0f, 1.0f, alpha});
    float side = MapNodeView::ICON_GRID * views_token("station/icon_scale");
    Vec2 centre = _view->ring_centre();
    _icon->set_position(centre - Vec2{side, side} / 2.0f);
    _icon->set_size({side, side});
    auto texture = _view->icon_name().empty() ? nullptr : UiIcons::texture(_view->icon_name());
    auto* icon = static_cast<DrawnControl*>(_icon);
    // The painter holds its own reference to the texture, which keeps it alive until the next
    // restyle sets a new painter.
    icon->set_painter([texture](engine::Canvas& canvas, Vec2 size) {
        if (!texture) {
            return;
        }
        Vec2 own{static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        // Fits the picture inside the square without stretching it: a 48 by 24 texture in a side
        // of 36 gets scale 0.75 and is shown 36 by 18, centred. A texture with no width or height
        // uses 1 to avoid dividing by zero.
        float scale = own.x > 0 && own.y > 0 ? std::min(size.x / own.x, size.y / own.y) : 1.0f;
        Vec2 shown = own * scale;
        canvas.draw_texture_rect(texture, Rect2((size - shown) / 2.0f, shown));
    });
    icon->set_material(UiIcons::tint_material(_view->icon_colour()));
    icon->set_visible(_view->shows_icon() && texture != nullptr);
    redraw();
}

void StationMark::draw(engine::Canvas& canvas) {
    if (!_view || _ring.size() < 3) {
        return;
    }
    Color colour = _view->ring_colour();
    Vec2 centre = _view->ring_centre();
    float r = _view->radius();
    if (_view->is_filled()) {
        // The outline's direction decides the sign of the area, hence the absolute value. With too
        // few points or almost no area, a plain circle is filled instead.
        bool simple = _disc.size() >= 3 && std::abs(engine::geometry::signed_area(_disc)) > 1.0f;
        if (simple) {
            canvas.draw_colored_polygon(_disc, colour);
        } else {
            canvas.draw_circle(centre, r, colour, true, 1.0f, true);
        }
    }
    // Drawn after the fill, so the hand-drawn line lies over the edge of the disc.
    canvas.draw_polyline(_ring, colour, _view->ring_width(), true);
    if (_view->has_second_ring() && _inner.size() >= 2) {
        canvas.draw_polyline(_inner, colour, views_token("station/inner_ring_width"), true);
    }
    if (_view->has_centre_dot()) {
        canvas.draw_circle(centre, views_token("station/centre_dot"), survey_tokens::colour("station/ink"), true, 1.0f,
                           true);
    }
    if (_view->is_struck()) {
        float ox = static_cast<float>(survey_tokens::entry("station/strike_overshoot", 0));
        float oy = static_cast<float>(survey_tokens::entry("station/strike_overshoot", 1));
        // The strike rises from lower left to upper right and passes the ring at both ends: radius
        // 20 with overshoots 5 and 3 runs from (-25, 23) to (25, -23) about the centre.
        canvas.draw_line(centre + Vec2{-(r + ox), r + oy}, centre + Vec2{r + ox, -(r + oy)}, colour,
                         views_token("station/strike_width"), true);
    }
}

// ---- Route ----

MapPath::MapPath(int from, int to) : engine::Control(format("Route%d_%d", from, to)), _from(from), _to(to) {
    // lay_out stretches a route over the whole sheet, so one that took pointer events could keep
    // them from the stations.
    set_mouse_filter(engine::PointerFilter::IGNORE);
}

// Points are in the sheet's coordinates, as the route itself lies at its origin. Ticks depend on
// the points alone and are worked out once here, not on each draw. An empty list leaves nothing to
// draw.
void MapPath::set_points(Points points) {
    _points = std::move(points);
    _ticks = SurveySketch::ticks(_points, survey_tokens::number("route/tick_half"));
    redraw();
}

// Changes the look at once, but the move between graphite and ink is left to sort_into_layers.
void MapPath::set_state(Route state) {
    _state = state;
    redraw();
}

namespace {

// The word becomes part of a token path, such as "route/next/width", so it has to match the token
// names exactly.
std::string_view route_key(Route state) {
    switch (state) {
        case Route::WALKED: return "walked";
        case Route::NEXT: return "next";
        case Route::DEAD: return "dead";
        case Route::AHEAD: break;
    }
    return "ahead";
}

}  // namespace

float MapPath::line_width() const { return views_token("route/" + std::string(route_key(_state)) + "/width"); }

Color MapPath::line_colour() const {
    Color colour = survey_tokens::colour(is_graphite() ? "route/graphite" : "route/ink");
    return faded(colour, views_token("route/" + std::string(route_key(_state)) + "/alpha"));
}

void MapPath::draw(engine::Canvas& canvas) {
    if (_points.size() < 2) {
        return;
    }
    Color colour = line_colour();
    float width = line_width();
    if (is_dashed()) {
        for (const auto& dash : SurveySketch::dashes(_points, survey_tokens::entry("route/dead/dash", 0),
                                                     survey_tokens::entry("route/dead/dash", 1))) {
            canvas.draw_polyline(dash, colour, width, true);
        }
    } else {
        canvas.draw_polyline(_points, colour, width, true);
    }
    if (has_ticks()) {
        for (const auto& tick : _ticks) {
            canvas.draw_polyline(tick, colour, views_token("route/tick_width"), true);
        }
    }
}

// ---- Ruler ----

SurveyRuler::SurveyRuler() : engine::Control("Ruler"), _face(std::make_shared<PaperTicketStyleBox>()) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _face->set_tilt_deg(0.0f);
    Vec2 size{static_cast<float>(survey_tokens::entry("ruler/size", 0)),
              static_cast<float>(survey_tokens::entry("ruler/size", 1))};
    set_custom_minimum_size(size);
    set_size(size);
    // Gives the ruler valid rows from the start; draw and dot_x rely on there being at least one.
    show_rows(1, 1);
}

// Rows count from 1 here. Out-of-range input is pulled in: row 9 of 6 shows 6 of 6, and 0 of 0
// shows 1 of 1. For row 3 of 7 the name also gets 2 rows behind and 4 ahead.
void SurveyRuler::show_rows(int current_row, int row_count) {
    _rows = std::max(row_count, 1);
    _current = std::clamp(current_row, 1, _rows);
    set_accessible_name(format(NAME_TEXT, _current, _rows, _current - 1, _rows - _current));
    redraw();
}

// The index counts from 0 while _current counts from 1. Five rows with the third current give
// walked, walked, current, ahead, boss. The last row is tested first, so it stays the boss even
// when it is current.
SurveyRuler::Dot SurveyRuler::dot_kind(int index) const {
    if (index == _rows - 1) {
        return Dot::BOSS;
    }
    if (index == _current - 1) {
        return Dot::CURRENT;
    }
    return index < _current - 1 ? Dot::WALKED : Dot::AHEAD;
}

// Spreads the dots evenly along the chain: from 20 to 140 with five rows, index 2 sits at 80. A
// single row stays at the start, as the division would be by zero.
float SurveyRuler::dot_x(int index) const {
    float x0 = static_cast<float>(survey_tokens::entry("ruler/chain", 0));
    float x1 = static_cast<float>(survey_tokens::entry("ruler/chain", 1));
    return _rows > 1 ? x0 + (x1 - x0) * static_cast<float>(index) / static_cast<float>(_rows - 1) : x0;
}

std::string SurveyRuler::count_text() const { return format(COUNT_TEXT, _current, _rows); }

// Painted from the back forwards: ticket, chain, walked stretch, dots. The dots come last so that
// they cover the lines they sit on.
void SurveyRuler::draw(engine::Canvas& canvas) {
    Vec2 whole = size();
    float mid = whole.y / 2.0f;
    Color ink = views_colour("ink-900");
    Color lead = views_colour("ink-700");
    Color paper = views_colour("paper-ticket");
    _face->draw(canvas, Rect2({0, 0}, whole));
    float x0 = static_cast<float>(survey_tokens::entry("ruler/chain", 0));
    float x1 = static_cast<float>(survey_tokens::entry("ruler/chain", 1));
    float dash = static_cast<float>(survey_tokens::entry("ruler/chain_dash", 0));
    float gap = static_cast<float>(survey_tokens::entry("ruler/chain_dash", 1));
    float chain_width = views_token("ruler/chain_width");
    // Both tests are needed: a step of zero would keep the loop below from ending, and a dash of
    // zero would draw no chain.
    if (dash + gap > 0.0f && dash > 0.0f) {
        for (float x = x0; x < x1; x += dash + gap) {
            // The last dash is cut off at the chain's end.
            canvas.draw_line({x, mid}, {std::min(x + dash, x1), mid}, lead, chain_width, true);
        }
    } else {
        // A pattern that never moves on: the chain is drawn solid.
        ThemeTokens::report_malformed("components/survey_map/ruler/chain_dash");
        canvas.draw_line({x0, mid}, {x1, mid}, lead, chain_width, true);
    }
    // On the first row nothing has been walked yet, so there is no stretch to draw.
    if (_current > 1) {
        canvas.draw_line({x0, mid}, {dot_x(_current - 1), mid}, ink, views_token("ruler/walked_width"), true);
    }
    float dot = views_token("ruler/dot");
    float ring_width = views_token("ruler/dot_width");
    for (int i = 0; i < _rows; ++i) {
        Vec2 at{dot_x(i), mid};
        switch (dot_kind(i)) {
            case Dot::WALKED: canvas.draw_circle(at, dot, ink, true, 1.0f, true); break;
            case Dot::CURRENT:
                canvas.draw_circle(at, dot, ink, true, 1.0f, true);
                draw_ring(canvas, at, views_token("ruler/current_ring"), ink, ring_width);
                break;
            case Dot::AHEAD: {
                float alpha = views_token("ruler/ahead_alpha");
                canvas.draw_circle(at, dot, faded(paper, alpha), true, 1.0f, true);
                draw_ring(canvas, at, dot, faded(ink, alpha), ring_width);
                break;
            }
            case Dot::BOSS:
                canvas.draw_circle(at, views_token("ruler/boss_dot"), ink, true, 1.0f, true);
                draw_ring(canvas, at, views_token("ruler/boss_ring"), ink, ring_width);
                break;
        }
    }
    // dot_kind reports the last row as the boss even when the player is there, so this extra ring,
    // 4 outside the boss's own, marks the position.
    if (_current == _rows) {
        draw_ring(canvas, {dot_x(_rows - 1), mid}, views_token("ruler/boss_ring") + 4.0f, ink, ring_width);
    }
    // Without the font the count is left out and the rest of the ruler still shows. The text is
    // set from the right: on a ruler 200 wide with a margin of 10, a count 30 wide starts at 160.
    if (auto font = font_at("typewriter", COUNT_SIZE)) {
        std::string text = count_text();
        float width = font->string_width(text);
        canvas.draw_string(
            font, {whole.x - views_token("ruler/count_right") - width, COUNT_TOP + 4.0f + font->ascent()}, text, ink);
    }
}

}  // namespace quennor
