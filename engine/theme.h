#pragma once
// Named looks for controls: per type (a control class such as "Button", or a variation that names the
// type it is based on) colours, constants, fonts, font sizes, style boxes and icons. A control asks for an
// item by name; the lookup tries the control's variation, then each base in turn, then the control's own
// class. A theme set on a node serves its whole subtree; the default font and size answer font lookups
// the types leave open.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"

namespace quennor::engine {

class Font;
class StyleBox;
class Texture;

class Theme {
public:
    // The engine's own looks for every control, used when no theme on the way up has an item.
    [[nodiscard]] static const std::shared_ptr<Theme>& fallback();
    // The game's theme below every tree's own themes (none by default).
    [[nodiscard]] static const std::shared_ptr<Theme>& project();
    static void set_project(std::shared_ptr<Theme> theme);

    void set_color(std::string_view name, std::string_view type, Color color);
    void set_constant(std::string_view name, std::string_view type, int value);
    void set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font);
    void set_font_size(std::string_view name, std::string_view type, int size_px);
    void set_stylebox(std::string_view name, std::string_view type, std::shared_ptr<StyleBox> box);
    void set_icon(std::string_view name, std::string_view type, std::shared_ptr<Texture> icon);

    [[nodiscard]] std::optional<Color> color(std::string_view name, std::string_view type) const;
    [[nodiscard]] std::optional<int> constant(std::string_view name, std::string_view type) const;
    [[nodiscard]] std::shared_ptr<Font> font(std::string_view name, std::string_view type) const;
    [[nodiscard]] std::optional<int> font_size(std::string_view name, std::string_view type) const;
    [[nodiscard]] std::shared_ptr<StyleBox> stylebox(std::string_view name, std::string_view type) const;
    [[nodiscard]] std::shared_ptr<Texture> icon(std::string_view name, std::string_view type) const;

    // A variation: a type of its own whose missing items come from base.
    void set_type_variation(std::string_view variation, std::string_view base);
    [[nodiscard]] std::string base_of(std::string_view type) const;
    [[nodiscard]] bool has_type(std::string_view type) const;

    void set_default_font(std::shared_ptr<Font> font) { _default_font = std::move(font); }
    [[nodiscard]] const std::shared_ptr<Font>& default_font() const { return _default_font; }
    // 0: none set.
    void set_default_font_size(int size_px) { _default_font_size = size_px; }
    [[nodiscard]] int default_font_size() const { return _default_font_size; }

private:
    struct Type {
        std::string base;
        std::map<std::string, Color, std::less<>> colors;
        std::map<std::string, int, std::less<>> constants;
        std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
        std::map<std::string, int, std::less<>> font_sizes;
        std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> styleboxes;
        std::map<std::string, std::shared_ptr<Texture>, std::less<>> icons;
    };
    Type& type(std::string_view name);
    [[nodiscard]] const Type* find_type(std::string_view name) const;
    // The first type along the base chain that holds the item.
    template <typename Map>
    [[nodiscard]] const typename Map::mapped_type* lookup(std::string_view name, std::string_view type,
                                                          Map Type::*member) const;

    std::map<std::string, Type, std::less<>> _types;
    std::shared_ptr<Font> _default_font;
    int _default_font_size = 0;
};

}  // namespace quennor::engine
