#pragma once
// One folder of the archive's row: a paper folder with a tab, a number, a hatched art box and a paper label
// with the story's title and status. A sealed folder (an account without a story) is drawn in the sealed
// tones with a hatch, a band and a tilted stamp; the selected one gets corner brackets and a deeper shadow.
// Drags and wheel turns on the folder come out as signals, with which the archive scrolls its row.

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/vec2.h"
#include "platform/signal.h"
#include "scenes/common/press_detector.h"

namespace quennor::engine {
class Canvas;
class Label;
class Control;
}  // namespace quennor::engine

namespace quennor {

class StoryFolder : public engine::Button {
public:
    static constexpr float TAB_TOP_END = 0.46f;
    static constexpr float TAB_SLOPE_END = 0.52f;
    static constexpr int SHADOW_STEPS = 6;
    static constexpr int INNER_STEPS = 10;

    StoryFolder();

    [[nodiscard]] const std::string& number_text() const { return _number_text; }
    void set_number_text(std::string text);
    [[nodiscard]] const std::string& title() const { return _title; }
    void set_title(std::string text);
    [[nodiscard]] const std::string& status() const { return _status; }
    void set_status(std::string text);
    [[nodiscard]] bool sealed() const { return _sealed; }
    void set_sealed(bool on);
    [[nodiscard]] bool selected() const { return _selected; }
    void set_selected(bool on);
    std::string story_id;

    Signal<float> drag_moved;
    Signal<int> wheel_turned;

    [[nodiscard]] bool was_dragged() const { return _drag.dragged; }
    // "No. IV, sealed" for a sealed folder, else the title and the status.
    [[nodiscard]] std::string accessible_name() const;

    // The folder's outline in its own space.
    [[nodiscard]] std::vector<engine::Vec2> outline() const;
    // The label's height from the last refresh.
    [[nodiscard]] float label_height() const { return _label_height; }
    [[nodiscard]] engine::Label& title_label() const { return *_title_label; }
    [[nodiscard]] engine::Label& status_label() const { return *_status_label; }
    [[nodiscard]] engine::Label& number_label() const { return *_number_label; }
    [[nodiscard]] engine::Control& stamp() const { return *_stamp; }
    // How many times the texts were laid out (a selection change does not lay them out).
    [[nodiscard]] int refresh_count() const { return _refreshes; }

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override;

private:
    void on_pointer_event(engine::InputEvent& event);
    void refresh();
    void draw_shadow(engine::Canvas& canvas, const std::vector<engine::Vec2>& shape) const;
    void draw_texture(engine::Canvas& canvas, const std::vector<engine::Vec2>& shape) const;
    void draw_stamp(engine::Canvas& canvas, engine::Vec2 size) const;

    std::string _number_text;
    std::string _title;
    std::string _status;
    bool _sealed = false;
    bool _selected = false;
    float _label_height = 0.0f;
    int _refreshes = 0;
    DragTracker _drag;
    engine::Label* _number_label = nullptr;
    engine::Label* _title_label = nullptr;
    engine::Label* _status_label = nullptr;
    engine::Control* _stamp = nullptr;
    engine::Label* _stamp_label = nullptr;
};

}  // namespace quennor
