#pragma once
// The one overlay that announces an achievement earned or a lore entry found: a paper slip with the
// achievement's seal and name, or the lore line, one notice at a time, each fully shown for a while and
// then fading. Where it stands, and whether it may show at all, is asked every step through `place`
// (main points it at the current screen's notice spot); a notice that loses its spot goes back to the
// head of the queue and starts again. Owned by the main scene for the whole game; it never takes input.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/canvas_layer.h"
#include "engine/rect2.h"
#include "scenes/shell/notice_spot.h"

namespace quennor {

namespace engine {
class Control;
class HBoxContainer;
class Label;
}  // namespace engine

class AchievementSeal;
class GameData;
class PaperPanel;

class UnlockNotice : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 40;
    static constexpr const char* LORE_TEXT = "Added to the journal: %s.";
    // The kinds of the achievement tracker's announcements.
    static constexpr std::string_view ACHIEVEMENT = "achievement";
    static constexpr std::string_view LORE = "lore";

    struct Notice {
        std::string text;
        bool seal = false;
    };

    UnlockNotice();
    ~UnlockNotice() override;

    void setup(std::shared_ptr<const GameData> data);
    // Queues the notice of an achievement or lore entry the content has; anything else is ignored.
    void announce(std::string_view kind, const std::string& id);
    // Moves the notices on by ms milliseconds; run every frame, and with 0 by announce.
    void advance(double ms);
    [[nodiscard]] bool is_showing() const;

    // Asked for the spot at every step; by default the top band of the notice's own rectangle.
    std::function<NoticeSpot()> place;

    // A band of no height across canvas, "screen_margin" below its top.
    [[nodiscard]] static NoticeSpot top_spot(const engine::Rect2& canvas);
    // The band, once the run of notices has waited its hold time.
    [[nodiscard]] static NoticeSpot after_hold(const engine::Rect2& band);
    // The achievement's name, or the lore line with the entry's title; empty for anything unknown.
    [[nodiscard]] static std::string text_for(std::string_view kind, const std::string& id, const GameData* data);

    // What tests and the overlays read.
    [[nodiscard]] engine::Control* root() const { return _root; }
    [[nodiscard]] PaperPanel* slip() const { return _slip; }
    [[nodiscard]] engine::Label* label() const { return _label; }
    [[nodiscard]] AchievementSeal* seal() const { return _seal; }
    [[nodiscard]] const std::deque<Notice>& queue() const { return _queue; }
    [[nodiscard]] const std::optional<Notice>& current() const { return _current; }
    [[nodiscard]] double elapsed_ms() const { return _elapsed_ms; }
    [[nodiscard]] double hold_used_ms() const { return _hold_used_ms; }
    [[nodiscard]] float alpha() const;

    void process(double delta_seconds) override;

private:
    [[nodiscard]] double fade_ms() const;
    [[nodiscard]] double length_ms() const;
    void take_next();
    void layout();
    void place_slip();

    engine::Control* _root = nullptr;
    PaperPanel* _slip = nullptr;
    engine::HBoxContainer* _row = nullptr;
    AchievementSeal* _seal = nullptr;
    engine::Label* _label = nullptr;

    std::shared_ptr<const GameData> _data;
    std::deque<Notice> _queue;
    std::optional<Notice> _current;
    double _elapsed_ms = 0.0;
    std::optional<engine::Rect2> _spot;
    double _hold_used_ms = 0.0;
};

}  // namespace quennor
