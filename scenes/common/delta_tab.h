#pragma once
// A small tilted round stamp pinned to a piece's top-right corner that shows a change ("+3", "−2") or any
// short text, with an optional icon. Hidden until it has something to show; it has no timer of its own.

#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/control.h"

namespace quennor::engine {
class TextureRect;
}

namespace quennor {

class RoundStamp;

class DeltaTab : public engine::Control {
public:
    // The minus sign (U+2212), not the hyphen.
    static constexpr std::string_view MINUS = "\u2212";

    // Its kind names its place: "plaque", "energy" or "pile".
    explicit DeltaTab(std::string kind = "plaque");

    // Right edge right pixels in from the parent's right edge, top top pixels below its top; it grows
    // leftward and downward.
    void pin(float right, float top);
    void show_amount(int amount);
    void show_text(const std::string& text, engine::Color colour, const std::string& icon = "");
    void clear();

    [[nodiscard]] const std::string& kind() const { return _kind; }
    [[nodiscard]] float tilt_degrees() const;
    [[nodiscard]] RoundStamp* stamp() const { return _stamp; }
    [[nodiscard]] engine::TextureRect* icon() const { return _icon; }

private:
    void place_stamp();

    std::string _kind;
    RoundStamp* _stamp = nullptr;
    engine::TextureRect* _icon = nullptr;
};

}  // namespace quennor
