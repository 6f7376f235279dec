/*
 * Stores looks in one set of maps per type and finds them by following each type's base. The item
 * setters go through type(), which creates an entry on first use; the item getters go through
 * lookup(), which never does. An item not found comes back as nullopt or nullptr, so the caller
 * can ask another theme. The fallback and project themes are shared by the whole process.
 */
#include "engine/theme.h"

#include "engine/font.h"
#include "engine/style_box.h"
#include "engine/texture.h"
#include "engine/theme_defaults.h"

namespace quennor::engine {

namespace {
// A variation chain longer than this is taken to loop back on itself.
constexpr int MAX_BASE_DEPTH = 16;

std::shared_ptr<Theme>& project_slot() {
    // Made on first use, so other static initialisers may call this in any order.
    static std::shared_ptr<Theme> theme;
    return theme;
}
}  // namespace

const std::shared_ptr<Theme>& Theme::fallback() {
    static const std::shared_ptr<Theme> theme = theme_defaults::build();
    return theme;
}

const std::shared_ptr<Theme>& Theme::project() {
    return project_slot();
}

void Theme::set_project(std::shared_ptr<Theme> theme) {
    project_slot() = std::move(theme);
}

Theme::Type& Theme::type(std::string_view name) {
    auto it = _types.find(name);
    if (it == _types.end()) {
        // Map entries stay where they are when others are added, so the returned reference remains
        // valid.
        it = _types.emplace(std::string(name), Type{}).first;
    }
    return it->second;
}

const Theme::Type* Theme::find_type(std::string_view name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

// The member pointer picks the map, so one walk serves every kind of item. The result points into
// the theme, and the getters copy it out at once.
template <typename Map>
const typename Map::mapped_type* Theme::lookup(std::string_view name, std::string_view type_name,
                                               Map Type::*member) const {
    std::string_view at = type_name;
    // An empty base ends the walk. If two types name each other as base, it stops after 16 steps
    // and the item counts as missing.
    for (int depth = 0; depth < MAX_BASE_DEPTH && !at.empty(); ++depth) {
        const Type* t = find_type(at);
        // A base that was named but never given an entry also ends the search.
        if (t == nullptr) {
            return nullptr;
        }
        const Map& items = t->*member;
        if (auto it = items.find(name); it != items.end()) {
            return &it->second;
        }
        at = t->base;
    }
    return nullptr;
}

void Theme::set_color(std::string_view name, std::string_view t, Color color) {
    type(t).colors[std::string(name)] = color;
}
void Theme::set_constant(std::string_view name, std::string_view t, int value) {
    type(t).constants[std::string(name)] = value;
}
void Theme::set_font(std::string_view name, std::string_view t, std::shared_ptr<Font> font) {
    type(t).fonts[std::string(name)] = std::move(font);
}
void Theme::set_font_size(std::string_view name, std::string_view t, int size_px) {
    type(t).font_sizes[std::string(name)] = size_px;
}
void Theme::set_stylebox(std::string_view name, std::string_view t, std::shared_ptr<StyleBox> box) {
    type(t).styleboxes[std::string(name)] = std::move(box);
}
void Theme::set_icon(std::string_view name, std::string_view t, std::shared_ptr<Texture> icon) {
    type(t).icons[std::string(name)] = std::move(icon);
}

std::optional<Color> Theme::color(std::string_view name, std::string_view t) const {
    const Color* found = lookup(name, t, &Type::colors);
    return found ? std::optional<Color>(*found) : std::nullopt;
}
std::optional<int> Theme::constant(std::string_view name, std::string_view t) const {
    const int* found = lookup(name, t, &Type::constants);
    return found ? std::optional<int>(*found) : std::nullopt;
}
std::shared_ptr<Font> Theme::font(std::string_view name, std::string_view t) const {
    const auto* found = lookup(name, t, &Type::fonts);
    // A stored null pointer looks the same as a missing item, yet it ends the walk and so hides
    // the base's font.
    return found ? *found : nullptr;
}
std::optional<int> Theme::font_size(std::string_view name, std::string_view t) const {
    const int* found = lookup(name, t, &Type::font_sizes);
    return found ? std::optional<int>(*found) : std::nullopt;
}
std::shared_ptr<StyleBox> Theme::stylebox(std::string_view name, std::string_view t) const {
    const auto* found = lookup(name, t, &Type::styleboxes);
    return found ? *found : nullptr;
}
std::shared_ptr<Texture> Theme::icon(std::string_view name, std::string_view t) const {
    const auto* found = lookup(name, t, &Type::icons);
    return found ? *found : nullptr;
}

void Theme::set_type_variation(std::string_view variation, std::string_view base) {
    // The base need not exist yet. Calling again replaces the base and keeps the variation's own
    // items.
    type(variation).base = std::string(base);
}

std::string Theme::base_of(std::string_view t) const {
    const Type* found = find_type(t);
    // An unknown type and a type without a base both give an empty string.
    return found ? found->base : std::string{};
}

bool Theme::has_type(std::string_view t) const {
    // True once a setter has named the type; being named only as a base is not enough.
    return find_type(t) != nullptr;
}

}  // namespace quennor::engine
