#pragma once
// The page that shows exactly what a feedback report will send, a summary beside the full JSON, and sends it
// only once the player has ticked the agreement and written a description. One preview per built report;
// after a send only Close remains.

#include <functional>
#include <memory>
#include <string>

#include "core/feedback/report_send.h"
#include "engine/box_container.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
class Texture;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class FeedbackConfig;
class Toggle;

class ReportPreview : public engine::BoxContainer {
public:
    using Outcome = ReportSend::Outcome;
    // Sends a report; the callback gets the outcome, now or later.
    using Send = std::function<void(const Json& report, std::function<void(Outcome)> done)>;

    ReportPreview(std::shared_ptr<const FeedbackConfig> config, Json report,
                  std::shared_ptr<engine::Texture> thumbnail, Send send_report);

    void focus_first();
    [[nodiscard]] bool is_sending() const { return _sending; }
    [[nodiscard]] bool is_done() const { return _done; }
    [[nodiscard]] bool may_send() const;
    [[nodiscard]] const Json& report() const { return _report; }
    // The report's JSON as shown: without its "screenshot".
    [[nodiscard]] const std::string& json_text() const { return _json_text; }
    [[nodiscard]] const std::string& outcome_line() const;

    [[nodiscard]] static std::string outcome_text(Outcome outcome, const FeedbackConfig& config);
    // `"screenshot": null`, or `"screenshot": ` and the note with the size in kilobytes, rounded up.
    [[nodiscard]] static std::string screenshot_line(const Json& report, const FeedbackConfig& config);

    void send();
    void back();

    Signal<> back_requested;
    Signal<> close_requested;
    Signal<Outcome> sent;

    Toggle* agree_toggle = nullptr;
    CaptionButton* back_button = nullptr;
    CaptionButton* close_button = nullptr;
    CaptionButton* send_button = nullptr;

private:
    void refresh();

    std::shared_ptr<const FeedbackConfig> _config;
    Json _report;
    Send _send;
    std::string _json_text;
    std::string _outcome_text;
    bool _sending = false;
    bool _done = false;
    engine::Label* _outcome_label = nullptr;
};

}  // namespace quennor
