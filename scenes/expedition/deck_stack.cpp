/*
 * Builds one cell of the deck grid, with everything settled in the constructor: the size comes
 * from the player card, then the backs, the card face, the spoken name and the count stamp are
 * made. A clamped copy count decides the rest, since backs and stamp appear from two copies on.
 * The backs are painted later through a callback into draw_backs, which reads their list from the
 * theme tokens, as backs_drawn does, so the reported number follows the same source as the
 * picture.
 */
#include "scenes/expedition/deck_stack.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/cards/deck_summary.h"
#include "core/data/card_data.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "platform/format.h"
#include "platform/json.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float DECK_STACK_DEGREES = std::numbers::pi_v<float> / 180.0f;
constexpr float BACK_SHADOW_ALPHA = 0.4f;
constexpr float BACK_SHADOW_SIZE = 4.0f;

// Falls back to a shared empty array when the theme, the component or its array form is absent, so
// callers can loop over it or take its size unchecked.
const Json& backs_list() {
    static const Json empty = Json::array();
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* backs = tokens ? tokens->component("deck_page/backs") : nullptr;
    return backs != nullptr && backs->is_array() ? *backs : empty;
}

// The stack's card face: shown, never carried, so a drag on it is answered with nothing and refused
// to no one.
class StackCardView final : public HandCardView {
public:
    [[nodiscard]] std::optional<std::any> drag_data(Vec2) override { return std::nullopt; }
};

}  // namespace

// A count of zero or less becomes 1, so the cell then stands for a single card.
DeckStack::DeckStack(const CardRef& card, int count, const CardDatabase& db)
    : engine::Control("DeckStack"), _count(std::max(count, 1)) {
    Vec2 size = PlayerCardView::card_size();
    set_custom_minimum_size(size);
    set_size(size);
    set_mouse_filter(engine::PointerFilter::PASS);
    _backs = make_child<DrawnControl>("Backs", [this](engine::Canvas& c, Vec2) { draw_backs(c); });
    _backs->set_size(size);
    _backs->set_visible(_count >= 2);
    _card_view = make_child<StackCardView>();
    // With a null card the view is given nothing to show, and accessible_text still yields a name
    // because it tests the card first.
    if (card) {
        _card_view->show_card(card->current_data(db), &db, card->upgraded());
    }
    _card_view->set_focus_mode(engine::FocusMode::ALL);
    std::string name = accessible_text(_card_view->data(), db, card, _count);
    _card_view->set_accessible_name(name);
    set_accessible_name(name);
    // Leaving here keeps the stamp null, which stamp() promises for a single card.
    if (_count < 2) {
        return;
    }
    _stamp = make_child<RoundStamp>();
    _stamp->set_text(format(STAMP_FORMAT, _count));
    _stamp->set_tone(kit::colour("ink-900"));
    const TypeStyle& small = kit::style("tw-small");
    float text = small.font ? small.font->with_size(small.size)->string_width(_stamp->text()) : 0.0f;
    Vec2 least = kit::pair("deck_page/stamp_size");
    // The token width is a floor that longer text outgrows: text 20, padding 6 and ring 2 need 20
    // + 12 + 4 = 36, so a floor of 30 gives 36 and a floor of 40 stays 40.
    float width = std::max(least.x, text + 2 * kit::measure("stamp/padding_x") + 2 * kit::measure("stamp/ring"));
    Vec2 stamp_size{width, least.y};
    stamp_size.x = std::max(stamp_size.x, _stamp->combined_minimum_size().x);
    stamp_size.y = std::max(stamp_size.y, _stamp->combined_minimum_size().y);
    Vec2 offset = kit::pair("deck_page/stamp_offset");
    _stamp->set_size(stamp_size);
    // Measured from the right edge, so a wider stamp grows leftwards: card width 200, offset 8 and
    // stamp 36 put it at x = 156.
    _stamp->set_position({size.x - offset.x - stamp_size.x, offset.y});
    // Needs the final stamp size, so that the tilt turns about the centre.
    _stamp->set_pivot(stamp_size / 2);
    _stamp->set_rotation(kit::measure("deck_page/stamp_tilt_deg") * DECK_STACK_DEGREES);
    _stamp->set_modulate(_stamp->modulate().with_alpha(kit::measure("deck_page/stamp_opacity")));
}

DeckStack::~DeckStack() = default;

std::string DeckStack::accessible_text(const CardData* data, const CardDatabase& db, const CardRef& card,
                                       int copies) {
    // The null test must come first, as it keeps tab_of from being asked about no card.
    bool unknown = !card || DeckSummary::tab_of(card, db) == "unknown";
    std::string text = unknown || data == nullptr ? std::string(UNKNOWABLE_NAME) : data->name();
    if (copies > 1) {
        text += format(", %d copies", copies);
    }
    return text;
}

int DeckStack::backs_drawn() const { return _count >= 2 ? static_cast<int>(backs_list().size()) : 0; }

void DeckStack::draw_backs(engine::Canvas& canvas) const {
    if (_count < 2) {
        return;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
    Vec2 size = PlayerCardView::card_size();
    // List order is paint order: a later back covers an earlier one where they overlap.
    for (const Json& back : backs_list()) {
        // One number shifts the back equally right and down; a missing or non-numeric one counts
        // as 0.
        float offset = back.is_object() && back.contains("offset") && back["offset"].is_number()
                           ? back["offset"].get<float>()
                           : 0.0f;
        std::string tone = json::string_or(back, "tone");
        Rect2 rect({offset, offset}, size);
        // Drawn before the fill, which then covers the part of the shadow under the back.
        if (json::bool_or(back, "shadow")) {
            Shadow shadow{{0.0f, BACK_SHADOW_SIZE}, static_cast<int>(BACK_SHADOW_SIZE),
                          Color(0.0f, 0.0f, 0.0f, BACK_SHADOW_ALPHA)};
            PlayerCardView::_draw_shadow(canvas, PlayerCardView::_rounded(rect, radius), shadow);
        }
        std::vector<Vec2> outline = PlayerCardView::_rounded(rect, radius);
        canvas.draw_colored_polygon(outline, kit::colour(tone));
        canvas.draw_polyline(PlayerCardView::_closed(outline), kit::colour("ink-900"), 1.0f);
    }
}

}  // namespace quennor
