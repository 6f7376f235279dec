#pragma once
// Draws its "panel" style box and places every child inside the box's content margins.

#include "engine/container.h"

namespace quennor::engine {

class PanelContainer : public Container {
public:
    static constexpr std::string_view TYPE = "PanelContainer";

    explicit PanelContainer(std::string name = "PanelContainer");

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;
    void draw(Canvas& canvas) override;
};

}  // namespace quennor::engine
