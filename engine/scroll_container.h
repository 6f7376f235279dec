#pragma once
// Shows part of one content control and scrolls over the rest: by its scroll bars, the wheel (up and down,
// left and right), "ui_page_up", "ui_page_down", "ui_home" and "ui_end" while focus is inside, and by
// following the focused control into view. Each axis may be off (the content fits that way), shown when
// needed, always shown, or scroll with its bar hidden; a separate scroll bar can mirror and drive the
// vertical scrolling. The content is its first child that is not one of its own bars.

#include "engine/container.h"

namespace quennor::engine {

class ScrollBar;

enum class ScrollMode { DISABLED, AUTO, ALWAYS, NEVER_SHOW };

class ScrollContainer final : public Container {
public:
    static constexpr std::string_view TYPE = "ScrollContainer";

    explicit ScrollContainer(std::string name = "ScrollContainer");

    [[nodiscard]] ScrollMode vertical_scroll_mode() const { return _mode[1]; }
    void set_vertical_scroll_mode(ScrollMode mode);
    [[nodiscard]] ScrollMode horizontal_scroll_mode() const { return _mode[0]; }
    void set_horizontal_scroll_mode(ScrollMode mode);
    [[nodiscard]] bool follows_focus() const { return _follow_focus; }
    void set_follow_focus(bool on) { _follow_focus = on; }

    [[nodiscard]] float scroll_vertical() const;
    void set_scroll_vertical(float value);
    [[nodiscard]] float scroll_horizontal() const;
    void set_scroll_horizontal(float value);
    // The largest scroll value: how much of the content lies beyond the view (0 when it fits).
    [[nodiscard]] float vertical_scroll_max() const;
    [[nodiscard]] float horizontal_scroll_max() const;
    [[nodiscard]] ScrollBar* v_scroll_bar() const { return _bars[1]; }
    [[nodiscard]] ScrollBar* h_scroll_bar() const { return _bars[0]; }
    [[nodiscard]] Control* content() const;
    // Scrolls just enough to show a control inside the content.
    void ensure_control_visible(const Control& control);
    // A bar elsewhere that shows and drives the vertical scrolling (null: none).
    void set_external_vertical_bar(ScrollBar* bar);

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

    // The scroll position changed (vertical, horizontal).
    Signal<float, float> scrolled;

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;
    void gui_input(InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;

private:
    void place_content();
    void sync_external();
    [[nodiscard]] bool bar_shown(int axis, float content_extent, float view_extent) const;

    std::array<ScrollMode, 2> _mode{ScrollMode::DISABLED, ScrollMode::AUTO};
    std::array<ScrollBar*, 2> _bars{nullptr, nullptr};
    bool _follow_focus = false;
    Vec2 _view;
    NodeHandle<ScrollBar> _external;
    Connection _external_connection;
    Connection _focus_connection;
};

}  // namespace quennor::engine
