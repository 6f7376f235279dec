#pragma once
// The page that tells everything about one thing on screen: a player card with its face, a location card,
// the Pocket item, an enemy or the leave button's costs. Every screen that shows cards holds one, over its
// whole area. Hover-opened, it stands beside the thing, dims nothing and lets the pointer through; modal
// (after a long press), it stands centred at the top over a dim cover and the next release closes it.

#include <memory>
#include <string>
#include <string_view>

#include "engine/control.h"
#include "engine/rect2.h"
#include "scenes/common/screen_hold.h"

namespace quennor::engine {
class ColorRect;
class Label;
}  // namespace quennor::engine

namespace quennor {

class CardData;
class CardDatabase;
class PaperPanel;
class PlayerCardView;

class CardDetailPanel : public engine::Control {
public:
    // The grey keyword and its explanation, joined by ": ".
    static constexpr std::string_view GREY_NOTE = "Grey: the colour has drained it.";
    static constexpr float WIDTH = 640.0f;
    static constexpr std::string_view MADNESS_WORD = "Madness";
    static constexpr std::string_view FORBIDDEN_WORDS = "Forbidden Knowledge";

    CardDetailPanel();
    ~CardDetailPanel() override;

    // How the page was opened last.
    [[nodiscard]] bool modal() const { return _modal; }

    // A page without a card face, centred until show_beside moves it.
    void show_details(const std::string& title, const std::string& type_name, const std::string& body,
                      const std::string& accent, bool modal, bool eldritch = true);
    void show_card(std::shared_ptr<const CardData> data, bool modal, bool upgraded = false,
                   const CardDatabase* db = nullptr, const std::string& note = "");
    // The thing's rectangle in canvas coordinates; a modal page stays centred.
    void show_beside(const engine::Rect2& card_rect);
    void dismiss();

    // Parts, for owners and tests.
    [[nodiscard]] PaperPanel& page() const { return *_page; }
    [[nodiscard]] PlayerCardView& card_view() const { return *_card_view; }
    [[nodiscard]] engine::ColorRect& dim_cover() const { return *_dim; }
    [[nodiscard]] engine::Label& type_label() const { return *_type; }
    [[nodiscard]] engine::Label& title_label() const { return *_title; }
    [[nodiscard]] engine::Label& body_label() const { return *_body; }
    [[nodiscard]] engine::Label& accent_label() const { return *_accent; }
    // The beside-rectangle in the panel's own coordinates; empty for the centred placement.
    [[nodiscard]] const engine::Rect2& beside() const { return _beside; }

protected:
    void gui_input(engine::InputEvent& event) override;
    void on_resized() override;

private:
    void place();
    void set_pointer_handling();

    bool _modal = false;
    ScreenHold _hold;
    engine::Rect2 _beside;
    engine::ColorRect* _dim = nullptr;
    PaperPanel* _page = nullptr;
    PlayerCardView* _card_view = nullptr;
    engine::Label* _type = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _body = nullptr;
    engine::Label* _accent = nullptr;
};

}  // namespace quennor
