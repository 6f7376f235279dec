#pragma once
// Shows a texture in its rectangle: stretched, at its own size (optionally centred), fitted or covering
// with its aspect kept, or tiled. Its minimum size is the texture's unless expand is on.

#include <memory>

#include "engine/control.h"

namespace quennor::engine {

class Texture;

enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

class TextureRect final : public Control {
public:
    static constexpr std::string_view TYPE = "TextureRect";

    explicit TextureRect(std::shared_ptr<Texture> texture = nullptr, std::string name = "TextureRect");

    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    [[nodiscard]] StretchMode stretch_mode() const { return _stretch; }
    void set_stretch_mode(StretchMode mode);
    // The texture's size no longer sets the minimum size.
    [[nodiscard]] bool expand() const { return _expand; }
    void set_expand(bool on);
    void set_flip_h(bool flip);
    void set_flip_v(bool flip);

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> _texture;
    StretchMode _stretch = StretchMode::SCALE;
    bool _expand = false;
    bool _flip_h = false;
    bool _flip_v = false;
};

}  // namespace quennor::engine
