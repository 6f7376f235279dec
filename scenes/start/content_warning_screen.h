#pragma once
// The page that shows the game's content warning before play: a title, a body and one button on a paper
// page centred in the window, all three from the content's warning record. It holds no state and moves
// nowhere itself: the main scene shows it and decides what follows `continued`. It gives no control the
// focus; the keyboard reaches the button by the usual focus navigation.

#include <memory>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
}

namespace quennor {

class CaptionButton;
class ContentWarningData;
class PaperPanel;

class ContentWarningScreen : public engine::Control {
public:
    static constexpr float PAGE_MIN_WIDTH = 880.0f;

    ContentWarningScreen();

    void setup(const ContentWarningData& warning);

    CaptionButton* continue_button = nullptr;

    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* body_label() const { return _body; }
    [[nodiscard]] PaperPanel* page() const { return _page; }

    Signal<> continued;

private:
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _body = nullptr;
};

}  // namespace quennor
