#pragma once
// The game's audio backend: SDL2_mixer with every stream decoded into a chunk and played on a channel of
// its own (so two beds can cross-fade), and each channel's gain applied by a per-channel effect, so that
// volumes are not limited to the mixer's 128 steps. Owned by the audio server and called on the main thread
// alone. A stream not yet decoded is decoded on a thread of its own (a few milliseconds a second of sound,
// which start-up would otherwise wait for): its voice waits unheard, keeping what it is told meanwhile, and
// starts at the first call after the decoding is done. The decoding thread touches nothing but its own
// result; every channel is handled on the calling thread.

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"

struct Mix_Chunk;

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

    // Waits until every stream being decoded is, and starts the voices waiting for them (tests).
    void finish_decoding();

private:
    SdlAudioBackend() = default;

    // What a decoding thread hands back: the chunk, or why there is none.
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    // A stream being decoded.
    struct Decoding {
        std::shared_ptr<AudioStream> stream;
        std::future<Decoded> chunk;
    };
    struct Waiting {
        VoiceId voice = NO_VOICE;
        std::shared_ptr<AudioStream> stream;
        float gain = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    // Hands finished decodings to their streams and starts their waiting voices; with wait, waits for all.
    void collect(bool wait) const;
    // Plays the chunk on a free channel as voice; false with an error line when it cannot.
    bool start(const AudioStream& stream, Mix_Chunk* chunk, VoiceId voice, float gain, bool loop) const;
    // The channel a voice plays on; -1 when it no longer does.
    [[nodiscard]] int channel_of(VoiceId voice) const;

    // What collect() changes; it runs from every call, is_playing() too.
    mutable std::array<VoiceId, CHANNELS> _owner{};
    // Read by the mixer's thread in the gain effect.
    mutable std::array<std::atomic<float>, CHANNELS> _gain{};
    mutable std::vector<Decoding> _decoding;
    mutable std::vector<Waiting> _waiting;
    VoiceId _next = 1;
    std::uint64_t _serial = 0;
};

}  // namespace quennor::engine
