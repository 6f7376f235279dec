#pragma once
// A control that takes no pointer input and draws through a function given by its owner: rules, markers,
// washes and other small drawn parts of the kit's pieces.

#include <functional>
#include <string>

#include "engine/canvas.h"
#include "engine/control.h"

namespace quennor {

class DrawnControl final : public engine::Control {
public:
    using Painter = std::function<void(engine::Canvas&, engine::Vec2 size)>;

    explicit DrawnControl(std::string name, Painter painter = {})
        : engine::Control(std::move(name)), _painter(std::move(painter)) {
        set_mouse_filter(engine::PointerFilter::IGNORE);
    }
    void set_painter(Painter painter) {
        _painter = std::move(painter);
        redraw();
    }

protected:
    void draw(engine::Canvas& canvas) override {
        if (_painter) {
            _painter(canvas, size());
        }
    }

private:
    Painter _painter;
};

}  // namespace quennor
