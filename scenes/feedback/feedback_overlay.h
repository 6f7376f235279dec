#pragma once
// The canvas layer of the report button and the report form. Main adds it once and tells it where the
// current screen, the followed runner, the profile and a covering page are. The button and the form join
// with the feedback reports; until then the layer shows nothing and no form is ever open.

#include <functional>
#include <memory>
#include <typeindex>

#include "engine/canvas_layer.h"
#include "engine/rect2.h"
#include "engine/vec2.h"

namespace quennor {

namespace engine {
class Control;
}

class FeedbackConfig;
class GameData;
class PlayerProfile;
class ReportSender;
class StoryRunner;

class FeedbackOverlay : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 50;

    FeedbackOverlay();

    // data null on the data-error page; a null configuration hides the button.
    void setup(std::shared_ptr<const GameData> data, std::shared_ptr<const FeedbackConfig> config,
               ReportSender* sender, std::function<engine::Node*()> current_screen,
               std::function<StoryRunner*()> runner);
    std::function<const PlayerProfile*()> profile_of;
    std::function<engine::Control*()> cover_of;

    // Where the report button stands on a screen, in window coordinates, for a canvas size: under a playing
    // cutscene's Skip, beside a screen's registered anchor, above its registered foot anchor, else in the
    // top-right corner inside the screen margin. Static, so screens keep their own pieces clear of it.
    [[nodiscard]] static engine::Vec2 spot_for(const engine::Node* screen, engine::Vec2 canvas);
    [[nodiscard]] static engine::Rect2 button_rect(const engine::Node* screen, engine::Vec2 canvas);
    // A control of a screen that the button stands beside (left of it) or above (right-aligned, over it);
    // null when the screen shows none now. Each screen type registers its own.
    using Anchor = std::function<const engine::Control*(const engine::Node& screen)>;
    enum class AnchorSide { BESIDE, ABOVE };
    static void register_anchor(std::type_index screen_type, AnchorSide side, Anchor anchor);

    // The report button; none yet.
    [[nodiscard]] engine::Control* button() const { return nullptr; }
    // While a report form is open or being opened.
    [[nodiscard]] bool report_open() const { return false; }
    [[nodiscard]] bool is_set_up() const { return _set_up; }

private:
    std::shared_ptr<const GameData> _data;
    std::shared_ptr<const FeedbackConfig> _config;
    ReportSender* _sender = nullptr;
    std::function<engine::Node*()> _current_screen;
    std::function<StoryRunner*()> _runner;
    bool _set_up = false;
};

}  // namespace quennor
