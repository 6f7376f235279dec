#pragma once
// The named colours that screens use outside the theme, resolved from the shared theme tokens the first time
// the palette is used and fixed for the process, and the opacity of controls shown as unavailable.

#include <string_view>

#include "engine/color.h"

namespace quennor {

class Palette {
public:
    static constexpr float DIMMED_ALPHA = 0.65f;

    struct Colours {
        engine::Color ink_bg;
        engine::Color paper;
        engine::Color paper_dim;
        engine::Color ink;
        engine::Color sepia;
        engine::Color grey;
        engine::Color grey_card;
        engine::Color grey_card_dim;
        engine::Color grey_line;
        engine::Color text_light;
        engine::Color text_dim;
        engine::Color warning;
    };
    // Resolved on first use.
    [[nodiscard]] static const Colours& get();

    [[nodiscard]] static engine::Color INK_BG() { return get().ink_bg; }
    [[nodiscard]] static engine::Color PAPER() { return get().paper; }
    [[nodiscard]] static engine::Color PAPER_DIM() { return get().paper_dim; }
    [[nodiscard]] static engine::Color INK() { return get().ink; }
    [[nodiscard]] static engine::Color SEPIA() { return get().sepia; }
    [[nodiscard]] static engine::Color GREY() { return get().grey; }
    [[nodiscard]] static engine::Color GREY_CARD() { return get().grey_card; }
    [[nodiscard]] static engine::Color GREY_CARD_DIM() { return get().grey_card_dim; }
    [[nodiscard]] static engine::Color GREY_LINE() { return get().grey_line; }
    [[nodiscard]] static engine::Color TEXT_LIGHT() { return get().text_light; }
    [[nodiscard]] static engine::Color TEXT_DIM() { return get().text_dim; }
    [[nodiscard]] static engine::Color WARNING() { return get().warning; }

    // A colour of the shared tokens by name (magenta, with its line, when missing).
    [[nodiscard]] static engine::Color colour(std::string_view name);
};

}  // namespace quennor
