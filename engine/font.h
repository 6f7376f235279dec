#pragma once
// A face at a pixel size, weight, OpenType features and extra spacing per glyph. Fonts are immutable
// values shared by pointer; the with_…() calls give derived fonts. Code points the face lacks are drawn
// from the fallback face.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vec2.h"

namespace quennor::engine {

class FontFace;
class TextLayout;
struct GlyphSlot;

class Font : public std::enable_shared_from_this<Font> {
public:
    static constexpr int DEFAULT_SIZE_PX = 16;
    static constexpr int REGULAR_WEIGHT = 400;
    static constexpr int MAX_SIZE_PX = 512;

    // nullptr with an error line when the file cannot be loaded.
    [[nodiscard]] static std::shared_ptr<Font> load(std::string_view path, int size_px = DEFAULT_SIZE_PX);

    [[nodiscard]] std::shared_ptr<Font> with_size(int size_px) const;
    [[nodiscard]] std::shared_ptr<Font> with_weight(int weight) const;
    // OpenType feature tags switched on ("tnum").
    [[nodiscard]] std::shared_ptr<Font> with_features(std::vector<std::string> features) const;
    // Extra advance after each glyph (cluster), in pixels.
    [[nodiscard]] std::shared_ptr<Font> with_spacing(int glyph_spacing_px) const;

    [[nodiscard]] int size() const { return _size_px; }
    [[nodiscard]] int weight() const { return _weight; }
    [[nodiscard]] const std::vector<std::string>& features() const { return _features; }
    [[nodiscard]] int glyph_spacing() const { return _spacing_px; }
    // The regular face of the file this font was loaded from, and the face used at this weight.
    [[nodiscard]] const std::shared_ptr<FontFace>& base_face() const { return _base; }
    [[nodiscard]] const std::shared_ptr<FontFace>& face() const { return _face; }

    [[nodiscard]] float ascent() const { return _ascent; }
    [[nodiscard]] float descent() const { return _descent; }
    // One line: ascent plus descent.
    [[nodiscard]] float height() const { return _ascent + _descent; }
    [[nodiscard]] float string_width(std::string_view text) const;
    // Width and height of a paragraph wrapped at width (no wrapping at 0 or less).
    [[nodiscard]] Vec2 paragraph_size(std::string_view text, float width = 0.0f) const;
    [[nodiscard]] int line_count(std::string_view text, float width) const;
    // tab_stop: the distance between tab stops (0: the layout's default).
    [[nodiscard]] std::shared_ptr<const TextLayout> layout(std::string_view text, float width = 0.0f,
                                                           float tab_stop = 0.0f) const;

    // Identifies the font's settings (the layout cache's key).
    [[nodiscard]] const std::string& key() const { return _key; }

    // The text layer's side: the atlas slot of a glyph of one of this font's faces at this size, rasterised
    // at raster_scale physical pixels per design pixel (1: the design size itself).
    [[nodiscard]] const GlyphSlot* glyph(FontFace& face, std::uint32_t glyph_id, float raster_scale = 1.0f) const;
    // Glyphs are rasterised no larger than this, however far the drawing is scaled up; beyond it they stretch.
    static constexpr int MAX_RASTER_SIZE_PX = 256;
    // The scale to ask glyph() for when drawing at scale: capped, and rounded to a size FreeType can hold
    // (1/64 pixel), so that the bitmaps are exactly this many times the design size.
    [[nodiscard]] float raster_scale(float scale) const;

private:
    Font() = default;
    void refresh();

    std::shared_ptr<FontFace> _base;
    std::shared_ptr<FontFace> _face;
    int _size_px = DEFAULT_SIZE_PX;
    int _weight = REGULAR_WEIGHT;
    int _spacing_px = 0;
    std::vector<std::string> _features;
    float _ascent = 0.0f;
    float _descent = 0.0f;
    std::string _key;

    [[nodiscard]] std::shared_ptr<Font> copy() const;
};

}  // namespace quennor::engine
