/*
 * Turns the shared theme tokens into the interface theme and into ready-made desks, covers,
 * buttons and labels. The factories set a theme variation by name and, for labels, add size and
 * colour overrides on top. The file's helpers read tokens and loose JSON records and give zeros or
 * magenta when a value is absent, so a factory still returns a usable control. Separate from these
 * are the line counter and the hover refresh, which work on the font and on the running scene
 * tree.
 */
#include "scenes/common/ui_theme.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/text_layout.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "engine/theme.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/palette.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Side;

// Indexed by ButtonStyle in make_button, so the order here must follow that enum.
const std::array<std::string_view, 6> UiTheme::BUTTON_VARIATIONS{ThemeBuilder::PRIMARY, ThemeBuilder::SECONDARY,
                                                                  ThemeBuilder::QUIET,   ThemeBuilder::ICON,
                                                                  ThemeBuilder::HEAVY,   ThemeBuilder::TICKET};

namespace {

struct Sizes {
    int small = 0;
    int body = 0;
    float touch = 0.0f;
};

const Sizes& sizes() {
    // Worked out once, at the first call of any of the three size getters, and kept. The shared
    // tokens must be available by then, or the sizes stay 0 for the rest of the run.
    static const Sizes values = [] {
        Sizes s;
        if (ThemeTokens* tokens = ThemeTokens::shared()) {
            s.small = tokens->type_style("body").size;
            s.body = tokens->type_style("body-l").size;
            const Json* touch = tokens->value("touch/min_height");
            s.touch = touch && touch->is_number() ? touch->get<float>() : 0.0f;
        }
        return s;
    }();
    return values;
}

// Without tokens the answer is magenta, which stands out on screen instead of passing for a real
// colour.
Color semantic(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->semantic(name) : ThemeTokens::MAGENTA;
}

float number_in(const Json& record, std::string_view key) {
    return record.is_object() ? static_cast<float>(json::number_or(record, key, 0.0)) : 0.0f;
}

// Accepts a list of exactly two numbers; a missing key or any other shape gives a zero vector.
engine::Vec2 pair_in(const Json& record, std::string_view key) {
    if (!record.is_object() || !record.contains(key)) {
        return {};
    }
    const Json& list = record[std::string(key)];
    if (!list.is_array() || list.size() != 2 || !list[0].is_number() || !list[1].is_number()) {
        return {};
    }
    return {list[0].get<float>(), list[1].get<float>()};
}

}  // namespace

int UiTheme::SMALL_FONT_SIZE() { return sizes().small; }
int UiTheme::BODY_FONT_SIZE() { return sizes().body; }
float UiTheme::MIN_TOUCH_SIZE() { return sizes().touch; }

std::shared_ptr<engine::Theme> UiTheme::build() {
    static std::shared_ptr<engine::Theme> theme;
    // Unlike the sizes, a missing theme is not remembered: the result is null while there are no
    // tokens, and a later call tries again.
    if (!theme) {
        if (ThemeTokens* tokens = ThemeTokens::shared()) {
            theme = ThemeBuilder::build(*tokens);
        }
    }
    return theme;
}

std::unique_ptr<engine::ColorRect> UiTheme::desk(const Json& vignette) {
    auto rect = std::make_unique<engine::ColorRect>(semantic("surface.screen"), "Desk");
    rect->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    rect->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The vignette is a soft round glow painted once into a square image and stretched over part
    // of the desk. An empty or non-object record leaves the plain colour.
    if (vignette.is_object() && !vignette.empty()) {
        constexpr int SIDE = 256;
        auto colour = ThemeTokens::parse_colour(json::string_or(vignette, "colour")).value_or(ThemeTokens::MAGENTA);
        float alpha = number_in(vignette, "alpha");
        engine::Image image(SIDE, SIDE);
        float half = static_cast<float>(SIDE) / 2.0f;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                // The half moves the sample to the pixel's centre, which keeps the picture
                // symmetric: columns 127 and 128 lie equally far left and right of the middle.
                float dx = (static_cast<float>(x) + 0.5f - half) / half;
                float dy = (static_cast<float>(y) + 0.5f - half) / half;
                float t = std::clamp(std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Opacity falls in a straight line from the middle to the rim. With an alpha of
                // 0.4, a pixel halfway out gets 0.2, and the corners, whose distance is clamped to
                // 1, get 0, so no square outline shows.
                image.set_pixel(x, y, colour.with_alpha(alpha * (1.0f - t)));
            }
        }
        auto* picture = rect->make_child<engine::TextureRect>(engine::Texture::from_image(std::move(image)),
                                                              "Vignette");
        picture->set_expand(true);
        picture->set_stretch_mode(engine::StretchMode::SCALE);
        picture->set_mouse_filter(engine::PointerFilter::IGNORE);
        engine::Vec2 centre = pair_in(vignette, "centre");
        engine::Vec2 radius = pair_in(vignette, "radius");
        float stop = number_in(vignette, "stop");
        // The anchors are fractions of the desk, so the glow follows its size. A centre of 0.5, a
        // radius of 0.6 and a stop of 0.5 span 0.2 to 0.8. Different x and y radii stretch the
        // circle into an ellipse.
        picture->set_anchor(Side::LEFT, centre.x - radius.x * stop);
        picture->set_anchor(Side::RIGHT, centre.x + radius.x * stop);
        picture->set_anchor(Side::TOP, centre.y - radius.y * stop);
        picture->set_anchor(Side::BOTTOM, centre.y + radius.y * stop);
        for (Side side : {Side::LEFT, Side::TOP, Side::RIGHT, Side::BOTTOM}) {
            // Zero offsets leave the rectangle to the anchors alone.
            picture->set_offset(side, 0.0f);
        }
    }
    return rect;
}

std::unique_ptr<engine::ColorRect> UiTheme::dim() {
    Color cover = semantic("surface.letterbox");
    auto rect = std::make_unique<engine::ColorRect>(cover.with_alpha(Dialog::DIM_ALPHA), "Dim");
    rect->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The cover only darkens; it does not take the pointer itself.
    rect->set_mouse_filter(engine::PointerFilter::IGNORE);
    return rect;
}

std::unique_ptr<CaptionButton> UiTheme::make_button(std::string text, ButtonStyle style, bool on_desk) {
    auto button = std::make_unique<CaptionButton>(std::move(text));
    std::string_view variation = BUTTON_VARIATIONS[static_cast<std::size_t>(style)];
    button->set_theme_type_variation(on_desk ? ThemeBuilder::on_desk(variation) : std::string(variation));
    engine::Vec2 least{BUTTON_MIN_WIDTH, MIN_TOUCH_SIZE()};
    if (style == ButtonStyle::ICON) {
        ThemeTokens* tokens = ThemeTokens::shared();
        const Json* icon_button = tokens ? tokens->value("touch/icon_button") : nullptr;
        // The token is a bare list, so it is wrapped in a record to go through the same checks as
        // other pairs. Without it an icon button has no minimum size.
        least = icon_button ? pair_in(Json{{"size", *icon_button}}, "size") : engine::Vec2{};
    }
    button->set_custom_minimum_size(least);
    // Every button made here sounds on a press, so callers need not play the click themselves.
    button->pressed.connect(*button, [] { click(); });
    return button;
}

std::unique_ptr<engine::Label> UiTheme::make_styled_label(std::string text, std::string_view style, bool on_desk,
                                                          bool secondary) {
    auto label = std::make_unique<engine::Label>(std::move(text));
    label->set_theme_type_variation(ThemeBuilder::variation_name(style));
    ThemeTokens* tokens = ThemeTokens::shared();
    const TypeStyle* record = tokens ? &tokens->type_style(style) : nullptr;
    // A style without a positive size adds no override and leaves the size to the theme.
    if (record && record->size > 0) {
        label->add_theme_font_size_override("font_size", record->size);
    }
    std::string_view colour = on_desk ? (secondary ? "text.on-desk-secondary" : "text.on-desk")
                                      : (secondary ? "text.secondary" : "text.primary");
    label->add_theme_color_override("font_color", semantic(colour));
    label->set_uppercase(record && record->caps);
    // Titles and display styles stay on one line; all other styles wrap, and a caller that wants
    // them unwrapped must turn that off.
    bool unwrapped = style == "title" || style.starts_with("display");
    label->set_autowrap(!unwrapped);
    return label;
}

std::unique_ptr<engine::Label> UiTheme::make_label(std::string text, int font_size) {
    return make_label(std::move(text), font_size, Palette::TEXT_LIGHT());
}

std::unique_ptr<engine::Label> UiTheme::make_label(std::string text, int font_size, Color colour) {
    if (font_size <= 0) {
        font_size = BODY_FONT_SIZE();
    }
    auto label = std::make_unique<engine::Label>(std::move(text));
    // The variation comes from the closest label style, while the override below keeps the exact
    // size asked for, even if no style has it.
    label->set_theme_type_variation(ThemeBuilder::variation_name(label_style(font_size)));
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", colour);
    return label;
}

void UiTheme::click() { AudioPlayer::effect(CLICK_SOUND); }

// Lays the text out at the given width and divides its height by that of one line: 60 over 20 is
// 3. Rounding absorbs small differences between the two measures. The answer is at least 1, also
// for empty text or when the style has no usable font.
int UiTheme::text_lines(std::string_view text, std::string_view style, float width) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const TypeStyle* record = tokens ? &tokens->type_style(style) : nullptr;
    if (!record || !record->font || record->size <= 0) {
        return 1;
    }
    auto font = record->font->with_size(record->size);
    float height = font->height();
    if (height <= 0.0f) {
        return 1;
    }
    engine::Vec2 block = font->paragraph_size(text, std::max(width, 1.0f));
    return std::max(1, static_cast<int>(std::round(block.y / height)));
}

// When controls move under a resting pointer, no motion event comes to update the hover. This
// sends one at the pointer's present position, later rather than at once, so that the caller can
// finish its changes first.
void UiTheme::resync_hover(engine::Control& control) {
    // The control may be freed before the deferred call runs, so the call holds a handle and looks
    // it up again instead of keeping a reference.
    engine::NodeHandle<engine::Control> weak = control.handle_as<engine::Control>();
    engine::SceneTree* tree = control.tree() ? control.tree() : engine::SceneTree::current();
    if (!tree) {
        return;
    }
    tree->call_deferred([weak] {
        engine::Control* target = weak.get();
        if (!target || !target->is_inside_tree()) {
            return;
        }
        engine::SceneTree* live = target->tree();
        // A touch leaves no resting pointer, and one outside the window hovers over nothing, so
        // neither gets a made-up motion.
        if (PressDetector::pointer_is_touch() || !PressDetector::pointer_inside(live)) {
            return;
        }
        engine::Vec2 at = live->pointer_position();
        if (!engine::Rect2({}, live->canvas_size()).has_point(at)) {
            return;
        }
        auto motion = std::make_unique<engine::MouseMotionEvent>();
        motion->position = at;
        live->dispatch_input(*motion);
    });
}

// An exact size wins; otherwise the last listed style smaller than the size is taken, which is the
// nearest below as long as LABEL_STYLES runs from small to large. With sizes 16, 20 and 28, a 24
// gives the style of 20, and a 12 falls back to the first.
std::string_view UiTheme::label_style(int font_size) {
    ThemeTokens* tokens = ThemeTokens::shared();
    if (!tokens) {
        return LABEL_STYLES[0];
    }
    for (std::string_view style : LABEL_STYLES) {
        if (tokens->type_style(style).size == font_size) {
            return style;
        }
    }
    std::string_view answer = LABEL_STYLES[0];
    for (std::string_view style : LABEL_STYLES) {
        if (tokens->type_style(style).size < font_size) {
            answer = style;
        }
    }
    return answer;
}

}  // namespace quennor
