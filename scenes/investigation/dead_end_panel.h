#pragma once
// A page over a dim cover with a paragraph and one button, shown by the investigation screen when the run,
// during a location, has reached a state from which no legal action leads on. Its words and caption come
// from the recording configuration; the screen keeps the focus on its button while it is shown.

#include <string>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class CaptionButton;
class PaperPanel;

class DeadEndPanel : public engine::Control {
public:
    static constexpr float MIN_PAGE_WIDTH = 680.0f;

    DeadEndPanel();

    void show_dead_end(const std::string& words, const std::string& button);

    Signal<> leave_pressed;
    CaptionButton* leave_button = nullptr;

    [[nodiscard]] std::string words_text() const;
    [[nodiscard]] PaperPanel& page() const { return *_page; }

protected:
    void on_resized() override;

private:
    PaperPanel* _page = nullptr;
    engine::Label* _words = nullptr;
};

}  // namespace quennor
