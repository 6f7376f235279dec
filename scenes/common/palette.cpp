/*
 * Resolves a fixed set of named colours from the shared tokens on first use and hands out the same
 * record from then on. Lookups by free name go to the tokens on each call instead.
 */
#include "scenes/common/palette.h"

#include "scenes/common/theme_tokens.h"

namespace quennor {

const Palette::Colours& Palette::get() {
    // The initialiser runs once, even with several threads calling. If the tokens cannot be had at
    // that moment, magenta stays for the rest of the process, so they need to be available before
    // the first colour is asked for.
    static const Colours colours = [] {
        Colours c;
        ThemeTokens* tokens = ThemeTokens::shared();
        if (!tokens) {
            // Values follow the declaration order of Colours, so a new field needs one here too.
            c = {ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA,
                 ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA,
                 ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA, ThemeTokens::MAGENTA};
            return c;
        }
        c.ink_bg = tokens->semantic("surface.screen");
        c.paper = tokens->semantic("surface.page");
        c.paper_dim = tokens->semantic("surface.pressed");
        c.ink = tokens->semantic("text.primary");
        c.sepia = tokens->colour("sepia-700");
        c.grey = tokens->colour("ash-500");
        c.grey_card = tokens->semantic("state.decayed.paper");
        c.grey_card_dim = tokens->colour("ash-500");
        c.grey_line = tokens->semantic("state.decayed.text");
        c.text_light = tokens->semantic("text.on-desk");
        c.text_dim = tokens->semantic("text.on-desk-secondary");
        c.warning = tokens->colour("rust-200");
        return c;
    }();
    return colours;
}

engine::Color Palette::colour(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour(name) : ThemeTokens::MAGENTA;
}

}  // namespace quennor
