#pragma once
// A check box with its caption and an "ON"/"OFF" state word, drawn entirely by itself; a button in toggle
// mode, flipped by a press of the pointer or the accept key. It keeps one width in both states.

#include <string>

#include "engine/button.h"

namespace quennor {

class Toggle : public engine::Button {
public:
    static constexpr std::string_view ON_WORD = "On";
    static constexpr std::string_view OFF_WORD = "Off";

    explicit Toggle(std::string text = "", bool on = false);

    [[nodiscard]] bool is_on() const { return is_pressed(); }
    [[nodiscard]] bool on_desk() const { return _on_desk; }
    void set_on_desk(bool on);

    [[nodiscard]] static float box_side();

protected:
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;
    void draw(engine::Canvas& canvas) override;

private:
    bool _on_desk = false;
};

}  // namespace quennor
