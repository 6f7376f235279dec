#pragma once
// The circular ink stamp: a disc with a ring inside its edge and a tinted icon, marking buttons, plaques,
// chips, piles, the Pocket and menu titles. It takes no pointer input.

#include <string>
#include <string_view>

#include "engine/control.h"
#include "engine/node_handle.h"

namespace quennor::engine {
class TextureRect;
}

namespace quennor {

class InkSeal : public engine::Control {
public:
    static constexpr int RING_SEGMENTS = 48;

    InkSeal();
    [[nodiscard]] static std::unique_ptr<InkSeal> for_piece(std::string_view piece, std::string_view icon_name);

    [[nodiscard]] const std::string& icon() const { return _icon; }
    void set_icon(std::string icon);
    [[nodiscard]] float diameter() const { return _diameter; }
    void set_diameter(float diameter);
    [[nodiscard]] bool low() const { return _low; }
    void set_low(bool on);
    [[nodiscard]] bool inverted() const { return _inverted; }
    void set_inverted(bool on);
    [[nodiscard]] const std::string& ring_token() const { return _ring_token; }
    void set_ring_token(std::string name);

    [[nodiscard]] engine::Color disc_colour() const;
    [[nodiscard]] engine::Color ring_colour() const;
    [[nodiscard]] engine::Color icon_colour() const;
    [[nodiscard]] engine::TextureRect* glyph() const { return _glyph.get(); }

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override;

private:
    void refresh();
    void centre_glyph();

    std::string _icon;
    float _diameter = 40.0f;
    bool _low = false;
    bool _inverted = false;
    std::string _ring_token;
    engine::NodeHandle<engine::TextureRect> _glyph;
};

}  // namespace quennor
