#include "engine/glyph_atlas.h"

#include <algorithm>
#include <set>

#include "engine/texture.h"

namespace quennor::engine {

namespace {
constexpr int WHITE_BLOCK = 4;
constexpr int PADDING = 1;
// The pages' paper: white, so that smoothing at a glyph's edge blends its colour with clear white.
const Color PAPER(1, 1, 1, 0);
}  // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const GlyphKey& key) const {
    std::uint64_t h = (static_cast<std::uint64_t>(key.face) << 40) ^ (static_cast<std::uint64_t>(key.size_px) << 28) ^
                      (static_cast<std::uint64_t>(key.scale_units) << 12) ^ key.glyph;
    h ^= static_cast<std::uint64_t>(key.glyph) << 52;
    return std::hash<std::uint64_t>{}(h);
}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() {
    clear();
}

void GlyphAtlas::clear() {
    _pages.clear();
    _slots.clear();
    _pictures.clear();
    add_page();
    _pages[0]->write_region(0, 0, Image(WHITE_BLOCK, WHITE_BLOCK, Color::white()));
    _shelf_x = WHITE_BLOCK + PADDING;
    _shelf_y = PADDING;
    _shelf_height = WHITE_BLOCK - PADDING;
}

void GlyphAtlas::begin_frame(float screen_scale) {
    // The pages keep their pixels on the GPU alone: under a new context they hold nothing.
    if (std::any_of(_pages.begin(), _pages.end(), [](const auto& page) { return page->lost_regions(); })) {
        clear();
        _page_budget = PAGE_BUDGET;
        _started_over = true;
        _screen_scale = screen_scale;
        return;
    }
    bool rescaled = _screen_scale != 0.0f && screen_scale != _screen_scale;
    _screen_scale = screen_scale;
    bool drawn_from_empty = _started_over;
    _started_over = false;
    if (!rescaled && page_count() > _page_budget && drawn_from_empty) {
        // The last frame began with an empty atlas and still needed all of these pages: that is what the
        // screen shows, and starting over again would rasterise all of it anew every frame.
        _page_budget = page_count();
        return;
    }
    if (rescaled || page_count() > _page_budget) {
        clear();
        _page_budget = PAGE_BUDGET;
        _started_over = true;
    }
}

std::vector<float> GlyphAtlas::scales() const {
    std::set<int> units;
    for (const auto& [key, slot] : _slots) {
        units.insert(key.scale_units);
    }
    std::vector<float> out;
    for (int u : units) {
        out.push_back(static_cast<float>(u) / static_cast<float>(SCALE_UNITS));
    }
    return out;
}

void GlyphAtlas::add_page() {
    auto texture = Texture::gpu_canvas(PAGE_SIZE, PAGE_SIZE);
    texture->set_filter(TextureFilter::LINEAR);
    _pages.push_back(texture);
    // Glyphs keep a clear texel from the page's edges too: a filtered sample half a texel outside a glyph
    // must read empty paper, not the glyph's own edge clamped.
    _shelf_x = PADDING;
    _shelf_y = PADDING;
    _shelf_height = 0;
}

std::pair<int, int> GlyphAtlas::place(int width, int height) {
    if (_shelf_x + width + PADDING > PAGE_SIZE) {
        _shelf_y += _shelf_height + PADDING;
        _shelf_x = PADDING;
        _shelf_height = 0;
    }
    if (_shelf_y + height + PADDING > PAGE_SIZE) {
        add_page();
    }
    int x = _shelf_x;
    int y = _shelf_y;
    _shelf_x += width + PADDING;
    _shelf_height = std::max(_shelf_height, height);
    return {x, y};
}

const GlyphSlot* GlyphAtlas::picture(const Texture& texture) {
    if (!texture.can_share_a_page() || texture.width() > MAX_PICTURE_SIDE || texture.height() > MAX_PICTURE_SIDE) {
        return nullptr;
    }
    auto found = _pictures.find(texture.id());
    if (found != _pictures.end() && found->second.version == texture.version()) {
        return &found->second.slot;
    }
    const Image& source = texture.image();
    const int w = source.width();
    const int h = source.height();
    // One texel around the picture repeats its edge, or for a repeated picture its opposite edge, so that
    // smoothing there reads what the picture's own texture would give.
    auto [x, y] = place(w + 2, h + 2);
    const bool wraps = texture.repeat();
    auto source_at = [wraps](int i, int n) { return wraps ? (i + n) % n : std::clamp(i, 0, n - 1); };
    auto& page = _pages.back();
    Image copy(w + 2, h + 2);
    auto& pixels = copy.pixels();
    const auto& from = source.pixels();
    const auto stride = static_cast<std::size_t>(w + 2);
    for (int row = -1; row <= h; ++row) {
        int source_row = source_at(row, h);
        for (int col = -1; col <= w; ++col) {
            int source_col = source_at(col, w);
            std::size_t to = (static_cast<std::size_t>(row + 1) * stride + static_cast<std::size_t>(col + 1)) * 4;
            std::size_t at = (static_cast<std::size_t>(source_row) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(source_col)) * 4;
            std::copy(from.begin() + static_cast<std::ptrdiff_t>(at), from.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    page->write_region(x, y, std::move(copy));
    GlyphSlot slot;
    slot.page = page_count() - 1;
    float inv = 1.0f / static_cast<float>(PAGE_SIZE);
    slot.uv = Rect2(static_cast<float>(x + 1) * inv, static_cast<float>(y + 1) * inv, static_cast<float>(w) * inv,
                    static_cast<float>(h) * inv);
    slot.size = {static_cast<float>(w), static_cast<float>(h)};
    Picture& held = _pictures[texture.id()];
    held = {texture.version(), slot};
    return &held.slot;
}

Vec2 GlyphAtlas::white_uv() const {
    float c = (static_cast<float>(WHITE_BLOCK) * 0.5f) / static_cast<float>(PAGE_SIZE);
    return {c, c};
}

const GlyphSlot* GlyphAtlas::find(const GlyphKey& key) const {
    auto it = _slots.find(key);
    return it == _slots.end() ? nullptr : &it->second;
}

const GlyphSlot* GlyphAtlas::add(const GlyphKey& key, int width, int height, const std::uint8_t* coverage, int pitch,
                                 Vec2 offset) {
    width = std::clamp(width, 0, PAGE_SIZE - 2 * PADDING);
    height = std::clamp(height, 0, PAGE_SIZE - 2 * PADDING);
    auto [x, y] = place(width, height);

    // The bitmap with the clear texel around it that smoothing at its edges reads (the padding between
    // neighbours, so they write the same there); only these pixels go up to the GPU.
    Image bitmap(width + 2 * PADDING, height + 2 * PADDING, PAPER);
    auto& pixels = bitmap.pixels();
    const auto stride = static_cast<std::size_t>(width + 2 * PADDING);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            pixels[(static_cast<std::size_t>(row + PADDING) * stride + static_cast<std::size_t>(col + PADDING)) * 4 + 3] =
                coverage[row * pitch + col];
        }
    }
    _pages.back()->write_region(x - PADDING, y - PADDING, std::move(bitmap));
    GlyphSlot slot;
    slot.page = page_count() - 1;
    float inv = 1.0f / static_cast<float>(PAGE_SIZE);
    slot.uv = Rect2(static_cast<float>(x) * inv, static_cast<float>(y) * inv, static_cast<float>(width) * inv,
                    static_cast<float>(height) * inv);
    slot.offset = offset;
    slot.size = {static_cast<float>(width), static_cast<float>(height)};
    return &(_slots[key] = slot);
}

}  // namespace quennor::engine
