/*
 * Loads an Ogg Vorbis file whole into memory and measures it once. load reads the bytes and moves
 * them into from_bytes, which opens a decoder on them just to check the format and take the
 * length, channels and rate, then keeps the undecoded bytes in the stream.
 */
#include "engine/audio_stream.h"

#include <climits>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

// The Vorbis decoder is compiled into libstb; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace quennor::engine {

namespace {
constexpr const char* AUDIO_STREAM_OWNER = "AudioStream";
}

std::shared_ptr<AudioStream> AudioStream::load(std::string_view path) {
    auto bytes = files::read_text(path);
    if (!bytes) {
        log::error(AUDIO_STREAM_OWNER, format("cannot read %s", path));
        return nullptr;
    }
    return from_bytes(std::move(*bytes), path);
}

std::shared_ptr<AudioStream> AudioStream::from_bytes(std::string bytes, std::string_view origin) {
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        log::error(AUDIO_STREAM_OWNER, format("%s is too large", origin));
        return nullptr;
    }
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (vorbis == nullptr) {
        log::error(AUDIO_STREAM_OWNER, format("%s is not an Ogg Vorbis file", origin));
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    float length = stb_vorbis_stream_length_in_seconds(vorbis);
    // Closed before the bytes move into the stream, since the decoder reads from that buffer; info
    // is a copy and stays valid.
    stb_vorbis_close(vorbis);
    // make_shared could not reach the private constructor.
    auto stream = std::shared_ptr<AudioStream>(new AudioStream());
    stream->_path = std::string(origin);
    stream->_bytes = std::move(bytes);
    stream->_length_seconds = length > 0.0f ? static_cast<double>(length) : 0.0;
    stream->_channels = info.channels;
    stream->_sample_rate = static_cast<int>(info.sample_rate);
    return stream;
}

}  // namespace quennor::engine
