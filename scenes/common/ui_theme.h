#pragma once
// The one interface theme (built on first use and kept) and the factories every screen uses: the standard
// button and the styled label, the desk background, the modal dim cover, the click sound, a line counter for
// wrapped text and the hover refresh after a layout change. All static.

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "platform/json.h"

namespace quennor::engine {
class ColorRect;
class Control;
class Label;
class Theme;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;

// The modal page's cover.
struct Dialog {
    static constexpr float DIM_ALPHA = 0.6f;
};

class UiTheme {
public:
    enum class ButtonStyle { PRIMARY, SECONDARY, QUIET, ICON, HEAVY, TICKET };
    static const std::array<std::string_view, 6> BUTTON_VARIATIONS;
    static constexpr std::array<std::string_view, 6> LABEL_STYLES{"body",      "body-l",    "title",
                                                                  "display-m", "display-l", "display-xl"};
    static constexpr float BUTTON_MIN_WIDTH = 160.0f;
    static constexpr std::string_view CLICK_SOUND = "sfx_button";

    // Read from the shared tokens on first use.
    [[nodiscard]] static int SMALL_FONT_SIZE();
    [[nodiscard]] static int BODY_FONT_SIZE();
    [[nodiscard]] static float MIN_TOUCH_SIZE();

    [[nodiscard]] static std::shared_ptr<engine::Theme> build();
    [[nodiscard]] static std::unique_ptr<engine::ColorRect> desk(const Json& vignette = Json());
    [[nodiscard]] static std::unique_ptr<engine::ColorRect> dim();
    [[nodiscard]] static std::unique_ptr<CaptionButton> make_button(std::string text,
                                                                    ButtonStyle style = ButtonStyle::SECONDARY,
                                                                    bool on_desk = false);
    [[nodiscard]] static std::unique_ptr<engine::Label> make_styled_label(std::string text, std::string_view style,
                                                                          bool on_desk = false, bool secondary = false);
    // font_size 0: BODY_FONT_SIZE; the colour defaults to the palette's TEXT_LIGHT.
    [[nodiscard]] static std::unique_ptr<engine::Label> make_label(std::string text = "", int font_size = 0);
    [[nodiscard]] static std::unique_ptr<engine::Label> make_label(std::string text, int font_size,
                                                                   engine::Color colour);
    static void click();
    [[nodiscard]] static int text_lines(std::string_view text, std::string_view style, float width);
    static void resync_hover(engine::Control& control);
    [[nodiscard]] static std::string_view label_style(int font_size);
};

}  // namespace quennor
