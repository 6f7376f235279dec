#pragma once
// The pill-shaped rubber stamp with a double ring and small typewriter text that shows counts ("×3") and
// changes; its own drawing is translucent. It takes no pointer input.

#include <string>

#include "engine/control.h"

namespace quennor::engine {
class Font;
}

namespace quennor {

class RoundStamp : public engine::Control {
public:
    RoundStamp();

    [[nodiscard]] const std::string& text() const { return _text; }
    void set_text(std::string text);
    [[nodiscard]] float lead() const { return _lead; }
    void set_lead(float lead);
    [[nodiscard]] engine::Color tone() const { return _tone; }
    void set_tone(engine::Color tone);

    [[nodiscard]] static engine::Vec2 min_size_for(std::string_view words, const std::shared_ptr<engine::Font>& font,
                                                   int size);
    // The ring's line width: the token "stamp/ring" divided by 3 in whole pixels, at least 1.
    [[nodiscard]] static int line_width();

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void refit();

    std::string _text;
    float _lead = 0.0f;
    engine::Color _tone = engine::Color::black();
};

}  // namespace quennor
