#pragma once
// An audio backend that plays nothing and keeps the time itself: voices end when the test has advanced
// them past their stream's length (advance(), or each frame of a tree it follows), so audio tests run on
// the fake clock and can assert what plays at which gain.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/audio_stream.h"
#include "platform/signal.h"

namespace quennor::engine {
class SceneTree;
}

namespace quennor::testing {

class FakeAudioBackend final : public engine::AudioBackend {
public:
    struct Voice {
        engine::VoiceId id = engine::NO_VOICE;
        std::shared_ptr<engine::AudioStream> stream;
        float gain = 0.0f;
        bool loop = false;
        bool paused = false;
        bool playing = true;
        double played_seconds = 0.0;
    };

    // The voices playing at once at most (as a device's channels).
    explicit FakeAudioBackend(int max_voices = 32) : _max_voices(max_voices) {}
    ~FakeAudioBackend() override { _following.disconnect(); }
    FakeAudioBackend(const FakeAudioBackend&) = delete;
    FakeAudioBackend& operator=(const FakeAudioBackend&) = delete;

    [[nodiscard]] engine::VoiceId play(const std::shared_ptr<engine::AudioStream>& stream, float gain,
                                       bool loop) override;
    void stop(engine::VoiceId voice) override;
    void set_paused(engine::VoiceId voice, bool paused) override;
    void set_gain(engine::VoiceId voice, float gain) override;
    [[nodiscard]] bool is_playing(engine::VoiceId voice) const override;

    // Moves every unpaused voice on; one that does not loop ends at its stream's length.
    void advance(double seconds);
    // Advances by each frame's delta of the tree, until this backend is destroyed.
    void follow(engine::SceneTree& tree);

    // Every voice ever started, in order (finished ones too).
    [[nodiscard]] const std::vector<Voice>& history() const { return _voices; }
    [[nodiscard]] const Voice* voice(engine::VoiceId id) const;

private:
    Voice* find(engine::VoiceId id);
    int _max_voices;
    engine::VoiceId _next = 1;
    std::vector<Voice> _voices;
    Connection _following;
};

}  // namespace quennor::testing
