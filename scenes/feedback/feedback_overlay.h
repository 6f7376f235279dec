#pragma once
// The canvas layer of the report button and the report form. Main adds exactly one, also on its data-error
// page, and tells it where the current screen, the followed runner, the profile and a covering page are.
// The button opens the form (so does the "report_feedback" action outside text fields); the screen is held
// and captured without the button, and the form sends through the report sender.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/feedback/report_input.h"
#include "engine/canvas_layer.h"
#include "engine/image.h"
#include "engine/node_handle.h"
#include "engine/rect2.h"
#include "platform/signal.h"
#include "scenes/common/screen_hold.h"

namespace quennor {

namespace engine {
class Control;
class MarginContainer;
}  // namespace engine

class CaptionButton;
class FeedbackConfig;
class FeedbackForm;
class GameData;
class PlayerProfile;
class ReportSender;
class StoryRunner;

class FeedbackOverlay : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 50;
    static constexpr std::string_view ACTION = "report_feedback";
    static constexpr int SCREENSHOT_MAX_WIDTH = 1600;
    static constexpr double SCREENSHOT_QUALITY = 0.8;
    static constexpr int THUMBNAIL_WIDTH = 320;
    static constexpr const char* ICON = "icon_report";

    FeedbackOverlay();
    ~FeedbackOverlay() override;

    // data null on the data-error page; the configuration falls back to the content's; none hides the button.
    void setup(std::shared_ptr<const GameData> data, std::shared_ptr<const FeedbackConfig> config,
               ReportSender* sender, std::function<engine::Node*()> current_screen,
               std::function<StoryRunner*()> runner);
    std::function<const PlayerProfile*()> profile_of;
    std::function<engine::Control*()> cover_of;
    // The window's picture; by default the one presented last.
    std::function<engine::Image()> capture;
    // Fills the device fields and log lines of an input; by default read_device.
    std::function<void(ReportInput&)> describe_device;

    [[nodiscard]] engine::Control* button() const;
    // While a report form is open or being opened.
    [[nodiscard]] bool report_open() const { return _opening || _form.get() != nullptr; }
    [[nodiscard]] bool is_set_up() const { return _set_up; }
    [[nodiscard]] FeedbackForm* form() const { return _form.get(); }
    [[nodiscard]] engine::Control* sheet() const { return _sheet; }

    void open_report();
    void close_form();

    [[nodiscard]] static engine::Rect2 button_rect(const engine::Node* screen, engine::Vec2 canvas);
    [[nodiscard]] static engine::Vec2 spot_for(const engine::Node* screen, engine::Vec2 canvas);
    [[nodiscard]] static std::string screen_id(const engine::Node* screen);
    [[nodiscard]] static std::string screen_detail(const engine::Node* screen);
    // Lossy WebP at SCREENSHOT_QUALITY, scaled down to SCREENSHOT_MAX_WIDTH when wider; empty for no picture.
    [[nodiscard]] static std::vector<std::uint8_t> encode_screenshot(const engine::Image& image);
    // The thumbnail of WebP bytes: THUMBNAIL_WIDTH wide, its height in proportion; empty when they don't decode.
    [[nodiscard]] static engine::Image thumbnail_of(const std::vector<std::uint8_t>& webp);
    static void read_device(ReportInput& input);

    void process(double delta_seconds) override;
    void unhandled_input(engine::InputEvent& event) override;
    void notification(engine::Notification what) override;

private:
    [[nodiscard]] engine::Node* live_screen() const;
    [[nodiscard]] engine::Control* live_cover() const;
    void place_button();
    void finish_opening();
    [[nodiscard]] ReportInput build_input() const;

    std::shared_ptr<const GameData> _data;
    std::shared_ptr<const FeedbackConfig> _config;
    engine::NodeHandle<engine::Node> _sender;
    std::function<engine::Node*()> _current_screen;
    std::function<StoryRunner*()> _runner;
    bool _set_up = false;
    bool _opening = false;
    engine::Control* _root = nullptr;
    CaptionButton* _button = nullptr;
    engine::Control* _sheet = nullptr;
    engine::MarginContainer* _margins = nullptr;
    engine::NodeHandle<FeedbackForm> _form;
    ScreenHold _cover_hold;
    ScreenHold _screen_hold;
    Connection _drawn;
};

}  // namespace quennor
