/*
 * Derives fonts from a loaded face, measures text through the text layout and rasterises glyphs
 * into the shared atlas. A derived font is a copy with one setting changed, after which refresh()
 * recomputes its metrics and key. Fonts can share one FontFace whose current size is mutable
 * state, so code here sets the size just before reading from the face.
 */
#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/font_face.h"
#include "engine/glyph_atlas.h"
#include "engine/text_layout.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* FONT_OWNER = "Font";
}

std::shared_ptr<Font> Font::load(std::string_view path, int size_px) {
    auto face = FontFace::load(path);
    if (!face) {
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_base = face;
    font->_face = face;
    font->_size_px = std::clamp(size_px, 1, MAX_SIZE_PX);
    font->refresh();
    return font;
}

// Ascent, descent and key are not carried over, as they follow from the settings; refresh()
// computes them.
std::shared_ptr<Font> Font::copy() const {
    std::shared_ptr<Font> font(new Font());
    font->_base = _base;
    font->_face = _face;
    font->_size_px = _size_px;
    font->_weight = _weight;
    font->_spacing_px = _spacing_px;
    font->_features = _features;
    return font;
}

std::shared_ptr<Font> Font::with_size(int size_px) const {
    auto font = copy();
    // Out-of-range sizes are clamped, not refused: 0 becomes 1 and 900 becomes 512.
    font->_size_px = std::clamp(size_px, 1, MAX_SIZE_PX);
    font->refresh();
    return font;
}

std::shared_ptr<Font> Font::with_weight(int weight) const {
    if (weight < 1 || weight > 1000) {
        log::error(FONT_OWNER, format("weight must be 1 to 1000 (got %d)", weight));
        return copy();
    }
    auto font = copy();
    font->_weight = weight;
    // Starts from the base face rather than the current one, so successive weight changes do not
    // build on each other.
    font->_face = _base->for_weight(weight);
    font->refresh();
    return font;
}

std::shared_ptr<Font> Font::with_features(std::vector<std::string> features) const {
    auto font = copy();
    // Malformed tags are logged and dropped while the rest still apply. The list replaces the
    // earlier features instead of adding to them.
    std::erase_if(features, [](const std::string& tag) {
        if (tag.size() != 4) {
            log::error(FONT_OWNER, format("not an OpenType feature tag: %s", tag));
            return true;
        }
        return false;
    });
    font->_features = std::move(features);
    font->refresh();
    return font;
}

std::shared_ptr<Font> Font::with_spacing(int glyph_spacing_px) const {
    auto font = copy();
    font->_spacing_px = glyph_spacing_px;
    font->refresh();
    return font;
}

void Font::refresh() {
    _face->set_pixel_size(_size_px);
    FT_Face ft = _face->ft_face();
    // FreeType gives metrics in 1/64 pixel, with the descender normally negative: 960 and -256
    // become an ascent of 15 and a descent of 4.
    _ascent = static_cast<float>(ft->size->metrics.ascender) / 64.0f;
    _descent = static_cast<float>(-ft->size->metrics.descender) / 64.0f;
    std::string features;
    for (const auto& f : _features) {
        features += f + ",";
    }
    // Any setting that affects layout must be part of this key, or two different fonts would share
    // cached layouts. Feature order counts too.
    _key = format("%d|%d|%d|%d|%s", static_cast<int>(_face->id()), _size_px, _weight, _spacing_px, features);
}

float Font::string_width(std::string_view text) const {
    return layout(text, 0.0f)->size().x;
}

Vec2 Font::paragraph_size(std::string_view text, float width) const {
    return layout(text, width)->size();
}

int Font::line_count(std::string_view text, float width) const {
    return layout(text, width)->line_count();
}

std::shared_ptr<const TextLayout> Font::layout(std::string_view text, float width, float tab_stop) const {
    // shared_from_this() needs the font to be owned by a shared_ptr, which the private constructor
    // ensures by leaving creation to load() and copy().
    return TextLayout::get(text, shared_from_this(), width, tab_stop);
}

namespace {

// The physical size in 1/64 pixels of a design size at a scale.
long size_64ths(int size_px, float scale) {
    // At least one unit, so that a tiny scale never asks for size zero.
    return std::max(1L, std::lround(static_cast<double>(size_px) * scale * 64.0));
}

int scale_units(float scale) {
    return static_cast<int>(std::lround(static_cast<double>(scale) * GlyphAtlas::SCALE_UNITS));
}

}  // namespace

float Font::raster_scale(float scale) const {
    // Written as a negation so that NaN also falls back to 1.
    if (!(scale > 0.0f)) {
        return 1.0f;
    }
    scale = std::min(scale, static_cast<float>(MAX_RASTER_SIZE_PX) / static_cast<float>(_size_px));
    // Size 10 at scale 1.33 is 851.2 units, rounded to 851, so the result is 851 / 640, about
    // 1.3297. The cap depends on the size: a 16 pixel font stops at 16, a 512 pixel font at 0.5.
    return static_cast<float>(size_64ths(_size_px, scale)) / 64.0f / static_cast<float>(_size_px);
}

// Applies no upper cap itself, so the scale should come from raster_scale(). The scale enters the
// key as a whole number, letting nearly equal scales share a slot.
const GlyphSlot* Font::glyph(FontFace& face, std::uint32_t glyph_id, float raster_scale) const {
    GlyphKey key{face.id(), glyph_id, _size_px, std::max(1, scale_units(raster_scale))};
    GlyphAtlas& atlas = GlyphAtlas::shared();
    if (const GlyphSlot* slot = atlas.find(key)) {
        return slot;
    }
    face.set_size_64ths(size_64ths(_size_px, raster_scale));
    FT_Face ft = face.ft_face();
    if (FT_Load_Glyph(ft, glyph_id, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0 ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        // A glyph that fails to load or render is added as an empty 0 by 0 slot under its own key.
        return atlas.add(key, 0, 0, nullptr, 0, {});
    }
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    // FreeType measures bitmap_top upward from the baseline, while y grows downward here: a top of
    // 12 gives -12.
    Vec2 offset{static_cast<float>(ft->glyph->bitmap_left), -static_cast<float>(ft->glyph->bitmap_top)};
    // The buffer belongs to FreeType and lasts only until the next glyph is loaded on this face.
    // The pitch goes along because rows may be padded beyond the width.
    return atlas.add(key, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.buffer, bitmap.pitch,
                     offset);
}

}  // namespace quennor::engine
