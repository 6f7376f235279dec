#pragma once
// Builds the game's one interface theme from the theme tokens: a label variation per type style, the five
// ink buttons and the ticket button with their on-desk twins, rules, panels, text fields and scroll bars.
// All static; UiTheme keeps the theme it builds.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/style_box_flat.h"

namespace quennor::engine {
class Font;
class Theme;
}  // namespace quennor::engine

namespace quennor {

class ThemeTokens;

class ThemeBuilder {
public:
    static constexpr std::string_view PRIMARY = "button_primary";
    static constexpr std::string_view SECONDARY = "button_secondary";
    static constexpr std::string_view QUIET = "button_quiet";
    static constexpr std::string_view ICON = "button_icon";
    static constexpr std::string_view HEAVY = "button_heavy";
    static constexpr std::string_view TICKET = "button_ticket";
    static constexpr std::string_view ON_DESK = "on_desk";
    static constexpr std::string_view RULE_ON_DESK = "rule_on_desk";
    static constexpr std::string_view PAGE_PANEL = "panel_page";
    static constexpr std::string_view SLIP_PANEL = "panel_slip";

    static constexpr std::array<std::string_view, 5> BUTTON_VARIATIONS{PRIMARY, SECONDARY, QUIET, ICON, HEAVY};
    static constexpr float TYPEWRITER_TOP_PAD = 4.0f;
    static constexpr std::string_view HATCH_SPACING = "space-2";
    static constexpr float HATCH_ALPHA = 0.45f;
    static constexpr float DEBOSS_ALPHA = 0.3f;
    static constexpr std::array<std::string_view, 1> TABULAR_STYLES{"numeral"};

    struct CaptionColour {
        std::string_view state_colour;  // the platform's text colour of the state
        std::string_view caption_colour;
    };
    static constexpr std::array<CaptionColour, 6> CAPTION_COLOURS{{
        {"font_color", "caption_color"},
        {"font_hover_color", "caption_hover_color"},
        {"font_pressed_color", "caption_pressed_color"},
        {"font_focus_color", "caption_focus_color"},
        {"font_hover_pressed_color", "caption_hover_pressed_color"},
        {"font_disabled_color", "caption_disabled_color"},
    }};

    // One button's looks before they are made.
    struct Face {
        engine::Color fill;
        engine::Color hover_fill;
        engine::Color pressed_fill;
        engine::Color rule;
        engine::Color inner;
        engine::Color text;
        engine::Color hover_text;
        engine::Color deboss;
        bool scan = false;
        bool underline = false;
        bool pad = true;
        int rule_width = 0;
    };

    [[nodiscard]] static std::shared_ptr<engine::Theme> build(ThemeTokens& tokens);
    [[nodiscard]] static std::string variation_name(std::string_view type_style);
    [[nodiscard]] static std::string on_desk(std::string_view variation);
    [[nodiscard]] static std::shared_ptr<engine::Font> tabular_figures(const std::shared_ptr<engine::Font>& font);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> focus_ring(
        ThemeTokens& tokens, engine::Color colour = engine::Color::transparent());
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> panel(ThemeTokens& tokens, engine::Color fill,
                                                                     engine::Color rule,
                                                                     const std::array<float, 4>& margins,
                                                                     float radius, float width = -1.0f);
    // The face of one ink button variation (the five of BUTTON_VARIATIONS).
    [[nodiscard]] static Face ink_face(ThemeTokens& tokens, std::string_view variation);
};

}  // namespace quennor
