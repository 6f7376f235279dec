#pragma once
// The placard above an enemy that says what it will do next: icon, number and word on a pointed ink tag
// with a hard and a soft shadow. The compact form (icon and number only, no tag) fills the cells of an
// enemy's pattern slip. It only shows what its plate gives it and emits nothing.

#include <optional>
#include <string>
#include <vector>

#include "core/data/intent_data.h"
#include "engine/color.h"
#include "engine/control.h"
#include "engine/rect2.h"

namespace quennor::engine {
class HBoxContainer;
class Label;
class TextureRect;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class CardDatabase;

class IntentView : public engine::Control {
public:
    static constexpr float COMPACT_ICON_SIZE = 24.0f;
    static constexpr int MIN_DIGITS = 2;
    // The word's box and how far its own area reaches above and below it.
    static constexpr float WORD_BOX = 16.0f;
    static constexpr float WORD_REACH = 2.0f;

    explicit IntentView(bool compact = false);

    // Hides the placard when there is no intent.
    void show_intent(const IntentData* intent, const CardDatabase* db = nullptr);
    // Full form only: the least width becomes that of the widest of the intents.
    void reserve(const std::vector<IntentData>& intents, const CardDatabase* db = nullptr);
    void set_acting(bool on);

    [[nodiscard]] static float placard_width(const std::string& value_text, const std::string& word, int caption_px);
    [[nodiscard]] static float widest(const std::vector<IntentData>& intents, const CardDatabase* db = nullptr,
                                      int caption_px = 16);
    [[nodiscard]] static std::vector<engine::Vec2> outline(const engine::Rect2& rect);
    [[nodiscard]] static std::vector<engine::Vec2> inset_outline(const engine::Rect2& rect, float inset);

    [[nodiscard]] bool compact() const { return _compact; }
    [[nodiscard]] const std::optional<IntentData>& intent() const { return _intent; }
    [[nodiscard]] bool acting() const { return _acting; }
    [[nodiscard]] std::string number_text() const;
    [[nodiscard]] const std::string& icon_name() const { return _icon_name; }
    [[nodiscard]] std::string word_text() const;
    [[nodiscard]] engine::Color rule_colour() const;
    [[nodiscard]] engine::Color fill_colour() const;
    [[nodiscard]] engine::Color text_colour() const;
    [[nodiscard]] engine::Color caption_colour() const;
    [[nodiscard]] bool is_damaging() const;
    // The insets of the rules drawn now: one, or two for a damaging intent.
    [[nodiscard]] std::vector<float> rule_insets() const;
    // The pointer's tip and the placard's rectangle, in its own coordinates.
    [[nodiscard]] engine::Vec2 pointer_tip() const;
    [[nodiscard]] engine::Rect2 placard_rect() const { return {{}, size()}; }
    // The size of the word_style text style: the caption px of every width.
    [[nodiscard]] static int word_px();

protected:
    void draw(engine::Canvas& canvas) override;
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;

private:
    void recolour();

    bool _compact = false;
    bool _acting = false;
    std::optional<IntentData> _intent;
    std::string _icon_name;
    engine::VBoxContainer* _column = nullptr;
    engine::HBoxContainer* _row = nullptr;
    engine::TextureRect* _icon = nullptr;
    engine::Label* _number = nullptr;
    engine::Control* _word_box = nullptr;
    engine::Label* _word = nullptr;
};

}  // namespace quennor
