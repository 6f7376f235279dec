#pragma once
// The round ink seal of the player's energy: the energy left over the energy per turn, under the energy
// icon, with a small stamped tab for the energy that the chosen card would cost or give.

#include <string>

#include "engine/control.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class DeltaTab;

class EnergySeal : public engine::Control {
public:
    static constexpr int RING_SEGMENTS = 96;
    static constexpr std::string_view MAXIMUM = "/%d";

    EnergySeal();

    void show_energy(int energy, int maximum);
    // A gain shows "+%d" in ink, a cost the minus sign and the amount in rust; 0 hides the tab.
    void show_delta(int amount);
    void clear_delta();

    [[nodiscard]] DeltaTab& tab() const { return *_tab; }
    [[nodiscard]] std::string energy_text() const;
    [[nodiscard]] std::string maximum_text() const;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    engine::Label* _energy = nullptr;
    engine::Label* _maximum = nullptr;
    DeltaTab* _tab = nullptr;
};

}  // namespace quennor
