#pragma once
// Fills the placeholders of a tip's text when it is shown: the word for tapping on touch devices and for
// clicking elsewhere, and a number of sanity points. Static operations only.

#include <optional>
#include <string>

#include "platform/json.h"

namespace quennor {

class TipText {
public:
    static constexpr const char* TAP = "{tap}";
    static constexpr const char* TAP_CAPITAL = "{Tap}";
    static constexpr const char* SANITY = "{sanity}";

    // Every "{Tap}", then every "{tap}", by the touch or the click word; "{sanity}" stays.
    [[nodiscard]] static std::string render(const std::string& text, bool touch);
    // As above, then every "{sanity}" by the text under "sanity" of `values`, when it has one.
    [[nodiscard]] static std::string render(const std::string& text, bool touch, const Json& values);
    // True on phones and tablets, or what set_touch_override says while it says something.
    [[nodiscard]] static bool touch();
    // Lets a test stand in for the system's answer; nullopt gives the answer back to the system.
    static void set_touch_override(std::optional<bool> touch);

private:
    static std::optional<bool> _touch_override;
};

}  // namespace quennor
