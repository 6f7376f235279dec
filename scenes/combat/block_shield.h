#pragma once
// The small black shield on an enemy plate that carries the enemy's block; hidden while there is none.

#include <array>
#include <vector>

#include "engine/control.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class BlockShield : public engine::Control {
public:
    static constexpr engine::Vec2 SIZE{34.0f, 36.0f};
    static constexpr engine::Vec2 UNITS{24.0f, 26.0f};
    static constexpr std::array<engine::Vec2, 4> TOP{{{3, 4.7f}, {12, 1.5f}, {21, 4.7f}, {21, 11.3f}}};
    static constexpr std::array<engine::Vec2, 4> RIGHT_CURVE{{{21, 11.3f}, {21, 16.8f}, {17.3f, 21.1f}, {12, 23.3f}}};
    static constexpr std::array<engine::Vec2, 4> LEFT_CURVE{{{12, 23.3f}, {6.7f, 21.1f}, {3, 16.8f}, {3, 11.3f}}};
    static constexpr int CURVE_STEPS = 8;
    // The number's box ends this far above the shield's bottom.
    static constexpr float NUMBER_RAISE = 3.0f;

    BlockShield();

    int amount = 0;
    void show_block(int block);
    [[nodiscard]] engine::Label& number() const { return *_number; }
    // The 20 points of the outline at a size.
    [[nodiscard]] static std::vector<engine::Vec2> outline(engine::Vec2 size);

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override;

private:
    engine::Label* _number = nullptr;
};

}  // namespace quennor
