#pragma once
// The canvas layer of the report button and the report form. Main adds it once and tells it where the
// current screen, the followed runner, the profile and a covering page are. The button and the form join
// with the feedback reports; until then the layer shows nothing and no form is ever open.

#include <functional>
#include <memory>

#include "engine/canvas_layer.h"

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
