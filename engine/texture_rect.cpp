/*
 * Draws a texture by pairing a target rectangle in the control with a source rectangle in the
 * texture, both whole at first. The stretch mode adjusts one of them, the flips then mirror the
 * source, and one draw call takes the pair. Tiling draws by itself and returns early, before the
 * flips.
 */
#include "engine/texture_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/texture.h"

namespace quennor::engine {

TextureRect::TextureRect(std::shared_ptr<Texture> texture, std::string name)
    : Control(std::move(name)), _texture(std::move(texture)) {
    set_mouse_filter(PointerFilter::PASS);
}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    _texture = std::move(texture);
    redraw();
    update_minimum_size();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    _stretch = mode;
    redraw();
}

void TextureRect::set_expand(bool on) {
    _expand = on;
    update_minimum_size();
}

void TextureRect::set_flip_h(bool flip) {
    _flip_h = flip;
    redraw();
}

void TextureRect::set_flip_v(bool flip) {
    _flip_v = flip;
    redraw();
}

Vec2 TextureRect::content_minimum_size() const {
    return _texture && !_expand ? _texture->size() : Vec2{};
}

void TextureRect::draw(Canvas& canvas) {
    if (!_texture || _texture->width() == 0 || _texture->height() == 0) {
        return;
    }
    Vec2 tex = _texture->size();
    Vec2 box = size();
    Rect2 target({}, box);
    Rect2 source({}, tex);
    switch (_stretch) {
        case StretchMode::SCALE:
            break;
        case StretchMode::TILE:
            canvas.draw_texture_rect(_texture, target, true);
            return;
        case StretchMode::KEEP:
            target = {{}, tex};
            break;
        case StretchMode::KEEP_CENTERED:
            // Rounded down to keep whole-unit offsets: a box 101 wide and a texture 64 wide give
            // 18, not 18.5. A larger texture gets a negative offset.
            target = {{std::floor((box.x - tex.x) * 0.5f), std::floor((box.y - tex.y) * 0.5f)}, tex};
            break;
        case StretchMode::KEEP_ASPECT:
        case StretchMode::KEEP_ASPECT_CENTERED: {
            // The smaller ratio makes both sides fit: a 100 × 100 texture in a 200 × 100 box keeps
            // scale 1 and, centred, starts at x = 50.
            float scale = std::min(box.x / tex.x, box.y / tex.y);
            Vec2 fitted = tex * scale;
            Vec2 at = _stretch == StretchMode::KEEP_ASPECT_CENTERED ? (box - fitted) * 0.5f : Vec2{};
            target = {at, fitted};
            break;
        }
        case StretchMode::KEEP_ASPECT_COVERED: {
            // The middle of the texture, cut to the rectangle's shape.
            float scale = std::max(box.x / tex.x, box.y / tex.y);
            // The box measured in texture units: for the same sizes the scale is 2, so 100 × 50 is
            // shown, starting at y = 25.
            Vec2 shown = box / scale;
            source = {(tex - shown) * 0.5f, shown};
            break;
        }
    }
    if (_flip_h) {
        // Starting at the right edge with a negative width mirrors the picture while the target
        // stays put.
        source = {{source.end().x, source.position.y}, {-source.size.x, source.size.y}};
    }
    if (_flip_v) {
        source = {{source.position.x, source.end().y}, {source.size.x, -source.size.y}};
    }
    canvas.draw_texture_rect_region(_texture, target, source);
}

}  // namespace quennor::engine
