#pragma once
// The small note of the fight table: a line or a short paragraph whose lead is bold, with an optional icon
// before it, on a turned piece of paper, bare on the desk, or on a small flat chip. It works out its own
// size at once from font metrics (its own word wrap and line count), so that the fight screen's placement
// searches can use it before anything is drawn. Hidden while it has no words; it lets the pointer pass.

#include <memory>
#include <optional>
#include <string>

#include "engine/color.h"
#include "engine/control.h"

namespace quennor::engine {
class Label;
class TextureRect;
}  // namespace quennor::engine

namespace quennor {

class PaperStyleBox;

class PaperSlip : public engine::Control {
public:
    static constexpr int BOLD_WEIGHT = 700;

    explicit PaperSlip(float width = 0.0f, float turn_degrees = 0.0f);
    ~PaperSlip() override;

    void set_width(float width);
    [[nodiscard]] float slip_width() const { return _width; }
    void set_turn(float degrees);
    [[nodiscard]] float turn() const { return _turn; }
    void set_bare(bool on);
    void set_chip(bool on);
    // The size of the present words as a one-line chip; the width and look stay as they were.
    [[nodiscard]] engine::Vec2 chip_size();
    void set_icon(const std::string& name);
    void show_words(const std::string& lead, const std::string& rest);
    void show_text(const std::string& words) { show_words("", words); }
    virtual void clear();
    void set_colour(engine::Color colour);
    // The lead, one space and the rest (either alone when the other is empty).
    [[nodiscard]] virtual std::string text() const;
    void place(engine::Vec2 top_left);
    [[nodiscard]] engine::Vec2 slip_size();

    [[nodiscard]] const std::string& lead() const { return _lead; }
    [[nodiscard]] const std::string& rest() const { return _rest; }
    [[nodiscard]] engine::Color colour() const;
    [[nodiscard]] bool bare() const { return _bare; }
    [[nodiscard]] bool chip() const { return _chip; }
    [[nodiscard]] const std::string& icon_name() const { return _icon_name; }
    [[nodiscard]] engine::Label& words() const { return *_words; }
    [[nodiscard]] engine::Color fill_colour() const;
    [[nodiscard]] engine::Color rule_colour() const;
    // The number of lines the words take at the words width, by the slip's own wrap.
    [[nodiscard]] int line_count() const { return _lines; }
    [[nodiscard]] const std::shared_ptr<PaperStyleBox>& face() const { return _face; }

    // The rich text of a lead and a rest: the lead in bold, every "[" escaped.
    [[nodiscard]] static std::string rich_text(const std::string& lead, const std::string& rest);
    // Greedy word wrap of text whose first lead_words words are bold, in the body faces.
    [[nodiscard]] static int own_line_count(const std::string& text, int lead_words, float width);

protected:
    void draw(engine::Canvas& canvas) override;
    // Works out the size and places the parts.
    virtual void fit();
    // Left + right and top + bottom margins of the present look.
    [[nodiscard]] engine::Vec2 margins() const;
    [[nodiscard]] engine::Vec2 paper_margin_start() const;
    // Hides the slip's own icon and words row (the ledger draws lines of its own).
    void hide_own_row();
    void set_slip_size(engine::Vec2 size);

private:
    void recolour();

    std::string _lead;
    std::string _rest;
    float _width = 0.0f;
    float _turn = 0.0f;
    bool _bare = false;
    bool _chip = false;
    std::optional<engine::Color> _colour;
    std::string _icon_name;
    int _lines = 1;
    bool _own_row = true;
    std::shared_ptr<PaperStyleBox> _face;
    engine::TextureRect* _icon = nullptr;
    engine::Label* _words = nullptr;
};

}  // namespace quennor
