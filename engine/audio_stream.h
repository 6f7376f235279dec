#pragma once
// A sound file in memory: Ogg Vorbis, checked and measured when loaded (length, channels, rate), with a
// loop flag that the players starting it follow. Shared by every player that plays it; the audio backend
// keeps its decoded form alongside.

#include <memory>
#include <string>
#include <string_view>

namespace quennor::engine {

class AudioStream {
public:
    // The backend's decoded form of the stream (for SDL2_mixer, a chunk at the device's format).
    class Decoded {
    public:
        virtual ~Decoded() = default;
    };

    // Null with an error line for a missing file or one that is not Ogg Vorbis.
    [[nodiscard]] static std::shared_ptr<AudioStream> load(std::string_view path);
    // origin names the bytes in error lines and is the stream's path.
    [[nodiscard]] static std::shared_ptr<AudioStream> from_bytes(std::string bytes, std::string_view origin);

    [[nodiscard]] const std::string& path() const { return _path; }
    [[nodiscard]] const std::string& bytes() const { return _bytes; }
    [[nodiscard]] double length_seconds() const { return _length_seconds; }
    [[nodiscard]] int channels() const { return _channels; }
    [[nodiscard]] int sample_rate() const { return _sample_rate; }

    // Whether players start it looping.
    [[nodiscard]] bool loop() const { return _loop; }
    void set_loop(bool loop) { _loop = loop; }

    // The backend's side.
    [[nodiscard]] Decoded* decoded() const { return _decoded.get(); }
    void set_decoded(std::unique_ptr<Decoded> decoded) { _decoded = std::move(decoded); }

private:
    AudioStream() = default;

    std::string _path;
    std::string _bytes;
    double _length_seconds = 0.0;
    int _channels = 0;
    int _sample_rate = 0;
    bool _loop = false;
    std::unique_ptr<Decoded> _decoded;
};

}  // namespace quennor::engine
