#pragma once
// Lays its children out in a row (horizontal) or a column (vertical), "separation" pixels apart. Children
// that expand share the spare room by their stretch ratios; without any, the row sits at the begin,
// centre or end. Across the row each child fills or keeps its minimum by its size flags.

#include "engine/container.h"

namespace quennor::engine {

enum class BoxAlignment { BEGIN, CENTER, END };

class BoxContainer : public Container {
public:
    static constexpr std::string_view HTYPE = "HBoxContainer";
    static constexpr std::string_view VTYPE = "VBoxContainer";

    explicit BoxContainer(bool vertical, std::string name = "BoxContainer");

    [[nodiscard]] bool is_vertical() const { return _vertical; }
    [[nodiscard]] BoxAlignment alignment() const { return _alignment; }
    void set_alignment(BoxAlignment alignment);
    // Shorthand for the "separation" constant override.
    void set_separation(int pixels) { add_theme_constant_override("separation", pixels); }

    [[nodiscard]] std::string_view theme_class() const override { return _vertical ? VTYPE : HTYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;

private:
    bool _vertical;
    BoxAlignment _alignment = BoxAlignment::BEGIN;
};

class HBoxContainer final : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(false, std::move(name)) {}
};

class VBoxContainer final : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(true, std::move(name)) {}
};

}  // namespace quennor::engine
