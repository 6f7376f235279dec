#pragma once
// First-time notes over the screens: queued tips shown one at a time, in order, beside the thing each
// explains (with a dashed line to it) or docked at an edge of the window. Where a note may stand is asked
// every frame through place; gate holds waiting notes back; desk says whether a press outside the note
// fell on empty desk, which dismisses it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas_layer.h"
#include "engine/rect2.h"
#include "engine/vec2.h"
#include "platform/json.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor::engine {
class Control;
}

namespace quennor {

class GameData;
class TipLeader;
class TipNote;

class TipLayer final : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 45;

    TipLayer();
    ~TipLayer() override;

    void setup(std::shared_ptr<const GameData> data);

    // Until set, every subject docks.
    std::function<std::optional<TipSpot>(const Json& subject)> place;
    std::function<bool()> gate;
    std::function<bool(engine::Vec2 canvas_point)> desk;

    void enqueue(const std::string& id, const Json& subject);
    bool dismiss();
    // Empties the queue and removes the shown note, without a signal.
    void drop_all();
    void advance(double ms);
    // For every left-button press while a note is shown; true when it dismissed the note. Never consumes.
    bool press_at(engine::Vec2 point);

    [[nodiscard]] std::string showing() const;
    [[nodiscard]] Json showing_subject() const;
    [[nodiscard]] int pending() const { return static_cast<int>(_queue.size()); }
    [[nodiscard]] TipNote* note() const { return _note; }
    [[nodiscard]] TipLeader* leader() const { return _leader; }
    // The shown note's rectangle in canvas coordinates, empty when none is shown.
    [[nodiscard]] const engine::Rect2& note_rect() const { return _rect; }

    Signal<std::string> shown;
    Signal<std::string> dismissed;
    Signal<std::string> how_to_play_requested;

private:
    struct Entry {
        std::string id;
        Json subject;
        bool announced = false;
    };

    void lay_out(const TipSpot& spot);
    [[nodiscard]] engine::Rect2 canvas() const;
    [[nodiscard]] float entry_progress() const;
    void apply_progress();
    void hide_note();
    [[nodiscard]] std::int64_t frame_number() const;
    [[nodiscard]] bool control_under(engine::Vec2 point) const;

    engine::Control* _root = nullptr;
    TipLeader* _leader = nullptr;
    TipNote* _note = nullptr;
    std::shared_ptr<const GameData> _data;
    std::vector<Entry> _queue;
    std::optional<Entry> _current;
    double _shown_ms = 0.0;
    std::optional<TipSpot> _last_spot;
    engine::Rect2 _rect;
    std::int64_t _frame_shown = -1;
};

}  // namespace quennor
