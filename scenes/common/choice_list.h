#pragma once
// A row of joined ink segments of which exactly one is selected: tabs and report kinds. Pressing a segment
// chooses it (again, when it already was); owners may show a selection without the signal.

#include <memory>
#include <string>
#include <vector>

#include "engine/box_container.h"
#include "platform/signal.h"

namespace quennor::engine {
class ButtonGroup;
}

namespace quennor {

class CaptionButton;

class ChoiceList : public engine::BoxContainer {
public:
    explicit ChoiceList(const std::vector<std::string>& options, int first = 0);

    // Out of range: ignored. Otherwise selects and emits chosen, also when it was selected already.
    void select(int index);
    [[nodiscard]] int selected() const { return _selected; }
    // Restyles without a signal; an index outside the options is ignored.
    void set_selected(int index);
    [[nodiscard]] const std::vector<CaptionButton*>& buttons() const { return _segments; }

    Signal<int> chosen;

    void notification(engine::Notification what) override;

protected:
    void on_theme_changed() override;

private:
    void restyle();
    void hold_widths();
    void hold_widths_later();

    std::vector<CaptionButton*> _segments;
    std::shared_ptr<engine::ButtonGroup> _group;
    int _selected = 0;
    bool _hold_queued = false;
};

}  // namespace quennor
