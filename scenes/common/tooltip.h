#pragma once
// The game's explanation slip: a small piece of paper shown over everything (its own drawing layer, 100)
// after the mouse rests on a control or while a finger holds it down. attach() gives any control its
// explanation; a detached tooltip is opened and placed by its owner. The content is built anew at every
// opening, so it shows the state of that moment. It never takes pointer input.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_handle.h"
#include "engine/panel_container.h"
#include "engine/rect2.h"
#include "engine/vec2.h"
#include "platform/signal.h"

namespace quennor::engine {
class CanvasLayer;
class Label;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class PaperStyleBox;
class PressDetector;

// One explanation paragraph: a title and a body; an empty body shows the title alone.
struct TooltipSection {
    std::string title;
    std::string body;
};

class Tooltip : public engine::PanelContainer {
public:
    static constexpr int LAYER = 100;

    // The side the notch sits on, pointing outward.
    enum class Arrow { NONE, LEFT, RIGHT, UP, DOWN };
    using Builder = std::function<std::unique_ptr<engine::Control>()>;
    struct Placement {
        engine::Vec2 position;
        Arrow arrow = Arrow::NONE;
        float arrow_at = 0.0f;
    };
    using Placer = std::function<Placement(engine::Vec2 size)>;

    Tooltip();
    ~Tooltip() override;

    // Gives the control its explanation: a press detector (not consuming the control's clicks) opens it
    // on hover and on a long press and closes it when either ends. Both live and die with the control.
    static Tooltip* attach(engine::Control& control, std::string text);
    static Tooltip* attach(engine::Control& control, Builder builder);
    // A tooltip opened only through open_placed; its layer is a child of the host.
    static Tooltip* detached(engine::Node& host, Builder builder);

    // The text in the body style, wrapped at the widest a tooltip's text may be when it is wider.
    [[nodiscard]] static std::unique_ptr<engine::Label> words(const std::string& text);
    // A column of sections, width less both horizontal margins wide, gap apart; ruled puts a hairline
    // between sections.
    [[nodiscard]] static std::unique_ptr<engine::Control> section_view(const std::vector<TooltipSection>& sections,
                                                                       float width, float gap, bool ruled = false);

    void open_placed(const Placer& placer);
    void close();
    [[nodiscard]] bool is_open() const;

    // Placement rules, in canvas coordinates.
    [[nodiscard]] static bool flips(engine::Vec2 size, engine::Vec2 anchor, const engine::Rect2& bounds, float offset);
    [[nodiscard]] static engine::Vec2 place(engine::Vec2 size, engine::Vec2 anchor, const engine::Rect2& bounds,
                                            float offset);
    [[nodiscard]] static engine::Vec2 place_by_finger(engine::Vec2 size, engine::Vec2 finger,
                                                      const engine::Rect2& bounds, float offset, float beside);

    Signal<> opened;
    Signal<> closed;

    [[nodiscard]] PressDetector* detector() const;
    Arrow arrow = Arrow::NONE;
    float arrow_at = 0.0f;
    // Whether hover and long-press openings draw a notch toward their anchor.
    bool points = false;
    [[nodiscard]] bool flipped() const { return _flipped; }
    [[nodiscard]] engine::VBoxContainer* content() const { return _content; }
    // The visible part of the canvas: the letterboxed design canvas, in or out of the tree.
    [[nodiscard]] static engine::Rect2 bounds();
    [[nodiscard]] static float horizontal_margin();

    void open_by_hover();
    void open_by_long_press();

protected:
    void draw(engine::Canvas& canvas) override;

private:
    static Tooltip* make_on(engine::Node& host);
    void wire(engine::Control& control);
    void build_content();
    void shrink_to_content();
    void shown();
    [[nodiscard]] float notch_clamped(float along, float length) const;

    engine::CanvasLayer* _layer = nullptr;
    engine::VBoxContainer* _content = nullptr;
    std::shared_ptr<PaperStyleBox> _style;
    engine::NodeHandle<engine::Control> _target;
    engine::NodeHandle<PressDetector> _detector;
    std::string _text;
    Builder _builder;
    bool _flipped = false;
};

}  // namespace quennor
