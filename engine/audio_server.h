#pragma once
// The sound side of the engine: named buses laid out by the game's configuration, each with a volume in
// dB and a mute, and the voices the stream players start on them. A voice sounds at its own volume times
// the gain of its bus and of every bus that bus feeds. A bus name the layout lacks is skipped without an
// error: setting its volume does nothing, and a voice sent to it plays through the layout's first bus.
// One server serves the process while it lives (current()); main makes it at start-up, tests make their
// own with a fake backend.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/audio_bus_layout.h"

namespace quennor::engine {

class AudioServer {
public:
    // What a voice is doing, for tests and diagnostics.
    struct VoiceState {
        VoiceId id = NO_VOICE;
        std::string path;
        std::string bus;
        float volume_db = 0.0f;
        // The gain the backend was given: the voice's volume and its buses' together.
        float gain = 0.0f;
        bool loop = false;
        bool paused = false;
    };

    // Quieter than this is silence.
    static constexpr float SILENT_DB = -80.0f;

    AudioServer(AudioBusLayout layout, std::unique_ptr<AudioBackend> backend);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The live server (the last one made that still exists); null when there is none.
    [[nodiscard]] static AudioServer* current();

    [[nodiscard]] const AudioBusLayout& layout() const { return _layout; }
    [[nodiscard]] bool has_bus(std::string_view name) const { return _layout.index_of(name) >= 0; }
    void set_bus_volume_db(std::string_view name, float db);
    // 0 for a bus the layout lacks.
    [[nodiscard]] float bus_volume_db(std::string_view name) const;
    void set_bus_mute(std::string_view name, bool mute);
    [[nodiscard]] bool is_bus_mute(std::string_view name) const;
    // The linear gain sound on the bus gets on its way out (0 when it or a bus it feeds is muted).
    [[nodiscard]] float bus_gain(std::string_view name) const;

    // Voices, for the stream players. start_voice gives NO_VOICE when nothing could start.
    [[nodiscard]] VoiceId start_voice(const std::shared_ptr<AudioStream>& stream, std::string_view bus, float volume_db,
                                      bool loop);
    void stop_voice(VoiceId voice);
    void set_voice_paused(VoiceId voice, bool paused);
    void set_voice_volume_db(VoiceId voice, float db);
    void set_voice_bus(VoiceId voice, std::string_view bus);
    // False once the voice was stopped or reached its end.
    [[nodiscard]] bool is_voice_playing(VoiceId voice);
    // The voices playing now, oldest first.
    [[nodiscard]] std::vector<VoiceState> voices();

    [[nodiscard]] AudioBackend& backend() const { return *_backend; }

    // dB to a linear gain (SILENT_DB and below: 0), and back (a gain too small to hear: SILENT_DB).
    [[nodiscard]] static float db_to_gain(float db);
    [[nodiscard]] static float gain_to_db(float gain);

private:
    struct BusState {
        float volume_db = 0.0f;
        bool mute = false;
    };
    struct Voice {
        // state.id is the server's own id, unique in the process; the backend knows the voice by its own.
        VoiceState state;
        VoiceId backend_id = NO_VOICE;
        std::shared_ptr<AudioStream> stream;
    };
    [[nodiscard]] Voice* find(VoiceId id);
    [[nodiscard]] float voice_gain(const Voice& voice) const;
    void refresh_gains();
    void forget_finished();

    AudioBusLayout _layout;
    std::unique_ptr<AudioBackend> _backend;
    std::vector<BusState> _buses;
    std::vector<Voice> _voices;
    AudioServer* _previous_current = nullptr;
};

}  // namespace quennor::engine
