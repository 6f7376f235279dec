#pragma once
// A container that keeps room for its one control whether it is shown or hidden in place, so the layout
// does not move; and the hiding in place itself (opacity 0, no pointer input for the whole subtree), which
// many owners use on controls that are not in a slot.

#include <memory>
#include <string_view>

#include "engine/container.h"
#include "engine/vec2.h"

namespace quennor {

class ReservedSlot : public engine::Container {
public:
    // The marker in which a hidden control keeps its own pointer setting.
    static constexpr std::string_view FILTER_META = "reserved_slot_filter";

    explicit ReservedSlot(std::unique_ptr<engine::Control> content = nullptr, engine::Vec2 reserved = {});

    [[nodiscard]] engine::Control* content() const { return _content; }
    // The previous content is hidden and freed; the new one fills the slot and takes its shown state.
    void set_content(std::unique_ptr<engine::Control> content);
    // The least size kept, shown or not.
    void reserve(engine::Vec2 size);
    [[nodiscard]] engine::Vec2 reserved() const { return _reserved; }
    void set_shown(bool on);
    [[nodiscard]] bool shown() const { return _shown; }

    // Hides or shows a whole subtree in place; hiding twice and showing once restores the settings from
    // before the first hiding. Keyboard focus is left to the owner.
    static void show_subtree(engine::Control& root, bool on);

protected:
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;
    void sort_children() override;

private:
    engine::Control* _content = nullptr;
    engine::Vec2 _reserved;
    bool _shown = true;
};

}  // namespace quennor
