#pragma once
// A page over a dim cover with a title, a few lines and one action button: the results of a location (the
// button names the next step), or the short results of a fight or run that has no story. The owner supplies
// every word and hides the page itself when it moves on; the page never acts on the run.

#include <string>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class CaptionButton;
class PaperPanel;

class ResultsPanel : public engine::Control {
public:
    static constexpr float MIN_PAGE_WIDTH = 680.0f;

    ResultsPanel();

    void show_results(const std::string& title, const std::vector<std::string>& lines, const std::string& action_text);

    Signal<> action_pressed;
    CaptionButton* action_button = nullptr;

    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string lines_text() const;
    [[nodiscard]] PaperPanel& page() const { return *_page; }

protected:
    void on_resized() override;

private:
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _lines = nullptr;
};

}  // namespace quennor
