#pragma once
// The process-wide atlas of rasterised glyphs: pages of white pixels whose alpha is the glyph's coverage,
// so text tints like any shape. Page 0 also keeps a white block that plain-colour shapes sample, so shapes
// and text share a texture and batch together; small pictures (icons, art, papers drawn once) are copied
// onto the pages too, so that they batch with them. Glyphs are kept per raster scale (the physical pixels per
// design pixel they were drawn at); when the screen's scale changes, or the pages outgrow their budget,
// the atlas starts over at the next frame and holds only what is drawn from then on.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/rect2.h"
#include "engine/vec2.h"

namespace quennor::engine {

class Texture;

struct GlyphSlot {
    int page = 0;
    Rect2 uv;          // in 0..1 page units
    Vec2 offset;       // from the pen position to the bitmap's top-left, in physical pixels
    Vec2 size;         // bitmap size in physical pixels
};

// One glyph of one face, at a design size and a raster scale (in 1/SCALE_UNITS steps).
struct GlyphKey {
    std::uint32_t face = 0;
    std::uint32_t glyph = 0;
    int size_px = 0;
    int scale_units = 0;
    bool operator==(const GlyphKey&) const = default;
};

class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;
    static constexpr int SCALE_UNITS = 4096;
    // Pages kept across frames; past this the atlas starts over at the next frame. A screen whose text
    // alone needs more, drawn from an empty atlas, keeps what it needs until the atlas next starts over.
    static constexpr int PAGE_BUDGET = 4;

    [[nodiscard]] static GlyphAtlas& shared();

    [[nodiscard]] const std::shared_ptr<Texture>& page(int index) const { return _pages[static_cast<std::size_t>(index)]; }
    [[nodiscard]] int page_count() const { return static_cast<int>(_pages.size()); }
    // A texture coordinate inside the white block of page 0.
    [[nodiscard]] Vec2 white_uv() const;

    [[nodiscard]] const GlyphSlot* find(const GlyphKey& key) const;
    // Copies a coverage bitmap (one byte per pixel, rows of pitch bytes) into a free spot.
    const GlyphSlot* add(const GlyphKey& key, int width, int height, const std::uint8_t* coverage, int pitch,
                         Vec2 offset);
    // A small picture's place on the pages, copied there at its first use (and again when it changed), with a
    // texel around it so that smoothing reads as the picture's own texture would there; nullptr for
    // a picture that cannot share a page or is larger than MAX_PICTURE_SIDE.
    static constexpr int MAX_PICTURE_SIDE = 384;
    const GlyphSlot* picture(const Texture& texture);
    // Forgets every glyph (tests use it to start from a known state).
    void clear();

    // Called before anything of a frame is drawn, with the screen's content scale: lets the glyphs go when
    // that scale changed since the last frame or the pages outgrew their budget. Never clears mid-frame,
    // so the slots a frame has batched stay valid until it is drawn.
    void begin_frame(float screen_scale);

    [[nodiscard]] std::size_t glyph_count() const { return _slots.size(); }
    // The distinct raster scales of the glyphs held, ascending.
    [[nodiscard]] std::vector<float> scales() const;

private:
    struct KeyHash {
        std::size_t operator()(const GlyphKey& key) const;
    };

    GlyphAtlas();
    void add_page();
    // A free spot of that size on the last page (a new page when it is full).
    std::pair<int, int> place(int width, int height);

    std::vector<std::shared_ptr<Texture>> _pages;
    std::unordered_map<GlyphKey, GlyphSlot, KeyHash> _slots;
    struct Picture {
        std::uint64_t version = 0;
        GlyphSlot slot;
    };
    std::unordered_map<std::uint64_t, Picture> _pictures;
    // Shelf packing: the current shelf's top, height and fill on the last page.
    int _shelf_y = 0;
    int _shelf_height = 0;
    int _shelf_x = 0;
    float _screen_scale = 0.0f;
    int _page_budget = PAGE_BUDGET;
    // The atlas started over at the beginning of the frame being drawn.
    bool _started_over = false;
};

}  // namespace quennor::engine
