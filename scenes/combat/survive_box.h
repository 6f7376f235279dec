#pragma once
// The tracker of a fight won by surviving: the caption "Survive", the line "Turn %d of %d" and one small box
// per turn, ticked when done, ringed when current, empty when still to come.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/panel_container.h"

namespace quennor::engine {
class HBoxContainer;
class Label;
}  // namespace quennor::engine

namespace quennor {

class SurviveBox : public engine::PanelContainer {
public:
    static constexpr std::string_view CAPTION = "Survive";
    static constexpr std::string_view TITLE = "Turn %d of %d";
    static constexpr std::string_view ACCESSIBLE = "%s: turn %d of %d";
    enum class TurnState { DONE, CURRENT, FUTURE };

    // One turn's box.
    class TurnBox : public engine::Control {
    public:
        TurnBox();
        std::optional<TurnState> state;

    protected:
        void draw(engine::Canvas& canvas) override;
    };

    SurviveBox();

    void show_turns(int turn, int total);
    void set_caption_px(int px);

    [[nodiscard]] engine::Label& caption() const { return *_caption; }
    [[nodiscard]] std::string title_words() const;
    // The states of the shown boxes: "done", "current", "future".
    [[nodiscard]] std::vector<std::string> box_states() const;
    [[nodiscard]] std::vector<TurnBox*> shown_boxes() const;

private:
    engine::Label* _caption = nullptr;
    engine::Label* _title = nullptr;
    engine::HBoxContainer* _row = nullptr;
    std::vector<TurnBox*> _boxes;
};

}  // namespace quennor
