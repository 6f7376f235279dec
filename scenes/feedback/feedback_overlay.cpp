#include "scenes/feedback/feedback_overlay.h"

namespace quennor {

FeedbackOverlay::FeedbackOverlay() : engine::CanvasLayer(LAYER, "FeedbackOverlay") {}

void FeedbackOverlay::setup(std::shared_ptr<const GameData> data, std::shared_ptr<const FeedbackConfig> config,
                            ReportSender* sender, std::function<engine::Node*()> current_screen,
                            std::function<StoryRunner*()> runner) {
    _data = std::move(data);
    _config = std::move(config);
    _sender = sender;
    _current_screen = std::move(current_screen);
    _runner = std::move(runner);
    _set_up = true;
}

}  // namespace quennor
