#pragma once
// The recording consent page of playtest builds: a title, the paragraphs of the recording configuration and
// two buttons; main shows it before the content warning while the answer is unasked and follows its two
// signals. There is no other way on.

#include <memory>
#include <string>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class BoxContainer;
class Label;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class PaperPanel;
class RecordingConfig;

class ConsentScreen : public engine::Control {
public:
    static constexpr float PAGE_WIDTH = 1000.0f;

    ConsentScreen();

    // The title, one label per paragraph (earlier ones removed) and the button captions.
    virtual void setup(std::shared_ptr<const RecordingConfig> config);
    Signal<> agreed;
    Signal<> declined;

    CaptionButton* agree_button = nullptr;
    CaptionButton* decline_button = nullptr;

    [[nodiscard]] std::string title_text() const;
    // The paragraphs joined by a blank line.
    [[nodiscard]] std::string body_text() const;
    [[nodiscard]] PaperPanel* page() const { return _page; }

private:
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::BoxContainer* _paragraphs = nullptr;
};

}  // namespace quennor
