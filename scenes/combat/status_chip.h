#pragma once
// A small tilted paper chip for one status: its ink seal, the number of stacks and, on the player's row,
// the status's name; inverted for a debuff on an enemy. It can also stand for several hidden statuses as a
// count chip ("+%d"). Its tooltip states the rules. It reports its new size at once after every change.

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/panel_container.h"
#include "scenes/common/tooltip.h"

namespace quennor::engine {
class HBoxContainer;
class Label;
class MarginContainer;
}  // namespace quennor::engine

namespace quennor {

class InkSeal;
class SlipBox;

class StatusChip : public engine::PanelContainer {
public:
    struct Hidden {
        std::string status;
        int stacks = 0;
    };

    StatusChip();

    void show_status(const std::string& status, int stacks, bool on_enemy = true, bool with_name = true);
    void show_more(const std::vector<Hidden>& hidden);
    void set_caption_px(int caption_px);

    Tooltip* tooltip = nullptr;

    [[nodiscard]] const std::string& status() const { return _status; }
    [[nodiscard]] int stacks() const { return _stacks; }
    [[nodiscard]] bool player_style() const { return !_on_enemy; }
    [[nodiscard]] bool on_enemy() const { return _on_enemy; }
    [[nodiscard]] bool is_count_chip() const { return !_hidden_sections.empty(); }
    [[nodiscard]] const std::vector<TooltipSection>& hidden_sections() const { return _hidden_sections; }
    [[nodiscard]] std::string icon_name() const;
    [[nodiscard]] std::string name_text() const;
    [[nodiscard]] std::string count_text() const;
    [[nodiscard]] bool name_shown() const;
    [[nodiscard]] InkSeal& seal() const { return *_seal; }
    [[nodiscard]] bool is_inverted() const { return _inverted; }
    [[nodiscard]] float tilt_degrees() const;
    [[nodiscard]] engine::Color fill_colour() const;
    [[nodiscard]] engine::Color text_colour() const;
    // The sections the tooltip shows when it opens.
    [[nodiscard]] std::vector<TooltipSection> sections() const;

private:
    void shrink();

    std::string _status;
    int _stacks = 0;
    bool _on_enemy = true;
    bool _inverted = false;
    std::vector<TooltipSection> _hidden_sections;
    std::shared_ptr<SlipBox> _box;
    engine::HBoxContainer* _row = nullptr;
    InkSeal* _seal = nullptr;
    engine::MarginContainer* _count_margin = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _name = nullptr;
};

}  // namespace quennor
