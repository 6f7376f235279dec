#pragma once
// Lays its children out in rows that wrap when the next child would overrun the width: "h_separation"
// between children, "v_separation" between rows. Each row sits at the begin, centre or end; with
// reverse_fill the first row is at the bottom and later rows stack upward. The minimum height is that of
// the rows at the current width.

#include "engine/box_container.h"
#include "engine/container.h"

namespace quennor::engine {

class FlowContainer final : public Container {
public:
    static constexpr std::string_view TYPE = "HFlowContainer";

    explicit FlowContainer(std::string name = "FlowContainer");

    [[nodiscard]] BoxAlignment alignment() const { return _alignment; }
    void set_alignment(BoxAlignment alignment);
    [[nodiscard]] bool reverse_fill() const { return _reverse_fill; }
    void set_reverse_fill(bool reverse);
    // Rows laid out at the last placing.
    [[nodiscard]] int line_count() const { return _line_count; }

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;
    // Rows depend on the width, so the minimum height does too.
    void on_resized() override { update_minimum_size(); }

private:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0.0f;
        float height = 0.0f;
    };
    [[nodiscard]] std::vector<Line> lines_for(const std::vector<Control*>& children, float width) const;

    BoxAlignment _alignment = BoxAlignment::BEGIN;
    bool _reverse_fill = false;
    int _line_count = 0;
};

}  // namespace quennor::engine
