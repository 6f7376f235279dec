#pragma once
// The report form the feedback overlay opens over the held screen: the kind of report, the player's words,
// whether the screenshot goes along; Preview builds the report and shows it in a ReportPreview in place of
// the form's own controls, Back returns to them as the player left them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/feedback/report_input.h"
#include "platform/signal.h"
#include "scenes/common/paper_panel.h"
#include "scenes/feedback/report_preview.h"

namespace quennor::engine {
class Texture;
class TextureRect;
class TextField;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class ChoiceList;
class FeedbackConfig;
class Toggle;

class FeedbackForm : public PaperPanel {
public:
    static constexpr int THUMBNAIL_WIDTH = 320;

    FeedbackForm(std::shared_ptr<const FeedbackConfig> config, ReportInput input, std::vector<std::uint8_t> screenshot,
                 std::shared_ptr<engine::Texture> thumbnail, ReportPreview::Send send);

    Signal<> closed;
    // The time stamp each preview takes; unset, the tree's clock gives it.
    std::function<std::string()> now;

    void focus_first();
    // 320 points wide, its height in proportion (nearest whole point), aspect kept and centred, no pointer.
    static void set_up_thumbnail(engine::TextureRect& rect, std::shared_ptr<engine::Texture> picture);

    // The form's buttons do these.
    void show_preview();
    void back_from_preview();
    void cancel();

    [[nodiscard]] const ReportInput& input() const { return _input; }
    [[nodiscard]] ReportPreview* preview() const { return _preview.get(); }

    ChoiceList* kinds = nullptr;
    engine::TextField* description = nullptr;
    Toggle* screenshot_toggle = nullptr;
    engine::TextureRect* thumbnail_rect = nullptr;
    CaptionButton* cancel_button = nullptr;
    CaptionButton* preview_button = nullptr;

    void unhandled_input(engine::InputEvent& event) override;

private:
    void cut_description();
    void refresh_thumbnail();

    std::shared_ptr<const FeedbackConfig> _config;
    ReportInput _input;
    std::vector<std::uint8_t> _screenshot;
    std::shared_ptr<engine::Texture> _thumbnail;
    ReportPreview::Send _send;
    engine::Control* _editor = nullptr;
    engine::Control* _content = nullptr;
    engine::NodeHandle<ReportPreview> _preview;
};

}  // namespace quennor
