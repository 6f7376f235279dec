#pragma once
// The game's one sound node, named "Audio" under the root: the background bed the ambience rules choose
// for what is on screen, cross-faded between two bed players, and short effects by id on a pool of eight
// effect players, with a repeat guard, a spacing rule for card draws and a duck of the ambience under
// stings. It sets the four bus volumes from the settings. Everything else reaches it through the statics,
// which find the node by name and do nothing while it is absent.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/audio/ambience_state.h"
#include "core/data/sound_manifest.h"
#include "engine/node.h"

namespace quennor {

namespace engine {
class AudioStream;
class AudioStreamPlayer;
class Tween;
}  // namespace engine

class AudioData;
class CutsceneData;
class CutscenePlayer;
class Settings;

class AudioPlayer : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "Audio";

    static constexpr double CROSSFADE_SECONDS = 2.0;
    static constexpr double CUTSCENE_FADE_SECONDS = 1.5;
    static constexpr float DUCK_DB = -6.0f;
    static constexpr float EFFECTS_OFFSET_DB = -4.0f;
    static constexpr std::int64_t SPACING_MS = 60;
    static constexpr std::array<std::string_view, 1> SPACED{"sfx_card_draw"};
    static constexpr std::int64_t REPEAT_MS = 50;
    static constexpr double STING_SECONDS = 1.5;
    static constexpr int EFFECT_PLAYERS = 8;
    static constexpr float SILENT_DB = -80.0f;
    // The sound manifest's bus word and the bus it plays on.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> BUSES{{
        {"music", "Music"},
        {"ambience", "Ambience"},
        {"effects", "Effects"},
        {"interface", "Interface"},
    }};
    // The packaged bus layout the audio server is made with.
    static constexpr const char* BUS_LAYOUT_PATH = "data/audio_buses.json";
    static constexpr const char* MISSING_FILE = "Audio: no file for %s (%s); it plays silence.";

    // Reads the packaged sound manifest and audio configuration.
    AudioPlayer();
    // Reads the manifest at manifest_path and the configuration at audio_path (tests).
    AudioPlayer(const std::string& manifest_path, const std::string& audio_path);
    ~AudioPlayer() override;

    // The root's child named "Audio" when it is an audio player.
    [[nodiscard]] static AudioPlayer* shared();
    static void effect(std::string_view id);
    static void screen(const std::shared_ptr<AmbienceState>& state);
    static void cutscenes(CutscenePlayer* player);
    static void ending(const CutsceneData* cutscene);
    static void volumes(const Settings& settings);

    // Losing the application focus pauses every stream; true on the "mobile" feature.
    bool pause_on_focus_loss = false;
    SoundManifest sounds;
    std::shared_ptr<const AudioData> audio_data;

    void play_ambience(const std::string& id, double fade = CROSSFADE_SECONDS);
    void set_screen(const std::shared_ptr<AmbienceState>& state);
    void show_cutscene_panel(const CutsceneData* cutscene, int panel);
    void end_cutscene();
    void follow_cutscenes(CutscenePlayer* player);
    void play(std::string_view id);
    void flush_due();
    void apply_volumes(const Settings& settings);

    // What tests and diagnostics read.
    [[nodiscard]] const std::string& bed_id(int slot) const { return _beds[slot].id; }
    [[nodiscard]] double bed_level(int slot) const { return _beds[slot].level; }
    [[nodiscard]] double bed_target(int slot) const { return _beds[slot].target; }
    [[nodiscard]] int current_slot() const { return _current; }
    [[nodiscard]] engine::AudioStreamPlayer* bed_player(int slot) const { return _beds[slot].player; }
    [[nodiscard]] engine::AudioStreamPlayer* effect_player(int index) const { return _effects[index]; }
    [[nodiscard]] int next_effect_index() const { return _next_effect; }
    [[nodiscard]] int duck_count() const { return _duck_count; }
    [[nodiscard]] bool is_sound_paused() const { return _paused; }
    [[nodiscard]] std::size_t pending_effects() const { return _pending.size(); }

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;

protected:
    virtual void play_effect(std::string_view id);

private:
    struct Bed {
        engine::AudioStreamPlayer* player = nullptr;
        std::string id;
        double level = 0.0;
        double target = 0.0;
    };
    struct Pending {
        std::string id;
        std::int64_t due = 0;
    };

    void build();
    [[nodiscard]] std::int64_t now_ms() const;
    void apply_bus(std::string_view bus);
    void set_level(int slot, double level);
    void start_bed(int slot, const std::string& id);
    void stop_bed(int slot);
    void fade();
    void drop_silent_beds();
    void start_effect(const std::string& id);
    void duck(double seconds);
    void set_paused(bool paused);
    [[nodiscard]] std::string bus_for(const std::string& id, std::string_view fallback) const;
    [[nodiscard]] std::shared_ptr<engine::AudioStream> stream_for(const std::string& id);
    void fill_audio(AmbienceState& state) const;

    std::array<Bed, 2> _beds;
    int _current = 0;
    std::shared_ptr<engine::Tween> _fade;
    double _fade_seconds = CROSSFADE_SECONDS;
    std::int64_t _ambience_serial = 0;

    std::array<engine::AudioStreamPlayer*, EFFECT_PLAYERS> _effects{};
    int _next_effect = 0;
    std::deque<Pending> _pending;
    std::map<std::string, std::int64_t, std::less<>> _last_due;
    std::map<std::string, std::int64_t, std::less<>> _last_request;

    std::mt19937_64 _random;
    std::map<std::string, std::shared_ptr<engine::AudioStream>> _streams;
    std::set<std::string> _reported_missing;
    std::map<std::string, double, std::less<>> _volumes;
    int _duck_count = 0;
    std::int64_t _duck_generation = 0;
    bool _paused = false;

    std::shared_ptr<AmbienceState> _screen_state;
    std::shared_ptr<AmbienceState> _cutscene_state;
};

}  // namespace quennor
