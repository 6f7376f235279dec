#pragma once
// The process-wide atlas of rasterised glyphs: pages of white pixels whose alpha is the glyph's coverage,
// so text tints like any shape. Page 0 also keeps a white block that plain-colour shapes sample, so shapes
// and text share a texture and batch together.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/rect2.h"
#include "engine/vec2.h"

namespace quennor::engine {

class Texture;

struct GlyphSlot {
    int page = 0;
    Rect2 uv;          // in 0..1 page units
    Vec2 offset;       // from the pen position to the bitmap's top-left, in pixels
    Vec2 size;         // bitmap size in pixels
};

class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    [[nodiscard]] static GlyphAtlas& shared();

    [[nodiscard]] const std::shared_ptr<Texture>& page(int index) const { return _pages[static_cast<std::size_t>(index)]; }
    [[nodiscard]] int page_count() const { return static_cast<int>(_pages.size()); }
    // A texture coordinate inside the white block of page 0.
    [[nodiscard]] Vec2 white_uv() const;

    [[nodiscard]] const GlyphSlot* find(std::uint64_t key) const;
    // Copies a coverage bitmap (one byte per pixel, rows of pitch bytes) into a free spot.
    const GlyphSlot* add(std::uint64_t key, int width, int height, const std::uint8_t* coverage, int pitch, Vec2 offset);
    // Forgets every glyph (tests use it to start from a known state).
    void clear();

private:
    GlyphAtlas();
    void add_page();

    std::vector<std::shared_ptr<Texture>> _pages;
    std::unordered_map<std::uint64_t, GlyphSlot> _slots;
    // Shelf packing: the current shelf's top, height and fill on the last page.
    int _shelf_y = 0;
    int _shelf_height = 0;
    int _shelf_x = 0;
};

}  // namespace quennor::engine
