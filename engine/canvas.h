#pragma once
// What a node draws with. Each call tessellates into triangles in the node's own space and appends them to
// the node's command list, which the renderer batches; nothing reaches GL here. Text is recorded as glyph
// runs, whose bitmaps the renderer picks at the scale the run is drawn at on its target.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/rect2.h"
#include "engine/transform2d.h"
#include "engine/vec2.h"

namespace quennor::engine {

class Font;
class FontFace;
class Texture;
class TextLayout;

struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// Glyphs of one font in one colour, placed in text space; basis maps text space to the node's space (the
// canvas transform when the run was recorded).
struct TextRun {
    struct Glyph {
        FontFace* face = nullptr;
        std::uint32_t id = 0;
        // The pen position on the baseline, in text space.
        Vec2 pen;
    };
    std::shared_ptr<const Font> font;
    Color color;
    Transform2D basis;
    std::vector<Glyph> glyphs;
};

// Triangles (three vertices each) sharing one texture; no texture draws plain colour. A command with a
// text run draws that run instead.
struct DrawCommand {
    std::shared_ptr<Texture> texture;
    std::vector<Vertex> vertices;
    std::shared_ptr<const TextRun> text = nullptr;
};

enum class HorizontalAlignment { LEFT, CENTER, RIGHT };

class Canvas {
public:
    explicit Canvas(std::vector<DrawCommand>& commands) : _commands(commands) {}

    // Applies to everything drawn afterwards, until changed again.
    void set_transform(const Transform2D& transform) { _transform = transform; }
    void reset_transform() { _transform = {}; }
    [[nodiscard]] const Transform2D& transform() const { return _transform; }

    void draw_triangles(const std::vector<Vertex>& vertices, const std::shared_ptr<Texture>& texture = nullptr);
    // A simple polygon, concave or convex; colors holds one colour for all points or one per point, uvs
    // (texture coordinates, 0..1 across the texture; beyond repeats on a repeating texture) none or one per point.
    void draw_polygon(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                      const std::vector<Vec2>& uvs = {}, const std::shared_ptr<Texture>& texture = nullptr);
    void draw_colored_polygon(const std::vector<Vec2>& points, Color color, const std::vector<Vec2>& uvs = {},
                              const std::shared_ptr<Texture>& texture = nullptr);
    // A width of zero or less draws a line one pixel wide. Joins are mitred (bevelled where the turn is sharp).
    // A polyline whose last point repeats its first is joined all round.
    void draw_polyline(const std::vector<Vec2>& points, Color color, float width = 1.0f, bool antialiased = false);
    void draw_polyline_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors, float width = 1.0f,
                              bool antialiased = false);
    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f, bool antialiased = false);
    // Separate segments: points in pairs.
    void draw_multiline(const std::vector<Vec2>& points, Color color, float width = 1.0f, bool antialiased = false);
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f, bool antialiased = false);
    void draw_circle(Vec2 center, float radius, Color color, bool filled = true, float width = 1.0f,
                     bool antialiased = false);
    // Angles in radians, clockwise on screen from the +x axis; a span of a full turn or more closes the ring.
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                  float width = 1.0f, bool antialiased = false);
    void draw_texture(const std::shared_ptr<Texture>& texture, Vec2 position, Color modulate = Color::white());
    // tile repeats the texture at its own size (the texture must repeat) instead of stretching it.
    void draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, bool tile = false,
                           Color modulate = Color::white());
    // source is in the texture's pixels.
    void draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Rect2& source,
                                  Color modulate = Color::white());

    // One line of text, its baseline's left end at position (line feeds start new lines below).
    void draw_string(const std::shared_ptr<Font>& font, Vec2 position, std::string_view text,
                     Color color = Color::white());
    // A laid-out paragraph, its top-left at position; each line aligned within the layout's wrap width (or
    // its own width without wrapping). max_lines < 0 draws every line; line_spacing is added between lines.
    void draw_layout(const TextLayout& layout, Vec2 position, Color color = Color::white(),
                     HorizontalAlignment alignment = HorizontalAlignment::LEFT, int max_lines = -1,
                     float line_spacing = 0.0f);

private:
    std::vector<Vertex>& target_for(const std::shared_ptr<Texture>& texture);
    void add_quad(const std::shared_ptr<Texture>& texture, const Rect2& rect, Vec2 uv0, Vec2 uv1, Color color);
    void stroke(const std::vector<Vec2>& points, const std::vector<Color>& colors, float width, bool antialiased);

    std::vector<DrawCommand>& _commands;
    Transform2D _transform;
};

}  // namespace quennor::engine
