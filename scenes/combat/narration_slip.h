#pragma once
// The aged, torn-footed note of the fight table that shows the line of the current turn of a survive
// fight, or a journal line such as a boss's introduction. It keeps one size and one type style for the
// whole fight by measuring every line it may show: handwriting, or the body style once a line would take
// more than HAND_LINES lines by hand.

#include <memory>
#include <string>
#include <vector>

#include "engine/control.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class DrawnControl;
class PaperStyleBox;

class NarrationSlip : public engine::Control {
public:
    static constexpr int HAND_LINES = 2;
    static constexpr std::string_view HAND_STYLE = "hand";
    static constexpr std::string_view BODY_STYLE = "body-l";

    NarrationSlip();

    void reserve(std::vector<std::string> lines);
    void show_line(const std::string& text);
    void place(engine::Vec2 top_left, float width);

    [[nodiscard]] std::string text() const;
    [[nodiscard]] engine::Label& label() const { return *_label; }
    [[nodiscard]] const std::string& style() const { return _style; }
    [[nodiscard]] bool torn_foot() const;
    [[nodiscard]] engine::Color fill_colour() const;
    [[nodiscard]] const std::shared_ptr<PaperStyleBox>& face() const { return _face; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void fit();
    void take_style(std::string_view name);
    // The greatest least height and line count over the reserved lines and the shown text.
    [[nodiscard]] std::pair<float, int> tallest(float inner);

    std::vector<std::string> _reserved;
    std::string _shown;
    float _width = 0.0f;
    std::string _style;
    std::shared_ptr<PaperStyleBox> _face;
    DrawnControl* _stains = nullptr;
    engine::Label* _label = nullptr;
};

}  // namespace quennor
