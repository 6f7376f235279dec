#pragma once
// Lays its children out in rows of a fixed number of columns, filled left to right. A column is as wide as
// its widest cell and a row as tall as its tallest; columns (rows) holding a child that expands
// horizontally (vertically) share the spare room. Gaps: "h_separation" and "v_separation".

#include "engine/container.h"

namespace quennor::engine {

class GridContainer final : public Container {
public:
    static constexpr std::string_view TYPE = "GridContainer";

    explicit GridContainer(int columns = 1, std::string name = "GridContainer");

    [[nodiscard]] int columns() const { return _columns; }
    void set_columns(int columns);

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;

private:
    struct Tracks {
        std::vector<float> widths;
        std::vector<float> heights;
        std::vector<bool> wide;
        std::vector<bool> tall;
    };
    [[nodiscard]] Tracks measure(const std::vector<Control*>& children) const;

    int _columns;
};

}  // namespace quennor::engine
