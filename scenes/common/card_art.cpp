#include "scenes/common/card_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "core/data/art_manifest.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/text_layout.h"
#include "engine/texture.h"
#include "engine/theme.h"
#include "platform/files.h"
#include "scenes/common/palette.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// Dash lengths are reduced by repeated float subtraction, so a remainder this small counts as used
// up; otherwise rounding could leave sliver pieces.
constexpr float NEAR_ZERO = 1e-5f;
constexpr int ARCH_STEPS = 12;
constexpr float FREE_MARGIN = 8.0f;
constexpr float TITLE_BOTTOM = 10.0f;
constexpr int TITLE_MAX_LINES = 2;
constexpr float MOTIF_SHARE = 0.36f;
constexpr float OUTLINE_WIDTH = 4.0f;
constexpr float WAVE_WIDTH = 6.0f;
constexpr int WAVE_POINTS = 25;
constexpr float STIPPLE_RADIUS = 1.0f;

// Holds the manifest behind a pointer so that reset_manifest() can drop it and manifest() can
// build it again on the next call. A reference obtained from manifest() is valid only until that
// reset.
std::unique_ptr<ArtManifest>& manifest_slot() {
    static std::unique_ptr<ArtManifest> manifest;
    return manifest;
}

const ArtManifest& manifest() {
    std::unique_ptr<ArtManifest>& slot = manifest_slot();
    if (!slot) {
        slot = std::make_unique<ArtManifest>();
    }
    return *slot;
}

// The art read so far, by packaged path: a card view given its art again, or a second copy of a card,
// shares the texture instead of reading and rasterising the file anew.
std::map<std::string, std::shared_ptr<engine::Texture>>& loaded_art() {
    static std::map<std::string, std::shared_ptr<engine::Texture>> loaded;
    return loaded;
}

}  // namespace

CardArt::CardArt() : engine::Control("CardArt") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_custom_minimum_size(MIN_SIZE);
}

// The texture is found here and not while drawing, so a card keeps its picture until its id is set
// again, even across reset_manifest().
void CardArt::set_art_id(std::string id) {
    _art_id = std::move(id);
    _image = texture_for(_art_id);
    redraw();
}

void CardArt::set_title(std::string title) {
    _title = std::move(title);
    redraw();
}

void CardArt::set_shape(Shape shape) {
    _shape = shape;
    redraw();
}

void CardArt::set_grey(bool grey) {
    _grey = grey;
    redraw();
}

void CardArt::set_outlined(bool outlined) {
    _outlined = outlined;
    redraw();
}

void CardArt::set_window_shape(WindowShape shape) {
    _window_shape = shape;
    redraw();
}

void CardArt::set_overlay(Overlay overlay) {
    _overlay = overlay;
    redraw();
}

bool CardArt::is_placeholder(const std::string& id) { return !id.empty() && manifest().is_placeholder(id); }

// Only successful loads enter the cache, so a missing or unreadable file is tried again on the
// next call. The key is the packaged path, not the id, which lets two ids naming one file share a
// texture. Cached textures stay in memory until reset_manifest().
std::shared_ptr<engine::Texture> CardArt::texture_for(const std::string& id) {
    if (id.empty()) {
        return nullptr;
    }
    std::string relative = manifest().image_path(id);
    if (relative.empty()) {
        return nullptr;
    }
    std::string path = files::packaged(relative);
    // to_os_path refuses a path that climbs out of the packaged tree.
    if (!files::to_os_path(path) || !files::is_file(path)) {
        return nullptr;
    }
    auto& loaded = loaded_art();
    if (auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    auto texture = relative.ends_with(".svg") ? engine::Texture::load_svg(path, SVG_WIDTH, SVG_HEIGHT)
                                              : engine::Texture::load_png(path);
    if (texture) {
        loaded.emplace(path, texture);
    }
    return texture;
}

void CardArt::reset_manifest() {
    manifest_slot().reset();
    loaded_art().clear();
}

// Points run around the edge without repeating the first one, so a caller that strokes the outline
// must close it. Each shape here is convex, which clip_segment() relies on; a new shape has to be
// convex too. Example: a STAKE of 100 by 200 has its shoulders at y = 160 and its tip at (50,
// 200).
std::vector<Vec2> CardArt::window_outline(WindowShape shape, Vec2 size) {
    float w = size.x;
    float h = size.y;
    switch (shape) {
        case WindowShape::STAKE:
            return {{0, 0}, {w, 0}, {w, STAKE_SHOULDER * h}, {w / 2, h}, {0, STAKE_SHOULDER * h}};
        case WindowShape::ARCH: {
            // Capping the radii keeps the two corners from crossing on a small window: at a width
            // of 120, rx is 60 rather than 88 and the arcs meet at the top centre.
            float rx = std::min(ARCH_RADIUS.x, w / 2);
            float ry = std::min(ARCH_RADIUS.y, h);
            std::vector<Vec2> points{{0, h}};
            // Angles grow clockwise on screen because y points down. The left arc goes from 180°
            // at (0, ry) to 270° at (rx, 0), the right one from 270° to 360° at (w, ry). With 13
            // points per arc and the two feet, the outline has 28 points.
            const std::pair<Vec2, float> corners[] = {{{rx, ry}, 180.0f}, {{w - rx, ry}, 270.0f}};
            for (const auto& [centre, start] : corners) {
                for (int i = 0; i <= ARCH_STEPS; ++i) {
                    float a = (start + 90.0f * static_cast<float>(i) / ARCH_STEPS) * std::numbers::pi_v<float> / 180;
                    points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
                }
            }
            points.push_back({w, h});
            return points;
        }
        case WindowShape::NONE:
        case WindowShape::PLATE:
            break;
    }
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

void CardArt::draw_dashes(engine::Canvas& item, const std::vector<Vec2>& points, Color colour, float width,
                          Vec2 dash) {
    if (points.size() < 2) {
        return;
    }
    if (dash.x <= 0.0f || dash.y <= 0.0f) {
        // A broken pattern would never advance; the rule is drawn whole instead.
        item.draw_polyline(points, colour, width);
        return;
    }
    for (const auto& [from, to] : dash_pieces(points, dash)) {
        item.draw_line(from, to, colour, width);
    }
}

// The dash state and the length left in it live outside the segment loop, which carries the
// pattern round corners. With dash (4, 3) along (0,0), (10,0), (10,10), the first side gives 0 to
// 4 and 7 to 10; the dash still has 1 to go, so the second side opens with a piece of length 1,
// then a gap of 3. A dash that turns a corner is therefore two pieces.
std::vector<std::pair<Vec2, Vec2>> CardArt::dash_pieces(const std::vector<Vec2>& points, Vec2 dash) {
    std::vector<std::pair<Vec2, Vec2>> pieces;
    if (dash.x <= 0.0f || dash.y <= 0.0f) {
        return pieces;
    }
    bool in_dash = true;
    float remaining = dash.x;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vec2 from = points[i];
        Vec2 to = points[i + 1];
        float length = (to - from).length();
        // A repeated point has no direction, and dividing by its length would give invalid
        // coordinates.
        if (length <= 0.0f) {
            continue;
        }
        Vec2 direction = (to - from) / length;
        float walked = 0.0f;
        while (walked < length) {
            float piece = std::min(remaining, length - walked);
            if (in_dash) {
                pieces.emplace_back(from + direction * walked, from + direction * (walked + piece));
            }
            walked += piece;
            remaining -= piece;
            if (remaining <= NEAR_ZERO) {
                in_dash = !in_dash;
                remaining = in_dash ? dash.x : dash.y;
            }
        }
    }
    return pieces;
}

std::optional<std::pair<Vec2, Vec2>> CardArt::clip_segment(Vec2 from, Vec2 to, const std::vector<Vec2>& polygon) {
    return engine::geometry::clip_segment_to_convex(from, to, polygon);
}

// The lines overrun the area, so callers must clip them. Starting a full width plus height to the
// left ensures that the corners are covered. For 100 by 50 the reach is 150: starts run from -150
// in steps of 6, which makes 50 lines, each spanning 150 both across and down or up.
std::vector<std::pair<Vec2, Vec2>> CardArt::hatch_lines(Vec2 size, bool rising) {
    std::vector<std::pair<Vec2, Vec2>> lines;
    float reach = size.x + size.y;
    for (float o = -reach; o < reach; o += HATCH_STEP) {
        if (rising) {
            lines.emplace_back(Vec2{o, size.y}, Vec2{o + reach, size.y - reach});
        } else {
            lines.emplace_back(Vec2{o, 0.0f}, Vec2{o + reach, reach});
        }
    }
    return lines;
}

void CardArt::draw(engine::Canvas& canvas) {
    if (_window_shape == WindowShape::NONE) {
        draw_free(canvas);
    } else {
        draw_window(canvas);
    }
}

void CardArt::draw_clipped(engine::Canvas& canvas, Vec2 from, Vec2 to, const std::vector<Vec2>& outline,
                           Color colour) {
    if (auto piece = clip_segment(from, to, outline)) {
        canvas.draw_line(piece->first, piece->second, colour, 1.0f);
    }
}

void CardArt::draw_window(engine::Canvas& canvas) {
    Vec2 art = size();
    // Both sizes are divisors for the texture coordinates below, so an empty area must stop here.
    if (art.x <= 0.0f || art.y <= 0.0f) {
        return;
    }
    std::vector<Vec2> outline = window_outline(_window_shape, art);
    if (_image) {
        std::vector<Vec2> uvs;
        uvs.reserve(outline.size());
        for (Vec2 p : outline) {
            // Coordinates are fractions of the whole area, so the image is stretched to the
            // window's bounding size and the outline merely cuts it; its proportions are not kept.
            uvs.push_back({p.x / art.x, p.y / art.y});
        }
        canvas.draw_colored_polygon(outline, _grey ? Palette::GREY_CARD() : Color::white(), uvs, _image);
    } else {
        canvas.draw_colored_polygon(outline, window_fill);
        // The floor of 2 keeps the loops advancing when grid_step is zero or negative.
        float s = static_cast<float>(std::max(grid_step, 2));
        for (float x = s; x < art.x; x += s) {
            draw_clipped(canvas, {x, 0.0f}, {x, art.y}, outline, window_grid);
        }
        for (float y = s; y < art.y; y += s) {
            draw_clipped(canvas, {0.0f, y}, {art.x, y}, outline, window_grid);
        }
        // The centre lines are added whatever the grid step. Where one falls on a grid line, as x
        // = 60 does for a width of 120 and a step of 12, the translucent colour is laid twice and
        // looks darker.
        draw_clipped(canvas, {art.x / 2, 0.0f}, {art.x / 2, art.y}, outline, window_grid);
        draw_clipped(canvas, {0.0f, art.y / 2}, {art.x, art.y / 2}, outline, window_grid);
    }
    switch (_overlay) {
        case Overlay::CROSS_HATCH:
            for (const auto& [from, to] : hatch_lines(art, false)) {
                draw_clipped(canvas, from, to, outline, overlay_colour);
            }
            // Cross-hatching is the falling lines here plus the rising ones of HATCH.
            [[fallthrough]];
        case Overlay::HATCH:
            for (const auto& [from, to] : hatch_lines(art, true)) {
                draw_clipped(canvas, from, to, outline, overlay_colour);
            }
            break;
        case Overlay::STIPPLE: {
            for (float y = STIPPLE_STEP / 2; y < art.y; y += STIPPLE_STEP) {
                for (float x = STIPPLE_STEP / 2; x < art.x; x += STIPPLE_STEP) {
                    // A segment of zero length serves as a test of whether the dot's centre is
                    // inside the outline; the dot itself is not clipped.
                    if (clip_segment({x, y}, {x, y}, outline)) {
                        canvas.draw_circle({x, y}, STIPPLE_RADIUS, overlay_colour);
                    }
                }
            }
            break;
        }
        case Overlay::NONE:
            break;
    }
    std::vector<Vec2> closed = outline;
    closed.push_back(outline.front());
    draw_dashes(canvas, closed, window_rule, 1.0f, window_dash);
}

void CardArt::draw_free(engine::Canvas& canvas) {
    Vec2 art = size();
    canvas.draw_rect({{}, art}, _grey ? Palette::GREY_CARD_DIM() : Palette::PAPER_DIM());
    if (_image) {
        canvas.draw_texture_rect(_image, {{}, art}, false, _grey ? Palette::GREY_CARD() : Color::white());
        return;
    }
    Color ink = _grey ? Palette::GREY_LINE() : Palette::SEPIA();
    std::shared_ptr<engine::Theme> theme = UiTheme::build();
    std::shared_ptr<engine::Font> base = theme ? theme->default_font() : nullptr;
    float title_top = art.y - TITLE_BOTTOM;
    std::shared_ptr<const engine::TextLayout> layout;
    std::shared_ptr<engine::Font> font;
    if (base && !_title.empty()) {
        font = base->with_size(NAME_FONT_SIZE);
        // The floor of 1 keeps the wrapping width positive on a very narrow card.
        layout = engine::TextLayout::get(_title, font, std::max(art.x - 2 * FREE_MARGIN, 1.0f));
        int lines = std::min(layout->line_count(), TITLE_MAX_LINES);
        // The title is anchored to the bottom and grows upwards. For a card 160 by 200 with two
        // lines of 26, its top is 200 - 52 - 10 = 138; the motif's area is then 138 - 8 - 8 = 122
        // high, giving a radius of 0.36 * 122, about 43.9.
        title_top = art.y - static_cast<float>(lines) * font->height() - TITLE_BOTTOM;
    }
    float area_top = FREE_MARGIN;
    float area_height = std::max(0.0f, title_top - FREE_MARGIN - area_top);
    float radius = MOTIF_SHARE * std::min(art.x, area_height);
    draw_motif(canvas, {art.x / 2, area_top + area_height / 2}, radius, ink);
    if (layout) {
        canvas.draw_layout(*layout, {FREE_MARGIN, title_top}, Palette::INK(), engine::HorizontalAlignment::CENTER,
                           TITLE_MAX_LINES);
    }
    if (_outlined) {
        canvas.draw_rect({{}, art}, ink, false, OUTLINE_WIDTH);
    }
}

// The radius is 0 when the title leaves no height, and nothing is drawn then. Shapes are given
// around the origin and moved to the centre by the helper.
void CardArt::draw_motif(engine::Canvas& canvas, Vec2 centre, float r, Color colour) {
    if (r <= 0.0f) {
        return;
    }
    auto at = [centre](std::vector<Vec2> points) {
        for (Vec2& p : points) {
            p += centre;
        }
        return points;
    };
    switch (_shape) {
        case Shape::CIRCLE:
            canvas.draw_circle(centre, r, colour);
            break;
        case Shape::SQUARE:
            canvas.draw_rect({centre - Vec2{r, r}, {2 * r, 2 * r}}, colour);
            break;
        case Shape::TRIANGLE:
            canvas.draw_colored_polygon(at({{0, -r}, {r, 0.8f * r}, {-r, 0.8f * r}}), colour);
            break;
        case Shape::DIAMOND:
            canvas.draw_colored_polygon(at({{0, -r}, {0.75f * r, 0}, {0, r}, {-0.75f * r, 0}}), colour);
            break;
        case Shape::WAVE:
            // Three lines sit at -0.6r, 0 and 0.6r. As x runs from -r to r the sine makes two full
            // periods, so 25 points give 12 steps to each.
            for (int k = 0; k < 3; ++k) {
                std::vector<Vec2> line;
                for (int i = 0; i < WAVE_POINTS; ++i) {
                    float x = -r + 2 * r * static_cast<float>(i) / (WAVE_POINTS - 1);
                    float y = static_cast<float>(k - 1) * 0.6f * r +
                              0.18f * r * std::sin(2 * std::numbers::pi_v<float> * x / r);
                    line.push_back(centre + Vec2{x, y});
                }
                canvas.draw_polyline(line, colour, WAVE_WIDTH, true);
            }
            break;
    }
}

}  // namespace quennor
