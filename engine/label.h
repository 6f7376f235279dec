#pragma once
// A text display. It wraps at its width by words and then inside words too long for a line, shows at
// most a number of lines, can draw its text in upper case, aligns horizontally and vertically, and adds
// the theme's "line_spacing" between lines. With an ellipsis overrun, text that does not fit ends in "…".
// With bold markup, runs between "[b]" and "[/b]" are drawn in the bold font (the theme's "bold_font",
// else the font's bold face; a face without one is thickened by drawing it twice a pixel apart), and "[lb]"
// stands for a literal "[", so that words from elsewhere are never read as markup.
// Theme items: "font", "font_size", "bold_font", "font_color", "line_spacing".

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/control.h"

namespace quennor::engine {

class TextLayout;

enum class VerticalAlignment { TOP, CENTER, BOTTOM };
enum class TextOverrun { NONE, ELLIPSIS };

class Label : public Control {
public:
    static constexpr std::string_view TYPE = "Label";
    static constexpr std::string_view ELLIPSIS = "\u2026";
    static constexpr std::string_view BOLD_OPEN = "[b]";
    static constexpr std::string_view BOLD_CLOSE = "[/b]";
    static constexpr std::string_view LEFT_BRACKET = "[lb]";

    explicit Label(std::string text = "", std::string name = "Label");

    [[nodiscard]] const std::string& text() const { return _text; }
    void set_text(std::string text);
    // What is drawn: upper-cased when asked, markup removed.
    [[nodiscard]] std::string shown_text() const;
    [[nodiscard]] bool uppercase() const { return _uppercase; }
    void set_uppercase(bool on);
    [[nodiscard]] bool autowrap() const { return _autowrap; }
    void set_autowrap(bool on);
    // Lines shown at most; -1 shows all.
    [[nodiscard]] int max_lines_visible() const { return _max_lines; }
    void set_max_lines_visible(int lines);
    [[nodiscard]] HorizontalAlignment horizontal_alignment() const { return _h_align; }
    void set_horizontal_alignment(HorizontalAlignment alignment);
    [[nodiscard]] VerticalAlignment vertical_alignment() const { return _v_align; }
    void set_vertical_alignment(VerticalAlignment alignment);
    [[nodiscard]] TextOverrun text_overrun() const { return _overrun; }
    void set_text_overrun(TextOverrun overrun);
    [[nodiscard]] bool bold_markup() const { return _bold_markup; }
    void set_bold_markup(bool on);
    // Distance between the stops a tab moves to (0: every few spaces); bold runs leave tabs to the default.
    [[nodiscard]] float tab_stop() const { return _tab_stop; }
    void set_tab_stop(float pixels);

    // Lines of the text at the current width (all of them, not only those shown), and those shown.
    [[nodiscard]] int line_count() const;
    [[nodiscard]] int visible_line_count() const;
    // The text of each shown line as drawn (an overrun line with its ellipsis).
    [[nodiscard]] std::vector<std::string> shown_lines() const;

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void on_resized() override;

private:
    struct Piece {
        std::string text;
        bool bold = false;
        float x = 0.0f;
        float width = 0.0f;
    };
    struct RichLine {
        std::vector<Piece> pieces;
        float width = 0.0f;
    };
    [[nodiscard]] std::shared_ptr<const TextLayout> plain_layout() const;
    [[nodiscard]] std::shared_ptr<Font> bold_font() const;
    [[nodiscard]] std::vector<RichLine> rich_lines() const;
    [[nodiscard]] float line_step() const;
    [[nodiscard]] std::string fit_with_ellipsis(std::string_view line, float width) const;
    void changed();

    std::string _text;
    bool _uppercase = false;
    bool _autowrap = false;
    int _max_lines = -1;
    HorizontalAlignment _h_align = HorizontalAlignment::LEFT;
    VerticalAlignment _v_align = VerticalAlignment::TOP;
    TextOverrun _overrun = TextOverrun::NONE;
    bool _bold_markup = false;
    float _tab_stop = 0.0f;
};

}  // namespace quennor::engine
