/*
 * Turns the state of a finished run into a title, a body and a footer, and shows them on a page
 * built once in the constructor. show_story_end and show_expedition_end choose the texts and end
 * in show_page, which resets the scroll and queues a fit. The deferred fit_text measures the page
 * and sets _overflows, which decides whether the text area can take the focus and whether
 * scroll_by_key acts. Key events reach the panel through EndingText, which offers them to
 * scroll_by_key before its own scrolling.
 */
#include "scenes/investigation/ending_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/data/story_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/archive_screen.h"

namespace quennor {

namespace {

constexpr std::string_view BODY_STYLE = "body-l";

// The ending's text area: it hands key and action presses to its page before scrolling in its own way.
class EndingText final : public engine::ScrollContainer {
public:
    explicit EndingText(EndingPanel& panel) : _panel(panel) {}

protected:
    void gui_input(engine::InputEvent& event) override {
        // The event is taken only when the text really moved; otherwise the base class still gets
        // it.
        if (_panel.scroll_by_key(event)) {
            event.take();
            return;
        }
        engine::ScrollContainer::gui_input(event);
    }

private:
    EndingPanel& _panel;
};

}  // namespace

EndingPanel::EndingPanel() : engine::Control("EndingPanel") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::STOP);
    add(UiTheme::desk());
    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_custom_minimum_size({MIN_PAGE_WIDTH, 0.0f});
    _page->set_anchors_and_offsets_preset(engine::LayoutPreset::CENTER);
    // The page is sized by its content after the preset: it must grow out from the centre both ways.
    _page->set_h_grow_direction(engine::GrowDirection::BOTH);
    _page->set_v_grow_direction(engine::GrowDirection::BOTH);
    float padding = kit::spacing("space-6");
    _page->style()->set_content_margins(padding, padding, padding, padding);
    // The labels get the page's width less the padding on both sides, so wrapped text has a
    // definite width to be measured at. A padding of 30 would leave 860 of the 920.
    float inner = MIN_PAGE_WIDTH - 2.0f * padding;
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-5")));

    _title = column->add(UiTheme::make_styled_label("", "display-l"));
    _text_area = column->add(std::make_unique<EndingText>(*this));
    _text_area->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    _text_area->set_vertical_scroll_mode(engine::ScrollMode::AUTO);
    // No focus until fit_text finds that the text overflows.
    _text_area->set_focus_mode(engine::FocusMode::NONE);
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        _text_area->add_theme_stylebox_override("focus", ThemeBuilder::focus_ring(*tokens));
    }
    _body = _text_area->add(UiTheme::make_styled_label("", BODY_STYLE));
    _footer = column->add(UiTheme::make_styled_label("", "body", false, true));
    for (engine::Label* label : {_title, _body, _footer}) {
        label->set_autowrap(true);
        label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        label->set_custom_minimum_size({inner, 0.0f});
    }
    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxAlignment::CENTER);
    back_button = buttons->add(UiTheme::make_button(std::string(BACK_TEXT), UiTheme::ButtonStyle::PRIMARY));
    back_button->pressed.connect(*this, [this] { back_pressed.emit(); });

    resized.connect(*this, [this] { queue_fit(); });
    // The text area is watched too, because a change of its size can come without one of the
    // panel.
    _text_area->resized.connect(*this, [this] { queue_fit(); });
    hide();
}

// Whatever is not DEATH gets the insanity title, so callers must ask only about a lost run.
std::string EndingPanel::run_end_title(RunView::Outcome outcome) {
    return std::string(outcome == RunView::Outcome::DEATH ? DEATH_TITLE : INSANITY_TITLE);
}

void EndingPanel::show_page(const std::string& title, const std::string& text, const std::string& footer) {
    _title->set_text(title);
    _body->set_text(text);
    // A hidden body counts as zero height in fit_text and reads as empty in body_text.
    _body->set_visible(!text.empty());
    _footer->set_text(footer);
    show();
    // The panel can be shown again, so a scroll position left by an earlier text must not carry
    // over.
    _text_area->set_scroll_vertical(0.0f);
    queue_fit();
}

void EndingPanel::show_story_end(const StoryRunner& runner) {
    const RunState& run = runner.run();
    const StoryData* story = runner.story();
    const StorySeasonData* season = runner.current_season();
    // A missing story or season leaves its name empty in the footer instead of stopping the page.
    std::string footer = format(STORY_FOOTER, story != nullptr ? story->name : std::string(),
                                season != nullptr ? season->name : std::string(), run.curiosity());
    // Tested before the ending: a run that is over shows the story's cut-short texts, picked by
    // the outcome, and the ending is not looked up.
    if (run.is_over()) {
        const StoryCutShortData* cut = story != nullptr ? &story->cut_short : nullptr;
        show_page(cut != nullptr ? cut->name : std::string(),
                  cut != nullptr ? cut->line(run.outcome()) : std::string(), footer);
        return;
    }
    const StoryEndingData* ending = runner.ending();
    if (ending == nullptr) {
        // Validated content always has an ending; an empty page still leads back to the title.
        log::print_error("EndingPanel: no ending for the finished story " +
                    (story != nullptr ? story->id : std::string("(none)")) + "; an empty page is shown.");
        show_page("", "", footer);
        return;
    }
    show_page(ending->name, ending->text, footer);
}

void EndingPanel::show_expedition_end(const StoryRunner& runner) {
    const RunState& run = runner.run();
    const ExpeditionState* state = runner.expedition();
    const ExpeditionData* expedition = state != nullptr ? state->expedition : nullptr;
    const ExpeditionBoss* boss = runner.expedition_boss();
    // The winning texts are taken first and replaced below unless the expedition is marked
    // finished. A missing state therefore counts as lost.
    std::string title = expedition != nullptr ? expedition->won_title : std::string();
    std::string text = boss != nullptr ? boss->won : std::string();
    if (state == nullptr || !state->finished) {
        title = run_end_title(run.outcome());
        bool at_boss = state != nullptr && state->at_boss();
        // A loss at the boss uses the boss's own text; a loss earlier, or without boss data, uses
        // the expedition's general one.
        text = at_boss && boss != nullptr ? boss->lost
                                          : (expedition != nullptr ? expedition->lost_before_boss : std::string());
    }
    // Act and row are stored from 0 and shown from 1: act 0 with a node in row 4 gives act 1, row
    // 5. Without a current node the row stays 0.
    int act = state != nullptr ? state->act + 1 : 1;
    const ExpeditionNode* node = state != nullptr ? state->current() : nullptr;
    show_page(title, text,
              expedition_footer(act, node != nullptr ? node->row + 1 : 0, state != nullptr ? state->map.row_count() : 0,
                                run.gold(), state != nullptr ? state->cards_gained : 0));
}

std::string EndingPanel::expedition_footer(int act, int row, int rows, int gold, int cards_gained) {
    std::string footer = format(EXPEDITION_FOOTER, ArchiveScreen::roman(act), row, rows, gold, cards_gained);
    constexpr std::string_view PLURAL = "cards gained";
    // Only a count of exactly 1 needs the singular, so "1 cards gained" becomes "1 card gained"
    // while 0 and 2 keep the plural. The suffix test keeps the replacement from cutting into a
    // footer that ends differently.
    if (cards_gained == 1 && footer.ends_with(PLURAL)) {
        footer.replace(footer.size() - PLURAL.size(), PLURAL.size(), "card gained");
    }
    return footer;
}

// Gathers several requests into one deferred fit, as a show and the resizes it causes can arrive
// together.
void EndingPanel::queue_fit() {
    if (_fit_queued) {
        return;
    }
    _fit_queued = true;
    call_deferred([this] {
        // Lowered before the fit, so that a resize caused by the fit itself can queue another.
        _fit_queued = false;
        fit_text();
    });
}

void EndingPanel::fit_text() {
    if (!is_inside_tree() || size().y <= 0.0f) {
        return;
    }
    // The height is reset first, so the page's minimum below holds everything except the text;
    // with the old height still in it, the room would come out too small.
    _text_area->set_custom_minimum_size({_text_area->custom_minimum_size().x, 0.0f});
    float wanted = _body->is_visible() ? _body->combined_minimum_size().y : 0.0f;
    float room = size().y - 2.0f * PaperPanel::top_margin() - _page->combined_minimum_size().y;
    // With a panel 1080 high, a top margin of 20 and 300 for the rest of the page, the room is
    // 740. A text of 500 is shown whole; one of 1000 gets 740 and overflows. When the text does
    // not fit and the room is under 72, the area still gets 72. The half pixel absorbs rounding.
    float shown = wanted <= room + 0.5f ? wanted : std::max(room, MIN_SCROLL_PX);
    _overflows = wanted > shown + 0.5f;
    _text_area->set_custom_minimum_size({_text_area->custom_minimum_size().x, shown});
    _text_area->set_focus_mode(_overflows ? engine::FocusMode::ALL : engine::FocusMode::NONE);
}

bool EndingPanel::scroll_by_key(const engine::InputEvent& event) {
    if (!_overflows || !event.is_pressed()) {
        return false;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    float line = tokens != nullptr ? static_cast<float>(tokens->type_style(BODY_STYLE).line) : 0.0f;
    if (line <= 0.0f) {
        // Without a line height from the theme, the average serves: a label 600 high with 24 lines
        // gives 25. The lower bound of 1 avoids dividing by zero.
        line = std::floor(_body->combined_minimum_size().y / static_cast<float>(std::max(1, _body->line_count())));
    }
    // A page step is one line short of the visible height, so a line of context stays in view: an
    // area 400 high with lines of 30 moves by 370.
    float page = _text_area->size().y - line;
    float now = _text_area->scroll_vertical();
    float to = now;
    if (event.is_action_pressed(engine::InputMap::UI_DOWN, true)) {
        to = now + line;
    } else if (event.is_action_pressed(engine::InputMap::UI_UP, true)) {
        to = now - line;
    } else if (event.is_action_pressed(engine::InputMap::UI_PAGE_DOWN, true)) {
        to = now + page;
    } else if (event.is_action_pressed(engine::InputMap::UI_PAGE_UP, true)) {
        to = now - page;
    } else if (event.is_action_pressed(engine::InputMap::UI_HOME, true)) {
        to = 0.0f;
    } else if (event.is_action_pressed(engine::InputMap::UI_END, true)) {
        to = _text_area->vertical_scroll_max();
    } else {
        return false;
    }
    _text_area->set_scroll_vertical(std::max(0.0f, to));
    // Compares the position read back, not the one asked for, so a press that leaves the text
    // where it was, such as Up at the top, returns false and stays available to others.
    return _text_area->scroll_vertical() != now;
}

std::string EndingPanel::title_text() const { return _title->text(); }
std::string EndingPanel::body_text() const { return _body->is_visible() ? _body->text() : std::string(); }
std::string EndingPanel::footer_text() const { return _footer->text(); }

}  // namespace quennor
