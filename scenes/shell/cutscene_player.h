#pragma once
// The full-screen overlay that plays one cutscene panel by panel: each panel's picture comes in by its
// motion over the panel's duration, its narration fades in, and the next panel comes only at the player's
// tap (a tap during the motion first completes it). Skip ends the whole cutscene. With a profile path,
// every panel shown is recorded as seen together with the story events of its conditional lines.

#include <memory>
#include <string>
#include <vector>

#include "core/data/cutscene_data.h"
#include "engine/control.h"
#include "platform/signal.h"

namespace quennor {

namespace engine {
class ColorRect;
class Label;
class Texture;
class Tween;
}  // namespace engine

class CaptionButton;
class PaperPanel;
class PlayerProfile;

// The picture of the panel shown: the image stretched over the rectangle, or ruled paper when none.
class CutscenePanelArt : public engine::Control {
public:
    static constexpr float PLACEHOLDER_INSET = 12.0f;
    static constexpr float PLACEHOLDER_LINE = 3.0f;

    CutscenePanelArt();

    [[nodiscard]] const std::string& art_id() const { return _art_id; }
    void set_art_id(std::string id);
    [[nodiscard]] const std::string& art_note() const { return _art_note; }
    void set_art_note(std::string note);
    [[nodiscard]] bool iridescent() const { return _iridescent; }
    void set_iridescent(bool on);

    [[nodiscard]] bool has_image() const { return _image != nullptr; }
    // The note when there is no image, else empty.
    [[nodiscard]] std::string placeholder_note() const { return has_image() ? std::string() : _art_note; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    std::string _art_id;
    std::string _art_note;
    bool _iridescent = false;
    std::shared_ptr<engine::Texture> _image;
};

class CutscenePlayer : public engine::Control {
public:
    static constexpr float PAN_SCALE = 1.15f;
    static constexpr float ZOOM_END = 1.12f;
    static constexpr float SHIMMER_END = 1.06f;
    static constexpr double FADE_SECONDS = 1.5;
    static constexpr double INK_FRACTION = 0.6;
    static constexpr double LINES_FADE_SECONDS = 0.4;
    static constexpr float MARGIN = 24.0f;
    static constexpr float TEXT_BAND_MIN = 150.0f;
    static constexpr const char* SKIP_TEXT = "Skip";

    CutscenePlayer();
    ~CutscenePlayer() override;

    // Shows the cutscene from its first panel; a playing one is replaced without its finished.
    void play(const CutsceneData* cutscene, std::vector<std::string> events, std::string profile_path = "",
              PlayerProfile* profile = nullptr);
    [[nodiscard]] bool is_playing() const { return _playing; }
    [[nodiscard]] const CutsceneData* cutscene() const { return _cutscene; }

    Signal<int> panel_shown;
    // The cutscene is over; the player is hidden already.
    Signal<> finished;

    CaptionButton* skip_button = nullptr;

    // What tests read.
    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] double progress() const { return _progress; }
    [[nodiscard]] bool is_moving() const;
    [[nodiscard]] const std::vector<std::string>& shown_events() const { return _shown_events; }
    [[nodiscard]] CutscenePanelArt* art() const { return _art; }
    [[nodiscard]] engine::Control* frame() const { return _frame; }
    [[nodiscard]] engine::ColorRect* ink_cover() const { return _cover; }
    [[nodiscard]] PaperPanel* note_slip() const { return _note_slip; }
    [[nodiscard]] engine::Label* narration() const { return _narration; }

    // A tap: completes the motion, else shows the next panel or finishes after the last.
    void tap();
    void skip();

    void on_input(engine::InputEvent& event) override;

private:
    void layout();
    void show_panel(int index);
    void apply_pose(double t);
    void finish();
    void stop_motion();
    [[nodiscard]] const CutscenePanelData* panel() const;

    engine::ColorRect* _background = nullptr;
    engine::Control* _frame = nullptr;
    CutscenePanelArt* _art = nullptr;
    PaperPanel* _note_slip = nullptr;
    engine::Label* _note = nullptr;
    engine::ColorRect* _cover = nullptr;
    engine::Label* _narration = nullptr;

    const CutsceneData* _cutscene = nullptr;
    std::vector<std::string> _events;
    std::string _profile_path;
    PlayerProfile* _profile = nullptr;
    std::vector<std::string> _shown_events;
    int _index = -1;
    bool _playing = false;
    std::shared_ptr<engine::Tween> _motion;
    double _progress = 1.0;
    // While playing, focus that moves to the screen behind comes back to the player.
    Connection _focus_watch;
};

}  // namespace quennor
