#pragma once
// What plays the sound: voices of streams at a linear gain, each one paused, resumed or stopped on its
// own. The audio server owns one backend: SDL2_mixer's in the game, a fake one in tests. Voice ids are
// never reused, so a stopped or finished voice stays finished.

#include <cstdint>
#include <memory>

namespace quennor::engine {

class AudioStream;

using VoiceId = std::int64_t;
constexpr VoiceId NO_VOICE = -1;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the stream from its beginning; NO_VOICE when it cannot (no free voice, undecodable stream).
    [[nodiscard]] virtual VoiceId play(const std::shared_ptr<AudioStream>& stream, float gain, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void set_paused(VoiceId voice, bool paused) = 0;
    virtual void set_gain(VoiceId voice, float gain) = 0;
    // Started and not yet stopped or at its end (a paused voice is playing).
    [[nodiscard]] virtual bool is_playing(VoiceId voice) const = 0;
};

}  // namespace quennor::engine
