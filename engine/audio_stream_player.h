#pragma once
// Plays one stream at a time on a named bus: play (from the start), stop, pause where it stands and go on
// from there, a volume in dB, looping as the stream says, and finished once a stream that does not loop
// has played out. Sound goes through the current audio server; without one nothing plays. A player that
// leaves the tree stops.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio_backend.h"
#include "engine/node.h"
#include "platform/signal.h"

namespace quennor::engine {

class AudioStream;

class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    [[nodiscard]] const std::shared_ptr<AudioStream>& stream() const { return _stream; }
    // A new stream stops the one playing.
    void set_stream(std::shared_ptr<AudioStream> stream);
    [[nodiscard]] const std::string& bus() const { return _bus; }
    void set_bus(std::string bus);
    [[nodiscard]] float volume_db() const { return _volume_db; }
    void set_volume_db(float db);

    // Starts the stream from its beginning (again, when it was playing), paused when stream_paused is set.
    void play();
    void stop();
    [[nodiscard]] bool is_playing();
    // Holds the stream where it stands; clearing it goes on from there.
    void set_stream_paused(bool paused);
    [[nodiscard]] bool stream_paused() const { return _paused; }
    // The stream's length; 0 without one.
    [[nodiscard]] double length_seconds() const;

    Signal<> finished;

    void process(double delta_seconds) override;
    void notification(Notification what) override;

private:
    std::shared_ptr<AudioStream> _stream;
    std::string _bus;
    float _volume_db = 0.0f;
    bool _paused = false;
    VoiceId _voice = NO_VOICE;
};

}  // namespace quennor::engine
