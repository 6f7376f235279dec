/*
 * Turns drawing calls into coloured, textured triangles and glyph runs, appended to a command list
 * that the caller owns. Shapes go through target_for, which extends the last command or starts a
 * new one, so the drawing order is kept. Outlines, lines and arcs all end in stroke, textured and
 * filled rectangles in add_quad, and text in draw_layout. The current transform is applied to each
 * vertex as it is added, so changing it later leaves earlier shapes alone; text stores the
 * transform with its run instead.
 */
#include "engine/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/font.h"
#include "engine/polygon_triangulator.h"
#include "engine/text_layout.h"
#include "engine/texture.h"

namespace quennor::engine {

namespace {

constexpr float FEATHER = 0.5f;          // half the width of the antialiasing fringe, each side of the edge
constexpr float MITER_LIMIT = 4.0f;      // longest mitre, in half-widths; longer ones are cut short
// Points closer together than this count as one in stroke, both for dropping repeats and for
// spotting a closed path.
constexpr float SAME_POINT = 1e-4f;

int circle_segments(float radius) {
    // Radius 10 gives 8, raised to 16; radius 40 gives 30; radius 200 gives 150, cut to 128. The
    // radius is taken before the transform, so a scaled-up canvas gets no extra segments.
    return std::clamp(static_cast<int>(std::ceil(radius * 0.75f)), 16, 128);
}

Color faded(Color c) {
    // Keeps red, green and blue, so across the fringe only the opacity changes.
    return c.with_alpha(0.0f);
}

}  // namespace

std::vector<Vertex>& Canvas::target_for(const std::shared_ptr<Texture>& texture) {
    // An SVG texture is drawn from a rendering at its size on screen, which differs from one drawing to the
    // next: each gets a command of its own.
    bool vector = texture && texture->is_vector();
    // Only the last command is ever extended: joining an earlier one would change what covers
    // what. The returned reference points into _commands and holds until the next command is
    // added.
    if (_commands.empty() || _commands.back().texture != texture || _commands.back().text || vector) {
        _commands.push_back(DrawCommand{texture, {}, nullptr});
    }
    return _commands.back().vertices;
}

void Canvas::draw_triangles(const std::vector<Vertex>& vertices, const std::shared_ptr<Texture>& texture) {
    if (vertices.size() < 3) {
        return;
    }
    auto& out = target_for(texture);
    // Leftover vertices that make no full triangle are dropped: 8 vertices draw 2 triangles from
    // the first 6.
    std::size_t usable = vertices.size() - vertices.size() % 3;
    for (std::size_t i = 0; i < usable; ++i) {
        Vertex v = vertices[i];
        v.position = _transform.xform(v.position);
        out.push_back(v);
    }
}

void Canvas::draw_polygon(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                          const std::vector<Vec2>& uvs, const std::shared_ptr<Texture>& texture) {
    // A count that does not match the points draws nothing, since colours and uvs are read below
    // with the point indices.
    if (colors.empty() || (colors.size() != 1 && colors.size() != points.size()) ||
        (!uvs.empty() && uvs.size() != points.size())) {
        return;
    }
    auto indices = PolygonTriangulator::triangulate(points);
    // Checked before target_for, so a polygon that yields no triangles leaves no empty command
    // behind.
    if (indices.empty()) {
        return;
    }
    auto& out = target_for(texture);
    for (std::uint32_t i : indices) {
        Vertex v;
        v.position = _transform.xform(points[i]);
        v.uv = uvs.empty() ? Vec2{} : uvs[i];
        v.color = colors.size() == 1 ? colors[0] : colors[i];
        out.push_back(v);
    }
}

void Canvas::draw_colored_polygon(const std::vector<Vec2>& points, Color color, const std::vector<Vec2>& uvs,
                                  const std::shared_ptr<Texture>& texture) {
    draw_polygon(points, {color}, uvs, texture);
}

void Canvas::draw_polyline(const std::vector<Vec2>& points, Color color, float width, bool antialiased) {
    stroke(points, {color}, width, antialiased);
}

void Canvas::draw_polyline_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors, float width,
                                  bool antialiased) {
    // stroke reads one colour per point unless there is exactly one, so other counts must stop
    // here.
    if (colors.size() != 1 && colors.size() != points.size()) {
        return;
    }
    stroke(points, colors, width, antialiased);
}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, float width, bool antialiased) {
    stroke({from, to}, {color}, width, antialiased);
}

void Canvas::draw_multiline(const std::vector<Vec2>& points, Color color, float width, bool antialiased) {
    // An odd last point is ignored: 5 points give 2 segments.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        stroke({points[i], points[i + 1]}, {color}, width, antialiased);
    }
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, float width, bool antialiased) {
    if (filled) {
        // A filled rectangle uses neither width nor antialiased.
        add_quad(nullptr, rect, {}, {}, color);
        return;
    }
    Vec2 a = rect.position;
    Vec2 b = rect.end();
    // Repeating the first corner makes stroke mitre all four corners. The line is centred on the
    // edge, so a width of 2 reaches 1 outside the rectangle.
    stroke({a, {b.x, a.y}, b, {a.x, b.y}, a}, {color}, width, antialiased);
}

void Canvas::draw_circle(Vec2 center, float radius, Color color, bool filled, float width, bool antialiased) {
    if (radius <= 0.0f) {
        return;
    }
    if (!filled) {
        // One point more than segments, because the last point falls on the first: radius 10 takes
        // 17 points for 16 segments.
        draw_arc(center, radius, 0.0f, 2.0f * std::numbers::pi_v<float>, circle_segments(radius) + 1, color, width,
                 antialiased);
        return;
    }
    int segments = circle_segments(radius);
    // With antialiasing the solid part stops half a unit inside the radius and the fringe fades
    // out half a unit beyond it: radius 10 is solid to 9.5 and gone at 10.5.
    float core = antialiased ? std::max(0.0f, radius - FEATHER) : radius;
    auto& out = target_for(nullptr);
    auto at = [&](int i, float r) {
        float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        return _transform.xform(center + Vec2::from_angle(angle) * r);
    };
    Vec2 c = _transform.xform(center);
    for (int i = 0; i < segments; ++i) {
        out.push_back({c, {}, color});
        out.push_back({at(i, core), {}, color});
        out.push_back({at(i + 1, core), {}, color});
        if (antialiased) {
            float outer = radius + FEATHER;
            Vertex a{at(i, core), {}, color};
            Vertex b{at(i + 1, core), {}, color};
            Vertex ao{at(i, outer), {}, faded(color)};
            Vertex bo{at(i + 1, outer), {}, faded(color)};
            out.insert(out.end(), {a, ao, bo, a, bo, b});
        }
    }
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                      float width, bool antialiased) {
    if (point_count < 2 || radius <= 0.0f) {
        return;
    }
    bool full = std::fabs(end_angle - start_angle) >= 2.0f * std::numbers::pi_v<float> - 1e-5f;
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(point_count) + 1);
    for (int i = 0; i < point_count; ++i) {
        // Both ends are included, so at least 2 points are needed to divide by: 5 points split the
        // span into 4 equal steps.
        float t = static_cast<float>(i) / static_cast<float>(point_count - 1);
        float angle = start_angle + (end_angle - start_angle) * t;
        points.push_back(center + Vec2::from_angle(angle) * radius);
    }
    if (full) {
        // Rounding in the angles can leave the ends slightly apart; an exact copy makes stroke see
        // the ring as closed and join it without a seam.
        points.back() = points.front();
    }
    stroke(points, {color}, width, antialiased);
}

void Canvas::add_quad(const std::shared_ptr<Texture>& texture, const Rect2& rect, Vec2 uv0, Vec2 uv1, Color color) {
    auto& out = target_for(texture);
    // Each corner is transformed by itself, so the quad stays right under rotation and skew. The
    // two triangles share the p0 to p2 diagonal.
    Vec2 p0 = _transform.xform(rect.position);
    Vec2 p1 = _transform.xform({rect.end().x, rect.position.y});
    Vec2 p2 = _transform.xform(rect.end());
    Vec2 p3 = _transform.xform({rect.position.x, rect.end().y});
    Vertex v0{p0, uv0, color};
    Vertex v1{p1, {uv1.x, uv0.y}, color};
    Vertex v2{p2, uv1, color};
    Vertex v3{p3, {uv0.x, uv1.y}, color};
    out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
}

void Canvas::draw_texture(const std::shared_ptr<Texture>& texture, Vec2 position, Color modulate) {
    if (!texture) {
        return;
    }
    add_quad(texture, Rect2(position, texture->size()), {0, 0}, {1, 1}, modulate);
}

void Canvas::draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, bool tile, Color modulate) {
    // An empty texture would mean dividing by zero when tiling.
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        return;
    }
    // Coordinates beyond 1 do the tiling: a 100 by 50 rectangle with a 32 by 32 texture ends at
    // 3.125 by 1.5625.
    Vec2 uv1 = tile ? Vec2{rect.size.x / texture->size().x, rect.size.y / texture->size().y} : Vec2{1, 1};
    add_quad(texture, rect, {0, 0}, uv1, modulate);
}

void Canvas::draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Rect2& source,
                                      Color modulate) {
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        return;
    }
    Vec2 size = texture->size();
    Vec2 uv0{source.position.x / size.x, source.position.y / size.y};
    // Pixels become fractions of the texture: in one 64 wide, a source from 16 to 48 spans 0.25 to
    // 0.75.
    Vec2 uv1{source.end().x / size.x, source.end().y / size.y};
    add_quad(texture, rect, uv0, uv1, modulate);
}

void Canvas::draw_string(const std::shared_ptr<Font>& font, Vec2 position, std::string_view text, Color color) {
    if (!font) {
        return;
    }
    auto layout = font->layout(text, 0.0f);
    // draw_layout takes the top of the text and adds the ascent back. A baseline of 100 with
    // ascent 12 passes 88, and the first line lands on 100 again.
    draw_layout(*layout, {position.x, position.y - font->ascent()}, color);
}

void Canvas::draw_layout(const TextLayout& layout, Vec2 position, Color color, HorizontalAlignment alignment,
                         int max_lines, float line_spacing) {
    const auto& font = layout.font();
    if (!font) {
        return;
    }
    auto run = std::make_shared<TextRun>();
    run->font = font;
    run->color = color;
    // Glyph positions stay untransformed in the run; the transform goes along as its basis.
    run->basis = _transform;
    float box_width = layout.wrap_width() > 0.0f ? layout.wrap_width() : layout.size().x;
    int count = max_lines < 0 ? layout.line_count() : std::min(max_lines, layout.line_count());
    for (int i = 0; i < count; ++i) {
        const TextLine& line = layout.lines()[static_cast<std::size_t>(i)];
        float x = position.x;
        if (alignment == HorizontalAlignment::CENTER) {
            x += std::round((box_width - line.width) * 0.5f);
        } else if (alignment == HorizontalAlignment::RIGHT) {
            x += box_width - line.width;
        }
        // With position.y 10, ascent 12, height 16 and spacing 2, the baselines are 22, 40 and 58.
        float baseline = position.y + font->ascent() + static_cast<float>(i) * (font->height() + line_spacing);
        for (const PlacedGlyph& g : line.glyphs) {
            run->glyphs.push_back({g.face, g.glyph, {x + g.position.x, baseline + g.position.y}});
        }
    }
    // Text without glyphs, or max_lines of 0, adds no command.
    if (!run->glyphs.empty()) {
        _commands.push_back(DrawCommand{nullptr, {}, std::move(run)});
    }
}

// Builds the line as one quad per segment, plus a fading quad on each side when antialiased.
// Neighbouring segments share the offsets worked out for their common point, so their edges meet
// without gaps.
void Canvas::stroke(const std::vector<Vec2>& input, const std::vector<Color>& input_colors, float width,
                    bool antialiased) {
    std::vector<Vec2> points;
    std::vector<Color> colors;
    points.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A zero-length segment has no direction to build an offset from. Skipping the colour
        // along with the point keeps both lists in step.
        if (!points.empty() && (input[i] - points.back()).length() < SAME_POINT) {
            continue;
        }
        points.push_back(input[i]);
        colors.push_back(input_colors.size() == 1 ? input_colors[0] : input_colors[i]);
    }
    bool closed = false;
    if (points.size() >= 3 && (points.front() - points.back()).length() < SAME_POINT) {
        // The repeated end is removed and the wrap-around indices below close the path instead;
        // its colour goes with it.
        points.pop_back();
        colors.pop_back();
        closed = true;
    }
    std::size_t n = points.size();
    if (n < 2) {
        return;
    }

    float half = (width <= 0.0f ? 1.0f : width) * 0.5f;
    float core = half;
    float outer = half;
    float alpha_scale = 1.0f;
    if (antialiased) {
        // Width 3 is solid to 1 and fades out at 2. Width 0.5 has no solid core, fades from the
        // centre to 0.75, and gets half the alpha, so a thinner line looks fainter rather than
        // wider.
        core = std::max(0.0f, half - FEATHER);
        outer = half + FEATHER;
        if (half * 2.0f < 1.0f) {
            alpha_scale = half * 2.0f;
        }
    }

    // Unit-half-width offset of each point: the mitre direction, lengthened so that the edges stay parallel.
    std::vector<Vec2> offsets(n);
    for (std::size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0;
        bool has_next = closed || i + 1 < n;
        Vec2 n_prev;
        Vec2 n_next;
        if (has_prev) {
            n_prev = (points[i] - points[(i + n - 1) % n]).normalized().orthogonal();
        }
        if (has_next) {
            n_next = (points[(i + 1) % n] - points[i]).normalized().orthogonal();
        }
        if (!has_prev) {
            offsets[i] = n_next;
        } else if (!has_next) {
            offsets[i] = n_prev;
        } else {
            Vec2 sum = n_prev + n_next;
            // The path turns straight back, so the normals cancel and give no mitre direction; the
            // next segment's normal stands in.
            if (sum.length() < 1e-3f) {
                offsets[i] = n_next;
            } else {
                Vec2 miter = sum.normalized();
                float cos_half = miter.dot(n_next);
                // A right-angle turn has cos_half 0.707 and lengthens the offset to 1.414. Below
                // 0.25 the length is held at 4, which stops sharp turns from growing long spikes.
                float scale = 1.0f / std::max(cos_half, 1.0f / MITER_LIMIT);
                offsets[i] = miter * scale;
            }
        }
    }

    auto& out = target_for(nullptr);
    std::size_t segments = closed ? n : n - 1;
    // 6 vertices for the core and 6 for the fringe on each side.
    out.reserve(out.size() + segments * (antialiased ? 18 : 6));
    for (std::size_t s = 0; s < segments; ++s) {
        std::size_t i = s;
        std::size_t j = (s + 1) % n;
        Color ci = colors[i];
        Color cj = colors[j];
        ci.a *= alpha_scale;
        cj.a *= alpha_scale;
        // The offset is added before the transform, so line width and fringe scale with the
        // canvas: width 3 at scale 2 comes out 6 wide.
        auto at = [&](std::size_t k, float by) { return _transform.xform(points[k] + offsets[k] * by); };
        // With no core the two fringes meet on the centre line and make up the whole stroke.
        if (core > 0.0f) {
            Vertex li{at(i, core), {}, ci};
            Vertex ri{at(i, -core), {}, ci};
            Vertex lj{at(j, core), {}, cj};
            Vertex rj{at(j, -core), {}, cj};
            out.insert(out.end(), {li, ri, lj, ri, rj, lj});
        }
        if (antialiased) {
            for (float side : {1.0f, -1.0f}) {
                Vertex ei{at(i, core * side), {}, ci};
                Vertex ej{at(j, core * side), {}, cj};
                Vertex oi{at(i, outer * side), {}, faded(ci)};
                Vertex oj{at(j, outer * side), {}, faded(cj)};
                out.insert(out.end(), {ei, oi, ej, oi, oj, ej});
            }
        }
    }
}

}  // namespace quennor::engine
