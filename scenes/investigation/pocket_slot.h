#pragma once
// The run's one Pocket item, or the empty Pocket, on a paper ticket. The full form stands at the right end
// of the investigation row (header, art, use line over a prompt, the drop target for row cards); the
// compact form (new_combat) is a one-line ticket with a seal, the caption, a use word or a price and the
// item's name, for the fight screen's left column and the shop's item offers. The slot never acts on the
// run: its owner turns the signals into actions and calls show_item again after every change.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/panel_container.h"
#include "engine/vec2.h"
#include "platform/signal.h"

namespace quennor::engine {
class BoxContainer;
class Label;
}  // namespace quennor::engine

namespace quennor {

class CardArt;
class DrawnControl;
class InkSeal;
class LocationItemData;
class PaperTicketStyleBox;
class PressDetector;

class PocketSlot : public engine::PanelContainer {
public:
    static constexpr std::string_view CAPTION = "Pocket";
    static constexpr std::string_view USE = "Use";
    static constexpr int COMPACT_LINES = 2;
    static constexpr float MIN_WIDTH = 180.0f;
    static constexpr std::string_view TAP_TO_USE = "Tap to use";
    static constexpr std::string_view EMPTY_COMPACT = "Empty";
    static constexpr std::string_view EMPTY_FULL = "Empty.\nDrag an Item here to keep it.";
    // The drag payload key that row cards offer.
    static constexpr std::string_view ROW_INDEX = "row_index";

    explicit PocketSlot(bool compact = false);
    ~PocketSlot() override;
    [[nodiscard]] static std::unique_ptr<PocketSlot> new_combat();
    // 180 wide, as tall as a location card.
    [[nodiscard]] static engine::Vec2 MIN_SIZE();

    Signal<> tapped;
    // True after a long press, false when hovering starts.
    Signal<bool> details_requested;
    Signal<> details_dismissed;
    Signal<int> card_dropped;

    // The reason is the owner's words for why the item cannot be used now (full form only).
    void show_item(std::shared_ptr<const LocationItemData> item, const std::string& reason = "");
    // Compact form only: the use word becomes a price in the named type style; an empty text ends the offer.
    void show_price(const std::string& text, const std::string& price_style = "");
    // The use label's text while it is shown, else empty; always empty on the full form.
    [[nodiscard]] std::string use_text() const;
    void set_caption_px(int caption_px);

    [[nodiscard]] const std::shared_ptr<const LocationItemData>& item() const { return _item; }
    [[nodiscard]] bool compact() const { return _compact; }
    [[nodiscard]] bool enabled() const { return _enabled; }
    void set_enabled(bool on);
    [[nodiscard]] bool choosing() const { return _choosing; }
    void set_choosing(bool on);

    // Whether a dragged thing is a row card's payload, and its row index (the index itself is not checked).
    [[nodiscard]] static std::optional<int> row_index_of(const std::any& data);

    // Parts, for owners and tests.
    [[nodiscard]] CardArt& art() const { return *_art; }
    [[nodiscard]] PressDetector& detector() const { return *_detector; }
    [[nodiscard]] engine::Label& content_label() const { return *_content; }
    [[nodiscard]] engine::Label& caption_label() const { return *_caption; }
    // Null on the full form.
    [[nodiscard]] engine::Label* use_label() const { return _use; }
    [[nodiscard]] InkSeal& seal() const { return *_seal; }
    [[nodiscard]] bool offer() const { return _offer; }
    [[nodiscard]] const PaperTicketStyleBox& ticket() const { return *_ticket; }
    // The bracket's corner outside the slot's own corner.
    [[nodiscard]] float bracket_offset() const;

    [[nodiscard]] bool can_drop(engine::Vec2 local_point, const std::any& data) const override;
    void drop(engine::Vec2 local_point, const std::any& data) override;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void build_full();
    void build_compact();
    void refresh_look();
    void fit_name();
    void draw_underline(engine::Canvas& canvas, engine::Vec2 size) const;

    bool _compact = false;
    bool _enabled = true;
    bool _choosing = false;
    bool _offer = false;
    std::shared_ptr<const LocationItemData> _item;
    std::shared_ptr<PaperTicketStyleBox> _ticket;
    CardArt* _art = nullptr;
    PressDetector* _detector = nullptr;
    InkSeal* _seal = nullptr;
    engine::Label* _caption = nullptr;
    engine::Label* _use = nullptr;
    engine::Label* _content = nullptr;
    DrawnControl* _underline = nullptr;
    DrawnControl* _brackets = nullptr;
    float _fitted_width = -1.0f;
};

}  // namespace quennor
