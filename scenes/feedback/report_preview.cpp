/*
 * Shows the player the finished report before it is sent: a readable summary beside the JSON text,
 * then a consent toggle and the buttons. The constructor builds the nodes once, and refresh then
 * derives the outcome line and which controls are enabled from the toggle, the description and the
 * two flags _sending and _done. Sending goes through the function given at construction, whose
 * outcome comes back through a callback that ends the preview's active life. After that only
 * closing remains possible.
 */
#include "scenes/feedback/report_preview.h"

#include <nlohmann/json.hpp>

#include "core/feedback/feedback_config.h"
#include "core/feedback/report_builder.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "platform/base64.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/toggle.h"
#include "scenes/common/ui_theme.h"
#include "scenes/feedback/feedback_form.h"

namespace quennor {

namespace {

int preview_gap(std::string_view name) {
    return static_cast<int>(kit::spacing(name));
}

// Labels made here wrap. The JSON labels are built directly through UiTheme instead, because they
// must keep their lines whole.
engine::Label* add_label(engine::Node& parent, std::string text, std::string_view style, bool secondary = false) {
    auto* label = parent.add(UiTheme::make_styled_label(std::move(text), style, false, secondary));
    label->set_autowrap(true);
    return label;
}

}  // namespace

ReportPreview::ReportPreview(std::shared_ptr<const FeedbackConfig> config, Json report,
                             std::shared_ptr<engine::Texture> thumbnail, Send send_report)
    : engine::BoxContainer(true, "ReportPreview"),
      _config(std::move(config)),
      _report(std::move(report)),
      _send(std::move(send_report)) {
    // The screenshot is removed from a copy only, since its base64 text would swamp the JSON view.
    // The report kept in _report, which is the one sent, still holds it.
    Json shown = _report;
    shown.erase("screenshot");
    _json_text = ReportBuilder::to_json(shown);
    const FeedbackConfig& words = *_config;
    set_separation(preview_gap("space-3"));
    set_v_size_flags(engine::size_flags::EXPAND_FILL);

    add_label(*this, words.text("preview_title"), "display-m");
    add_label(*this, words.text("privacy_text"), "body");

    auto* columns = make_child<engine::HBoxContainer>("Columns");
    columns->set_separation(preview_gap("space-5"));
    columns->set_v_size_flags(engine::size_flags::EXPAND_FILL);

    auto* summary_scroll = columns->make_child<engine::ScrollContainer>("SummaryScroll");
    summary_scroll->set_custom_minimum_size(
        {static_cast<float>(FeedbackForm::THUMBNAIL_WIDTH) + kit::spacing("space-4"), 0.0f});
    summary_scroll->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    auto* summary = summary_scroll->make_child<engine::VBoxContainer>("Summary");
    summary->set_separation(preview_gap("space-2"));
    summary->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    add_label(*summary, words.text("summary_label"), "title");
    std::string lines;
    for (const std::string& line : ReportBuilder::summary_lines(_report)) {
        // The break goes before each line but the first, so "a" and "b" become "a\nb" with no
        // trailing break.
        lines += (lines.empty() ? "" : "\n") + line;
    }
    add_label(*summary, lines, "body");
    if (thumbnail) {
        auto* picture = summary->make_child<engine::TextureRect>(nullptr, "Thumbnail");
        FeedbackForm::set_up_thumbnail(*picture, thumbnail);
    }

    auto* json_column = columns->make_child<engine::VBoxContainer>("JsonColumn");
    json_column->set_separation(preview_gap("space-2"));
    json_column->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    add_label(*json_column, words.text("json_label"), "title");
    auto* slip = json_column->make_child<PaperPanel>(PaperPanel::Kind::SLIP);
    slip->set_name("JsonSlip");
    slip->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    auto* json_scroll = slip->make_child<engine::ScrollContainer>("JsonScroll");
    auto* json_lines = json_scroll->make_child<engine::VBoxContainer>("JsonLines");
    // One tab per level, each level a stop further in; long lines scroll rather than wrap.
    auto* json = json_lines->add(UiTheme::make_styled_label(_json_text, "body"));
    json->set_name("Json");
    json->set_tab_stop(kit::spacing("space-5"));
    // Stands in for the field erased from the JSON above, so the player still learns whether a
    // picture goes along and how large it is.
    json_lines->add(UiTheme::make_styled_label(screenshot_line(_report, words), "body", false, true));

    _outcome_label = add_label(*this, "", "body");
    _outcome_label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    // Holds the height while the line is empty, so the foot doesn't jump when a short message
    // appears.
    _outcome_label->set_custom_minimum_size({0.0f, static_cast<float>(UiTheme::BODY_FONT_SIZE()) * 1.4f});

    auto* foot = make_child<engine::HBoxContainer>("Foot");
    foot->set_separation(preview_gap("space-4"));
    agree_toggle = foot->add(std::make_unique<Toggle>(words.text("agree_label"), false));
    agree_toggle->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    back_button = foot->add(UiTheme::make_button(words.text("back_label"), UiTheme::ButtonStyle::QUIET));
    close_button = foot->add(UiTheme::make_button(words.text("cancel_label"), UiTheme::ButtonStyle::SECONDARY));
    send_button = foot->add(UiTheme::make_button(words.text("send_label"), UiTheme::ButtonStyle::PRIMARY));

    agree_toggle->toggled.connect(*this, [this](bool) { refresh(); });
    back_button->pressed.connect(*this, [this] { back(); });
    close_button->pressed.connect(*this, [this] { close_requested.emit(); });
    send_button->pressed.connect(*this, [this] { send(); });
    // Must come after the label, the toggle and all buttons exist, as it touches each of them. The
    // toggle starts off, so the send button starts disabled.
    refresh();
}

// The single condition for sending: consent given, a description that isn't blank, and no send
// running or finished. Both refresh and send use it, so the button's state and the actual check
// can't drift apart.
bool ReportPreview::may_send() const {
    return agree_toggle->is_on() && !ReportBuilder::is_blank(json::string_or(_report, "description")) && !_sending &&
           !_done;
}

const std::string& ReportPreview::outcome_line() const {
    return _outcome_label->text();
}

// Call after any change to the flags or the toggle. Closing is blocked only while a send is
// running, whereas the toggle and the back button stay disabled once it has finished.
void ReportPreview::refresh() {
    send_button->set_disabled(!may_send());
    agree_toggle->set_disabled(_sending || _done);
    back_button->set_disabled(_sending || _done);
    close_button->set_disabled(_sending);
    if (_done) {
        _outcome_label->set_text(_outcome_text);
    } else if (ReportBuilder::is_blank(json::string_or(_report, "description"))) {
        _outcome_label->set_text(_config->text("empty_hint"));
    } else {
        _outcome_label->set_text("");
    }
}

void ReportPreview::send() {
    if (!may_send()) {
        return;
    }
    // Set before the report is handed over, because the outcome may arrive before _send returns.
    // Set afterwards, it would overwrite the reset in the callback and leave the preview locked.
    _sending = true;
    refresh();
    // The callback holds a handle rather than this, so an outcome that arrives after the preview
    // is gone is dropped.
    auto alive = handle_as<ReportPreview>();
    auto finish = [alive](Outcome outcome) {
        ReportPreview* self = alive.get();
        if (self == nullptr) {
            return;
        }
        self->_sending = false;
        // Nothing sets this back to false, so one preview sends at most once, whatever the
        // outcome.
        self->_done = true;
        self->_outcome_text = outcome_text(outcome, *self->_config);
        self->close_button->set_text(self->_config->text("close_label"));
        // Runs after the outcome text is stored, which it displays, and before the focus moves,
        // since the close button is still disabled until then. The signal goes last, so listeners
        // find the final state.
        self->refresh();
        self->close_button->grab_focus();
        self->sent.emit(outcome);
    };
    if (_send) {
        _send(_report, std::move(finish));
    } else {
        // Without a send function the report counts as lost, and the player still gets an outcome
        // and a way to close.
        finish(Outcome::LOST);
    }
}

void ReportPreview::back() {
    // Repeats the button's disabled state for callers that don't come through the button.
    if (_sending || _done) {
        return;
    }
    back_requested.emit();
}

void ReportPreview::focus_first() {
    if (is_inside_tree()) {
        agree_toggle->grab_focus();
    }
}

std::string ReportPreview::outcome_text(Outcome outcome, const FeedbackConfig& config) {
    switch (outcome) {
        case Outcome::SENT:
            return config.text("sent_text");
        case Outcome::KEPT:
            return config.text("queued_text");
        case Outcome::REFUSED:
            return config.text("refused_text");
        // Leaves the switch rather than returning, so a value outside the listed ones also gets
        // the text for a lost report.
        case Outcome::LOST:
            break;
    }
    return config.text("lost_text");
}

std::string ReportPreview::screenshot_line(const Json& report, const FeedbackConfig& config) {
    auto it = report.find("screenshot");
    // A missing field and one that isn't a string, such as null, read the same to the player.
    if (it == report.end() || !it->is_string()) {
        return "\"screenshot\": null";
    }
    std::size_t bytes = base64::decoded_size(it->get<std::string>());
    // Rounds up to whole units of 1024 bytes: 1 and 1024 bytes both give 1, 1025 gives 2, and 0
    // stays 0.
    std::string kilobytes = std::to_string((bytes + 1023) / 1024);
    std::string note = config.text("screenshot_note");
    // Replaces every %s in the note, resuming after the inserted digits. With 2048 bytes, "about
    // %s kB" becomes "about 2 kB"; a note without %s stays as it is.
    for (std::size_t at = note.find("%s"); at != std::string::npos; at = note.find("%s", at + kilobytes.size())) {
        note.replace(at, 2, kilobytes);
    }
    return "\"screenshot\": " + note;
}

}  // namespace quennor
