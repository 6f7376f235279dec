#pragma once
// An editable text: typed text goes in at the caret, with selection by shift and the arrow keys, by the
// pointer, or all at once (Ctrl+A); Ctrl+C, Ctrl+X and Ctrl+V use the system clipboard; a maximum length
// in code points; a placeholder shown while empty; a blinking caret (on the tree's clock) while focused.
// Single-line fields scroll sideways and submit on Enter; multi-line fields wrap at their width, take Enter
// as a line feed and scroll down to the caret. LineEdit and TextEdit are the two kinds' theme types.
// Theme items: "normal", "read_only", "focus", "font", "font_size", "font_color", "font_placeholder_color",
// "font_readonly_color", "font_selected_color", "caret_color", "selection_color", "caret_width",
// "line_spacing".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/control.h"

namespace quennor::engine {

class TextLayout;

class TextField : public Control {
public:
    // Half a blink: the caret shows this long, then hides this long.
    static constexpr double CARET_BLINK_SECONDS = 0.65;

    TextField(bool multiline, std::string name);

    [[nodiscard]] bool is_multiline() const { return _multiline; }
    [[nodiscard]] const std::string& text() const { return _text; }
    // Replaces the text (cut to the maximum length); the caret goes to the end. No text_changed.
    void set_text(std::string text);
    [[nodiscard]] const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string text);
    // In code points; 0: no limit.
    [[nodiscard]] int max_length() const { return _max_length; }
    void set_max_length(int code_points);
    [[nodiscard]] bool is_editable() const { return _editable; }
    void set_editable(bool editable);

    // Caret and selection, in code points from the start.
    [[nodiscard]] int caret() const;
    void set_caret(int code_point);
    [[nodiscard]] bool has_selection() const { return _anchor.has_value() && *_anchor != _caret; }
    void select(int from, int to);
    void select_all();
    void deselect();
    [[nodiscard]] std::string selected_text() const;
    // Replaces the selection (or inserts at the caret) as if typed.
    void insert_text_at_caret(std::string_view text);
    [[nodiscard]] bool is_caret_visible() const { return _caret_shown; }
    // The caret's top-left in the field's space.
    [[nodiscard]] Vec2 caret_position() const;
    [[nodiscard]] int length() const;

    Signal<const std::string&> text_changed;
    // Enter in a single-line field.
    Signal<const std::string&> text_submitted;
    Signal<> caret_changed;

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void process(double delta_seconds) override;
    void on_focus_enter() override;
    void on_focus_exit() override;
    void on_pointer_capture_lost() override;
    void on_resized() override;
    void notification(Notification what) override;

private:
    class TextCanvas;
    friend class TextCanvas;

    void draw_text(Canvas& canvas);
    [[nodiscard]] std::shared_ptr<const TextLayout> layout() const;
    [[nodiscard]] Rect2 content_rect() const;
    [[nodiscard]] float line_step() const;
    // Line of the layout holding a byte offset, and the x of the offset on it.
    [[nodiscard]] int line_of(std::size_t byte) const;
    [[nodiscard]] float x_of(std::size_t byte) const;
    [[nodiscard]] std::size_t byte_at(Vec2 content_point) const;
    void move_caret(std::size_t byte, bool extend);
    void erase_selection();
    void edited();
    void restart_blink();
    void scroll_to_caret();
    [[nodiscard]] std::size_t byte_of(int code_point) const;
    // Asks the window for typed text (on a touch screen: shows the system keyboard) while focused.
    void set_typing(bool on);

    bool _multiline;
    std::string _text;
    std::string _placeholder;
    int _max_length = 0;
    bool _editable = true;
    std::size_t _caret = 0;
    std::optional<std::size_t> _anchor;
    bool _selecting_by_pointer = false;
    bool _caret_shown = false;
    bool _typing = false;
    double _blink = 0.0;
    Vec2 _scroll;
    CanvasNode* _canvas = nullptr;
};

class LineEdit final : public TextField {
public:
    static constexpr std::string_view TYPE = "LineEdit";
    explicit LineEdit(std::string name = "LineEdit") : TextField(false, std::move(name)) {}
    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }
};

class TextEdit final : public TextField {
public:
    static constexpr std::string_view TYPE = "TextEdit";
    explicit TextEdit(std::string name = "TextEdit") : TextField(true, std::move(name)) {}
    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }
};

}  // namespace quennor::engine
