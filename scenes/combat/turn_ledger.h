#pragma once
// The record of an enemy turn on the fight table, "Where the blow went": a heading for every enemy action
// and a row for every effect of it, each line a bare paper slip of its own, with hairline rules between the
// lines. The chain from the acting enemy ends in a ring at one of its top corners; the ledger narrows its
// first line to keep the words clear of that ring.

#include <string>
#include <string_view>
#include <vector>

#include "scenes/combat/paper_slip.h"

namespace quennor {

class DrawnControl;

class TurnLedger : public PaperSlip {
public:
    static constexpr std::string_view ROLE = "Where the blow went";
    static constexpr std::string_view MIDDLE_DOT = "\u00b7";
    static constexpr std::string_view NO_BREAK_SPACE = "\u00a0";
    // LEFT: the chain comes from the left (the ledger stands right of the acting enemy).
    enum class RingSide { NONE, LEFT, RIGHT };

    explicit TurnLedger(float width = 0.0f, float turn_degrees = 0.0f);

    void begin(const std::string& enemy_name, const std::string& head);
    void add_row(const std::string& icon, const std::string& lead, const std::string& rest);
    void clear() override;
    void set_ring_side(RingSide side);
    [[nodiscard]] RingSide ring_side() const { return _ring_side; }
    [[nodiscard]] float ring_room() const;
    [[nodiscard]] std::string text() const override;

    [[nodiscard]] const std::vector<std::string>& read_texts() const { return _read; }
    [[nodiscard]] const std::vector<PaperSlip*>& lines() const { return _lines; }
    [[nodiscard]] const std::vector<DrawnControl*>& rules() const { return _rules; }

protected:
    void fit() override;

private:
    void add_line(const std::string& icon, const std::string& lead, const std::string& rest, engine::Color colour,
                  const std::string& read);

    std::vector<PaperSlip*> _lines;
    std::vector<DrawnControl*> _rules;
    std::vector<std::string> _read;
    RingSide _ring_side = RingSide::NONE;
    engine::Control* _sheet = nullptr;
};

}  // namespace quennor
