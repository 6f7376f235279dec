#pragma once
// A full page on the desk that closes a run: a large title, the ending's text (scrolling when it is long,
// by wheel, drag and keys), a footer line and "Back to title". It shows a story's ending, a story cut short
// by death or insanity, and the end of an Expedition, won or lost, building its own texts from the runner.
// The owner deletes the run save and goes back to the title on back_pressed.

#include <string>
#include <string_view>

#include "core/run_view.h"
#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
class ScrollContainer;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class PaperPanel;
class StoryRunner;

class EndingPanel : public engine::Control {
public:
    static constexpr std::string_view DEATH_TITLE = "You died.";
    static constexpr std::string_view INSANITY_TITLE = "Your mind gives way.";
    static constexpr std::string_view EXPEDITION_FOOTER = "Act %s · Row %d of %d · %d gold · %d cards gained";
    static constexpr std::string_view STORY_FOOTER = "%s, %s. Curiosity %d.";
    static constexpr std::string_view BACK_TEXT = "Back to title";
    static constexpr float MIN_SCROLL_PX = 72.0f;
    static constexpr float MIN_PAGE_WIDTH = 920.0f;

    EndingPanel();

    void show_page(const std::string& title, const std::string& text, const std::string& footer);
    // Needs a run that is over or a story that is finished.
    void show_story_end(const StoryRunner& runner);
    void show_expedition_end(const StoryRunner& runner);
    [[nodiscard]] static std::string run_end_title(RunView::Outcome outcome);
    // EXPEDITION_FOOTER for an act counted from 1 and a row counted from 1 (0 before the first station).
    [[nodiscard]] static std::string expedition_footer(int act, int row, int rows, int gold, int cards_gained);

    Signal<> back_pressed;
    CaptionButton* back_button = nullptr;

    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string body_text() const;
    [[nodiscard]] std::string footer_text() const;
    [[nodiscard]] engine::ScrollContainer& text_area() const { return *_text_area; }
    [[nodiscard]] bool overflows() const { return _overflows; }
    [[nodiscard]] PaperPanel& page() const { return *_page; }
    // Sizes the text area to the room the page leaves; runs at the end of the frame after a show or resize.
    void fit_text();
    // A key or action press on the focused text area; true when it scrolled.
    bool scroll_by_key(const engine::InputEvent& event);

private:
    void queue_fit();

    bool _overflows = false;
    bool _fit_queued = false;
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::ScrollContainer* _text_area = nullptr;
    engine::Label* _body = nullptr;
    engine::Label* _footer = nullptr;
};

}  // namespace quennor
