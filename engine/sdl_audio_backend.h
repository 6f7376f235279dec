#pragma once
// The game's audio backend: SDL2_mixer with every stream decoded into a chunk and played on a channel of
// its own (so two beds can cross-fade), and each channel's gain applied by a per-channel effect, so that
// volumes are not limited to the mixer's 128 steps. Owned by the audio server; main thread only.

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio_backend.h"

namespace quennor::engine {

class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int CHANNELS = 32;
    static constexpr int FREQUENCY = 44100;
    // Sample frames per device buffer.
    static constexpr int BUFFER_FRAMES = 1024;

    // Opens the audio device (SDL_AUDIODRIVER picks the driver); null with an error line when it cannot.
    [[nodiscard]] static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    [[nodiscard]] VoiceId play(const std::shared_ptr<AudioStream>& stream, float gain, bool loop) override;
    void stop(VoiceId voice) override;
    void set_paused(VoiceId voice, bool paused) override;
    void set_gain(VoiceId voice, float gain) override;
    [[nodiscard]] bool is_playing(VoiceId voice) const override;

private:
    SdlAudioBackend() = default;
    // The channel a voice plays on; -1 when it no longer does.
    [[nodiscard]] int channel_of(VoiceId voice) const;

    std::array<VoiceId, CHANNELS> _owner{};
    // Read by the mixer's thread in the gain effect.
    std::array<std::atomic<float>, CHANNELS> _gain{};
    VoiceId _next = 1;
    std::uint64_t _serial = 0;
};

}  // namespace quennor::engine
