#pragma once
// A paper ticket button for the draw, discard or exhaust pile: an ink seal, the card count and a caption
// that moves under the count (and then tightens) when the ticket is narrow, and a stamped "+%d" tab for the
// cards that arrived during the enemy's turn. Its press makes the fight screen open the pile.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/button.h"

namespace quennor::engine {
class HBoxContainer;
class Label;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class DeltaTab;
class InkSeal;

class PileButton : public engine::Button {
public:
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> CAPTIONS{
        {{"draw", "Draw"}, {"discard", "Discard"}, {"exhaust", "Exhaust"}}};

    explicit PileButton(std::string kind = "draw");

    [[nodiscard]] const std::string& kind() const { return _kind; }
    [[nodiscard]] static std::string caption_for(std::string_view kind);

    void show_count(int n);
    void set_caption_px(int caption_px);
    [[nodiscard]] float fit_width() const { return _fit_width; }
    void set_fit_width(float width);
    void show_tab(const std::string& text, const std::string& icon);
    void clear_tab();

    [[nodiscard]] DeltaTab& tab() const { return *_tab; }
    [[nodiscard]] InkSeal& seal() const { return *_seal; }
    [[nodiscard]] engine::Label& count_label() const { return *_count; }
    [[nodiscard]] std::string count_text() const;
    [[nodiscard]] std::string caption_text() const;
    [[nodiscard]] bool stacked() const { return _stacked; }
    [[nodiscard]] bool tight() const { return _tight; }

protected:
    void on_resized() override;

private:
    void refit();

    std::string _kind;
    float _fit_width = 0.0f;
    int _caption_px = 0;
    bool _stacked = false;
    bool _tight = false;
    engine::VBoxContainer* _column = nullptr;
    engine::HBoxContainer* _row = nullptr;
    engine::VBoxContainer* _figures = nullptr;
    InkSeal* _seal = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _caption = nullptr;
    DeltaTab* _tab = nullptr;
};

}  // namespace quennor
