#pragma once
// The small pieces of the title screen: the large resume button, the build-type stamp, the double hairline
// beside the title rule's glyph, the underlined foot link and the survey contours behind the title.

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/color.h"
#include "engine/control.h"
#include "scenes/common/caption_button.h"

namespace quennor::engine {
class Canvas;
class Label;
class MarginContainer;
}  // namespace quennor::engine

namespace quennor {

class InkSeal;

class ResumeButton : public CaptionButton {
public:
    ResumeButton();
    [[nodiscard]] static std::unique_ptr<ResumeButton> make(std::string icon, std::string title,
                                                            std::string caption = "");

    void set_caption(std::string words);
    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] const std::string& caption() const { return _caption; }
    [[nodiscard]] engine::Label& caption_label() const { return *_caption_label; }
    [[nodiscard]] InkSeal& seal() const { return *_seal; }
    [[nodiscard]] engine::Control& contents() const;

    void notification(engine::Notification what) override;

private:
    void fit_later();
    void fit();

    std::string _title;
    std::string _caption;
    engine::MarginContainer* _contents = nullptr;
    InkSeal* _seal = nullptr;
    engine::Label* _title_label = nullptr;
    engine::Label* _caption_label = nullptr;
};

class BuildStamp : public engine::Control {
public:
    BuildStamp();
    [[nodiscard]] const std::string& words() const { return _words; }
    void set_words(std::string words);
    [[nodiscard]] engine::Label& label() const { return *_label; }

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override;
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;

private:
    std::string _words;
    engine::Label* _label = nullptr;
    float _ring = 0.0f;
};

class DoubleRule : public engine::Control {
public:
    explicit DoubleRule(engine::Color tone = engine::Color::white());
    [[nodiscard]] engine::Color colour() const { return _colour; }
    void set_colour(engine::Color colour);

protected:
    void draw(engine::Canvas& canvas) override;

private:
    engine::Color _colour;
};

class FootLink : public engine::Button {
public:
    explicit FootLink(std::string words = "");
    // The underline's colour now: the hover colour while hovered, else the version colour at 0.55.
    [[nodiscard]] engine::Color underline_colour() const;
    [[nodiscard]] float baseline() const;

protected:
    void draw(engine::Canvas& canvas) override;
};

class StartContours : public engine::Control {
public:
    static constexpr int GROUPS = 2;
    static constexpr double WOBBLE = 0.07;
    static constexpr int POINTS = 40;

    StartContours();
    // The six rings for a drawing area of this size, outermost first within each group.
    [[nodiscard]] static std::vector<std::vector<engine::Vec2>> rings(engine::Vec2 size);

protected:
    void draw(engine::Canvas& canvas) override;
    void on_resized() override { redraw(); }
};

}  // namespace quennor
