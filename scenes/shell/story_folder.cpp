/*
 * Paints a paper folder from archive theme tokens and turns pointer input on it into scroll
 * signals. The text and sealed setters store a value and run refresh(), which fills and places the
 * labels and the stamp and works out the label height that draw() paints later; selection only
 * redraws. draw() builds the outline once and lays shadow, paper, texture, edge rings, art box,
 * label, band and brackets over one another, so their order decides what covers what. Outlines run
 * clockwise with y growing downward, which puts the outward normal of an edge (x, y) at (y, -x).
 */
#include "scenes/shell/story_folder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/style_box.h"
#include "engine/text_case.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/shape_math.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Canvas;
using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float FOLDER_PI = 3.14159265358979f;
constexpr float SQRT2 = 1.41421356f;

float folder_token(std::string_view name) { return kit::measure("archive/" + std::string(name)); }
Vec2 folder_token_pair(std::string_view name) { return kit::pair("archive/" + std::string(name)); }
Color token_colour(std::string_view name) { return kit::colour_at("archive/" + std::string(name)); }
std::string token_text(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->text_at("archive/" + std::string(name)) : std::string();
}

std::shared_ptr<engine::Font> folder_sized(const TypeStyle& style) {
    return style.font ? style.font->with_size(style.size) : nullptr;
}

void folder_use_style(engine::Label& label, const TypeStyle& style) {
    if (auto font = folder_sized(style)) {
        label.add_theme_font_override("font", font);
    }
    if (style.size > 0) {
        label.add_theme_font_size_override("font_size", style.size);
    }
}

std::vector<Vec2> shifted(const std::vector<Vec2>& shape, Vec2 by) {
    std::vector<Vec2> result = shape;
    for (Vec2& point : result) {
        point = point + by;
    }
    return result;
}

// The outline moved outward by amount with round corners where it bends outward (mitred where it bends
// in); a negative amount shrinks it with sharp corners.
std::vector<Vec2> offset_round(const std::vector<Vec2>& shape, float amount) {
    if (amount <= 0.0f) {
        return shape_math::offset_convex(shape, amount);
    }
    std::size_t n = shape.size();
    std::vector<Vec2> result;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 prev = shape[(i + n - 1) % n];
        Vec2 at = shape[i];
        Vec2 next = shape[(i + 1) % n];
        Vec2 e1 = (at - prev).normalized();
        Vec2 e2 = (next - at).normalized();
        Vec2 n1{e1.y, -e1.x};
        Vec2 n2{e2.y, -e2.x};
        // With y growing downward a clockwise outline has a positive cross product at an outward
        // corner: right (1, 0) then down (0, 1) gives 1. A straight run gives zero and takes the
        // mitre branch too, where equal normals move the point by exactly amount.
        if (e1.cross(e2) <= 0.0f) {
            // An inward bend: the mitre point.
            float denom = 1.0f + n1.dot(n2);
            // Dividing by denom moves both edges by amount: at a right angle it is 1 and the point
            // shifts along both normals in full. Near zero the path doubles back and the mitre
            // would run off, so one normal serves.
            result.push_back(denom < 1e-4f ? at + n1 * amount : at + (n1 + n2) * (amount / denom));
            continue;
        }
        float from = std::atan2(n1.y, n1.x);
        float to = std::atan2(n2.y, n2.x);
        // atan2 jumps by a full turn at the direction facing left. The bottom left corner turns
        // from 90° to a normal that can come back as -180°; lifting it to 180° keeps the sweep a
        // quarter turn forward.
        while (to < from) {
            to += 2.0f * FOLDER_PI;
        }
        // At least one step, so that the arc has both its ends; else steps of about 15°, some six
        // for a right angle.
        int steps = std::max(1, static_cast<int>(std::ceil((to - from) / (FOLDER_PI / 12.0f))));
        for (int k = 0; k <= steps; ++k) {
            float a = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
            result.push_back(at + Vec2{std::cos(a), std::sin(a)} * amount);
        }
    }
    return result;
}

// 45° lines running down to the right, spacing apart across the lines, clipped to convex pieces.
void hatch(Canvas& canvas, const std::vector<std::vector<Vec2>>& pieces, Rect2 bounds, float spacing, Color colour) {
    // With a spacing of zero or less, c would never reach its end and the loop below would not
    // finish.
    if (spacing <= 0.0f) {
        return;
    }
    // Lines at 45° that lie spacing apart across them meet a horizontal edge √2 times as far
    // apart: 6 becomes about 8.5.
    float step = spacing * SQRT2;
    float left = bounds.position.x;
    float top = bounds.position.y;
    float width = bounds.size.x;
    float height = bounds.size.y;
    // A line moves right as far as it drops, so the first one starts a full height left of the
    // bounds to reach the bottom left corner; starting at left would leave the lower left triangle
    // bare.
    for (float c = left - height; c <= left + width; c += step) {
        Vec2 from{c, top};
        Vec2 to{c + height, top + height};
        for (const auto& piece : pieces) {
            if (auto part = shape_math::clip_segment(from, to, piece)) {
                canvas.draw_line(part->first, part->second, colour, 1.0f);
            }
        }
    }
}

// Dashes and gaps are equally long and start afresh at each corner, and the last dash is cut at
// the side's end: with dash 4, a side of 10 gets 0 to 4 and 8 to 10. dash must be above zero, or t
// never advances.
void dashed_rect(Canvas& canvas, Rect2 rect, Color colour, float dash) {
    Vec2 corners[4] = {rect.position, rect.position + Vec2{rect.size.x, 0.0f}, rect.position + rect.size,
                       rect.position + Vec2{0.0f, rect.size.y}};
    for (int side = 0; side < 4; ++side) {
        Vec2 a = corners[side];
        Vec2 b = corners[(side + 1) % 4];
        float length = (b - a).length();
        Vec2 along = (b - a).normalized();
        for (float t = 0.0f; t < length; t += 2.0f * dash) {
            canvas.draw_line(a + along * t, a + along * std::min(length, t + dash), colour, 1.0f);
        }
    }
}

}  // namespace

StoryFolder::StoryFolder() : engine::Button("", "StoryFolder") {
    set_focus_mode(engine::FocusMode::NONE);
    for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"}) {
        add_theme_stylebox_override(state, std::make_shared<engine::StyleBoxEmpty>());
    }
    Vec2 folder = folder_token_pair("folder");
    set_custom_minimum_size(folder);
    set_size(folder);
    set_pivot(folder * 0.5f);

    const TypeStyle& caption = kit::style("caption");
    _number_label = make_child<engine::Label>("", "Number");
    _number_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _title_label = make_child<engine::Label>("", "Title");
    _title_label->set_autowrap(true);
    _status_label = make_child<engine::Label>("", "Status");
    for (engine::Label* label : {_number_label, _title_label, _status_label}) {
        label->set_mouse_filter(engine::PointerFilter::IGNORE);
        label->set_vertical_alignment(engine::VerticalAlignment::TOP);
    }
    folder_use_style(*_number_label, caption);
    folder_use_style(*_status_label, caption);
    _number_label->set_uppercase(caption.caps);
    _status_label->set_uppercase(caption.caps);
    folder_use_style(*_title_label, kit::style("tw-label"));

    _stamp = make_child<DrawnControl>("Stamp", [this](Canvas& canvas, Vec2 size) { draw_stamp(canvas, size); });
    _stamp_label = _stamp->make_child<engine::Label>("", "StampText");
    _stamp_label->set_mouse_filter(engine::PointerFilter::IGNORE);
    _stamp_label->set_vertical_alignment(engine::VerticalAlignment::TOP);
    _stamp->hide();

    gui_input_received.connect(*this, [this](engine::InputEvent& event) { on_pointer_event(event); });
    // Comes last, because refresh() writes to the labels and the stamp through the pointers set
    // above.
    refresh();
}

void StoryFolder::set_number_text(std::string text) {
    _number_text = std::move(text);
    refresh();
}

void StoryFolder::set_title(std::string text) {
    _title = std::move(text);
    refresh();
}

void StoryFolder::set_status(std::string text) {
    _status = std::move(text);
    refresh();
}

void StoryFolder::set_sealed(bool on) {
    _sealed = on;
    refresh();
}

void StoryFolder::set_selected(bool on) {
    _selected = on;
    redraw();
}

std::string StoryFolder::accessible_name() const {
    return _sealed ? _number_text + ", sealed" : _title + ", " + _status;
}

// Wheel events are handled first and don't reach the drag tracker. The signal goes out only for a
// pressed event, but a release is accepted as well, so one turn counts once.
void StoryFolder::on_pointer_event(engine::InputEvent& event) {
    if (int direction = engine::wheel_direction(event); direction != 0) {
        if (event.is_pressed()) {
            wheel_turned.emit(direction);
        }
        accept_event(event);
        return;
    }
    float moved = _drag.feed(*this, event);
    if (moved != 0.0f) {
        drag_moved.emit(moved);
    }
}

void StoryFolder::on_resized() {
    engine::Button::on_resized();
    set_pivot(size() * 0.5f);
}

// Sets the texts, colours, sizes and positions anew from the stored fields and the tokens, so it
// can run after any setter without regard to the state before. draw() relies on the _label_height
// left here.
void StoryFolder::refresh() {
    ++_refreshes;
    _number_label->set_text(_number_text);
    _title_label->set_text(_title);
    _status_label->set_text(_status);
    _title_label->set_visible(!_title.empty());
    _stamp->set_visible(_sealed);
    set_accessible_name(accessible_name());

    Color sealed_text = token_colour("sealed_text");
    // A sealed folder's ground is darker: its number takes the sealed texts' colour to stay readable.
    _number_label->add_theme_color_override("font_color", _sealed ? sealed_text : token_colour("number_colour"));
    _title_label->add_theme_color_override("font_color", _sealed ? sealed_text : kit::colour("ink-900"));
    _status_label->add_theme_color_override("font_color", _sealed ? sealed_text : kit::colour("sepia-700"));

    Vec2 folder = folder_token_pair("folder");
    Vec2 number_inset = folder_token_pair("number_inset");
    _number_label->set_position(number_inset);
    _number_label->set_size({folder.x - number_inset.x, folder_token("number_height")});

    Vec2 padding = folder_token_pair("label_padding");
    Vec2 art_inset = folder_token_pair("art_inset");
    Vec2 art = folder_token_pair("art");
    float text_width = art.x - 2.0f * padding.x;
    std::string title_style = token_text("label_title_style");
    const TypeStyle& label_style = kit::style(title_style);
    const TypeStyle& caption = kit::style("caption");
    float title_height = 0.0f;
    if (!_title.empty()) {
        title_height = static_cast<float>(UiTheme::text_lines(_title, title_style, text_width) * label_style.line);
    }
    float status_height = static_cast<float>(caption.line);
    float gap = _title.empty() ? 0.0f : folder_token("label_gap");
    float content = title_height + gap + status_height;
    // The label grows with its content but not below the minimum, and the text is centred in it.
    // With a minimum of 80, padding 6 and content 50 it stays 80 and the text starts 15 down;
    // content of 75 makes it 87. Without a title the gap is zero too, so the status is centred
    // alone.
    _label_height = std::max(folder_token("label_min_height"), content + 2.0f * padding.y);
    float top = folder_token("label_top") + (_label_height - content) / 2.0f;
    float left = art_inset.x + padding.x;
    _title_label->set_position({left, top});
    _title_label->set_size({text_width, title_height});
    _status_label->set_position({left, top + title_height + gap});
    _status_label->set_size({text_width, status_height});

    // The stamp: upper-case text in the label style's font, tracked by 0.14 of its size.
    std::string stamp_text = engine::text_case::to_upper(token_text("stamp/text"));
    // A size of 20 gives 2.8, rounded to 3. The width below is measured with this tracking and in
    // upper case, because the stamp is sized from it.
    int tracking = static_cast<int>(std::lround(0.14 * label_style.size));
    float text_w = 0.0f;
    if (auto font = folder_sized(label_style)) {
        auto tracked = font->with_spacing(tracking);
        _stamp_label->add_theme_font_override("font", tracked);
        _stamp_label->add_theme_font_size_override("font_size", label_style.size);
        text_w = tracked->string_width(stamp_text);
    }
    _stamp_label->set_text(stamp_text);
    _stamp_label->add_theme_color_override("font_color", token_colour("stamp/colour"));
    float ring = folder_token("stamp/ring");
    // 28 is 14 on either side of the text, 12 is 8 above the line and 4 below, and the ring is
    // added on each side. Text 100 wide with a ring of 4 gives a stamp 136 wide with the text
    // starting at 18.
    Vec2 stamp_size{text_w + 28.0f + 2.0f * ring, static_cast<float>(label_style.line) + 12.0f + 2.0f * ring};
    _stamp->set_position({folder_token("stamp/left"), folder_token("stamp/top")});
    _stamp->set_size(stamp_size);
    _stamp->set_pivot(stamp_size * 0.5f);
    _stamp->set_rotation(folder_token("stamp/tilt_deg") * FOLDER_PI / 180.0f);
    _stamp->set_modulate(Color::white().with_alpha(folder_token("stamp/alpha")));
    _stamp_label->set_position({14.0f + ring, 8.0f + ring});
    _stamp_label->set_size({text_w + 1.0f, static_cast<float>(label_style.line)});
    redraw();
}

// Seven points, clockwise from the tab's lower left; draw_texture() picks its pieces by index, so
// their order must stay. With a tab_cut of (14, 10) and a width of 200 the tab rises from (0, 14)
// to (10, 0), runs to (92, 0) and falls to (104, 14), the one inward bend.
std::vector<Vec2> StoryFolder::outline() const {
    Vec2 cut = folder_token_pair("tab_cut");
    float rise = cut.x;
    float slope = cut.y;
    float w = size().x;
    float h = size().y;
    return {{0.0f, rise}, {slope, 0.0f}, {TAB_TOP_END * w, 0.0f}, {TAB_SLOPE_END * w, rise}, {w, rise}, {w, h},
            {0.0f, h}};
}

void StoryFolder::draw_shadow(Canvas& canvas, const std::vector<Vec2>& shape) const {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* layers = tokens ? tokens->component(_selected ? "archive/selected_shadow" : "archive/shadow") : nullptr;
    if (!layers || !layers->is_array()) {
        return;
    }
    for (const Json& layer : *layers) {
        if (!layer.is_object()) {
            continue;
        }
        // A missing or non-numeric key counts as 0, so a layer without alpha is drawn but can't be
        // seen.
        auto read = [&layer](const char* key) {
            auto found = layer.find(key);
            return found != layer.end() && found->is_number() ? found->get<float>() : 0.0f;
        };
        std::vector<Vec2> moved = shifted(shape, {read("x"), read("y")});
        float blur = read("blur");
        float alpha = read("alpha");
        if (blur <= 0.0f) {
            canvas.draw_colored_polygon(moved, Color::black().with_alpha(alpha));
            continue;
        }
        // The blur is imitated by six stacked polygons, widest first, whose overlaps darken
        // inward. A blur of 12 gives offsets of 7.8, 5.8, 3.8, 1.8, -0.2 and -2.2, so the soft
        // edge lies on both sides of the outline. An alpha of 0.3 puts 0.08 in each, which stacks
        // to about 0.39.
        for (int k = SHADOW_STEPS; k >= 1; --k) {
            float amount = blur * static_cast<float>(k) / SHADOW_STEPS - 0.35f * blur;
            canvas.draw_colored_polygon(offset_round(moved, amount),
                                        Color::black().with_alpha(alpha / SHADOW_STEPS * 1.6f));
        }
    }
}

// Lines are clipped to convex pieces, and the outline bends inward where the tab ends, so it is
// cut in two at the tab's foot. The body can leave out point 3, which lies on its edge from point
// 0 to point 4.
void StoryFolder::draw_texture(Canvas& canvas, const std::vector<Vec2>& shape) const {
    float w = size().x;
    float h = size().y;
    // The outline as two convex pieces: the body and the tab.
    std::vector<std::vector<Vec2>> pieces{{shape[0], shape[4], shape[5], shape[6]},
                                          {shape[0], shape[1], shape[2], shape[3]}};
    if (_sealed) {
        hatch(canvas, pieces, {0.0f, 0.0f, w, h}, folder_token("sealed_hatch_spacing"),
              kit::colour("ink-900").with_alpha(folder_token("sealed_hatch_alpha")));
        return;
    }
    Color grain = kit::colour("ink-700").with_alpha(0.04f);
    for (float x = 0.0f; x <= w; x += 4.0f) {
        for (const auto& piece : pieces) {
            if (auto part = shape_math::clip_segment({x, 0.0f}, {x, h}, piece)) {
                canvas.draw_line(part->first, part->second, grain, 1.0f);
            }
        }
    }
    canvas.draw_circle({0.8f * w, 0.88f * h}, 4.0f, kit::colour("sepia-700").with_alpha(0.18f));
}

void StoryFolder::draw(Canvas& canvas) {
    std::vector<Vec2> shape = outline();
    float w = size().x;
    float h = size().y;
    draw_shadow(canvas, shape);
    canvas.draw_colored_polygon(shape, token_colour(_sealed ? "sealed_tone" : "folder_tone"));
    draw_texture(canvas, shape);

    Color ring_colour = kit::colour(_sealed ? "ink-900" : "sepia-700");
    float strength = _sealed ? 0.5f : 0.45f;
    for (int k = 0; k < INNER_STEPS; ++k) {
        // The rings step inward by 2.2, as much as each is wide, so they join into one shade: the
        // first lies 1 inside the edge, the last 20.8. On an open folder the alpha falls from
        // 0.225 to 0.0225, fading toward the middle.
        std::vector<Vec2> ring = shape_math::offset_convex(shape, -(1.0f + 2.2f * static_cast<float>(k)));
        ring.push_back(ring.front());
        float alpha = strength * (1.0f - static_cast<float>(k) / INNER_STEPS) * 0.5f;
        canvas.draw_polyline(ring, ring_colour.with_alpha(alpha), 2.2f);
    }

    Vec2 art_inset = folder_token_pair("art_inset");
    Vec2 art = folder_token_pair("art");
    Rect2 art_rect{art_inset, art};
    canvas.draw_rect(art_rect, token_colour("art_fill").with_alpha(0.55f));
    std::vector<Vec2> art_piece{art_rect.position, art_rect.position + Vec2{art.x, 0.0f},
                                art_rect.position + art, art_rect.position + Vec2{0.0f, art.y}};
    hatch(canvas, {art_piece}, art_rect, 6.0f, kit::colour("ink-900").with_alpha(0.10f));
    dashed_rect(canvas, art_rect, token_colour("art_edge"), 4.0f);

    Rect2 label{{art_inset.x, folder_token("label_top")}, {art.x, _label_height}};
    Rect2 edge = label;
    // Drawn one unit lower and before the label, which is painted over all but a thin line at the
    // bottom.
    edge.position.y += 1.0f;
    canvas.draw_rect(edge, _sealed ? kit::colour("ink-900").with_alpha(0.4f) : kit::colour("sepia-700").with_alpha(0.5f));
    canvas.draw_rect(label, _sealed ? token_colour("sealed_label") : kit::colour("paper-ticket"));
    if (!_sealed) {
        canvas.draw_circle(label.position + Vec2{0.86f * label.size.x, 0.3f * label.size.y}, 2.5f,
                           kit::colour("sepia-700").with_alpha(0.12f));
    }

    if (_sealed) {
        float overhang = folder_token("band/overhang");
        Rect2 band{{-overhang, folder_token("band/top")}, {w + 2.0f * overhang, folder_token("band/height")}};
        // The copies overlap most just under the band: the first 2 units below it get all three,
        // about 0.36 black, the next unit two and the last unit one.
        for (float down : {2.0f, 3.0f, 4.0f}) {
            Rect2 copy = band;
            copy.position.y += down;
            canvas.draw_rect(copy, Color::black().with_alpha(0.14f));
        }
        canvas.draw_rect(band, token_colour("band/colour"));
    }

    if (_selected) {
        float offset = folder_token("bracket_offset");
        float length = folder_token("bracket_length");
        float thick = folder_token("bracket_width");
        float top = folder_token("bracket_top");
        Color colour = token_colour("bracket_colour");
        struct Corner {
            Vec2 at;
            float sx;
            float sy;
        };
        const Corner corners[4] = {{{-offset, top}, 1.0f, 1.0f},
                                   {{w + offset, top}, -1.0f, 1.0f},
                                   {{-offset, h + offset}, 1.0f, -1.0f},
                                   {{w + offset, h + offset}, -1.0f, -1.0f}};
        for (const Corner& corner : corners) {
            // sx and sy point into the folder. Where one is negative the arm ends at the corner
            // point instead of starting there: at x 208 with a length of 20 it spans 188 to 208.
            Rect2 along{corner.sx > 0 ? corner.at.x : corner.at.x - length, corner.sy > 0 ? corner.at.y : corner.at.y - thick,
                        length, thick};
            Rect2 down{corner.sx > 0 ? corner.at.x : corner.at.x - thick, corner.sy > 0 ? corner.at.y : corner.at.y - length,
                       thick, length};
            canvas.draw_rect(along, colour);
            canvas.draw_rect(down, colour);
        }
    }
}

// Runs as the draw callback of the stamp control, whose size refresh() sets. The second frame lies
// 2 inside the first on each side, which makes it 4 smaller both ways.
void StoryFolder::draw_stamp(Canvas& canvas, Vec2 size) const {
    Rect2 box{{0.0f, 0.0f}, size};
    canvas.draw_rect(box, token_colour("folder_tone").with_alpha(0.9f));
    Color colour = token_colour("stamp/colour");
    canvas.draw_rect(box, colour, false, 1.0f);
    canvas.draw_rect({{2.0f, 2.0f}, size - Vec2{4.0f, 4.0f}}, colour, false, 1.0f);
}

}  // namespace quennor
