#pragma once
// The game's one button: it draws its own caption in upper case in the theme's caption colours, struck
// through when refused, beside an optional ink seal or leading icon, and widens itself so that its caption
// always fits on one line (its minimum width never shrinks).

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/node_handle.h"

namespace quennor::engine {
class TextureRect;
}

namespace quennor {

class InkSeal;

class CaptionButton : public engine::Button {
public:
    static constexpr float SEAL_GAP = 8.0f;
    static constexpr float LEAD_GAP = 10.0f;

    explicit CaptionButton(std::string words = "");

    [[nodiscard]] std::string caption() const;
    [[nodiscard]] engine::Color caption_colour() const;
    [[nodiscard]] virtual bool caption_struck() const { return is_disabled(); }
    [[nodiscard]] float seal_width() const;
    [[nodiscard]] float fitted_width() const;

    [[nodiscard]] const std::string& seal_icon() const { return _seal_icon; }
    void set_seal_icon(std::string icon);
    [[nodiscard]] bool seal_inverted() const { return _seal_inverted; }
    void set_seal_inverted(bool on);
    [[nodiscard]] const std::string& lead_icon() const { return _lead_icon; }
    void set_lead_icon(std::string icon);
    [[nodiscard]] float lead_size() const { return _lead_size; }
    void set_lead_size(float size);
    [[nodiscard]] bool inset_rule() const { return _inset_rule; }
    void set_inset_rule(bool on);
    // Text is wrapped or clipped by the owner: the caption never sets the width then.
    bool wraps_text = false;
    bool clips_text = false;

    [[nodiscard]] InkSeal* seal() const { return _seal.get(); }

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override;
    void on_theme_changed() override;
    // The font and size the caption is drawn in.
    [[nodiscard]] std::shared_ptr<engine::Font> caption_font() const;

private:
    void refit();
    void place_pieces();

    std::string _seal_icon;
    bool _seal_inverted = false;
    std::string _lead_icon;
    float _lead_size = 0.0f;
    bool _inset_rule = false;
    engine::NodeHandle<InkSeal> _seal;
    engine::NodeHandle<engine::TextureRect> _lead;
    std::string _fitted_text;
    const void* _fitted_icon = nullptr;
    bool _fitted_once = false;
};

}  // namespace quennor
