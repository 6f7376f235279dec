#include "engine/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/audio_stream.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* SDL_AUDIO_BACKEND_OWNER = "SdlAudioBackend";
// Each opened device gets a new serial; a chunk decoded for an earlier device is decoded again.
std::uint64_t g_device_serial = 0;

class Chunk final : public AudioStream::Decoded {
public:
    Chunk(Mix_Chunk* chunk, std::uint64_t serial) : chunk(chunk), serial(serial) {}
    ~Chunk() override { Mix_FreeChunk(chunk); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    Mix_Chunk* chunk;
    std::uint64_t serial;
};

// Runs on the mixer's thread: scales the channel's 16-bit samples by its gain.
void apply_gain(int /*channel*/, void* samples, int length, void* user) {
    float gain = static_cast<std::atomic<float>*>(user)->load(std::memory_order_relaxed);
    if (gain == 1.0f) {
        return;
    }
    auto* s = static_cast<std::int16_t*>(samples);
    int count = length / static_cast<int>(sizeof(std::int16_t));
    for (int i = 0; i < count; ++i) {
        float scaled = std::round(static_cast<float>(s[i]) * gain);
        s[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
}

// While it lives, what is written to the standard error stream goes nowhere: the sound libraries below SDL
// print their own lines for every device they fail to open, where one line of ours says it all.
class QuietErrors {
public:
    QuietErrors() {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietErrors() {
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int _saved = -1;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    bool opened = false;
    std::string failure;
    {
        QuietErrors quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG);
            // Signed 16-bit stereo whatever the device wants; SDL converts.
            opened = Mix_OpenAudioDevice(FREQUENCY, AUDIO_S16SYS, 2, BUFFER_FRAMES, nullptr, 0) == 0;
            if (!opened) {
                failure = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!opened) {
        log::error(SDL_AUDIO_BACKEND_OWNER, format("no sound device (%s); the game plays silent", failure));
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
    backend->_serial = ++g_device_serial;
    for (auto& gain : backend->_gain) {
        gain.store(1.0f);
    }
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // No voice starts now; what is being decoded still ends with its stream, which frees it.
    _waiting.clear();
    collect(true);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::channel_of(VoiceId voice) const {
    for (int channel = 0; channel < CHANNELS; ++channel) {
        if (_owner[static_cast<std::size_t>(channel)] == voice && voice != NO_VOICE) {
            return Mix_Playing(channel) != 0 ? channel : -1;
        }
    }
    return -1;
}

VoiceId SdlAudioBackend::play(const std::shared_ptr<AudioStream>& stream, float gain, bool loop) {
    if (!stream) {
        return NO_VOICE;
    }
    collect(false);
    VoiceId voice = _next++;
    if (auto* decoded = dynamic_cast<Chunk*>(stream->decoded()); decoded != nullptr && decoded->serial == _serial) {
        return start(*stream, decoded->chunk, voice, gain, loop) ? voice : NO_VOICE;
    }
    _waiting.push_back({voice, stream, gain, loop, false});
    bool decoding = std::any_of(_decoding.begin(), _decoding.end(),
                                [&](const Decoding& d) { return d.stream == stream; });
    if (!decoding) {
        // The thread reads the stream's bytes, which never change, and makes a chunk of its own; nothing
        // else is shared with it until its future is read here. Decodes take turns: the mixer library sets up
        // its decoders on first use, unguarded, and two at once left one "Unrecognized audio format".
        std::shared_ptr<const AudioStream> source = stream;
        _decoding.push_back({stream, std::async(std::launch::async, [source] {
                                 static std::mutex one_decode_at_a_time;
                                 std::lock_guard<std::mutex> turn(one_decode_at_a_time);
                                 const std::string& bytes = source->bytes();
                                 SDL_RWops* io = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
                                 Decoded decoded{io != nullptr ? Mix_LoadWAV_RW(io, 1) : nullptr, {}};
                                 if (decoded.chunk == nullptr) {
                                     // SDL keeps its error text per thread.
                                     decoded.error = Mix_GetError();
                                 }
                                 return decoded;
                             })});
    }
    return voice;
}

void SdlAudioBackend::collect(bool wait) const {
    for (auto it = _decoding.begin(); it != _decoding.end();) {
        if (!wait && it->chunk.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        Decoded decoded = it->chunk.get();
        Mix_Chunk* chunk = decoded.chunk;
        std::shared_ptr<AudioStream> stream = std::move(it->stream);
        it = _decoding.erase(it);
        if (chunk == nullptr) {
            log::error(SDL_AUDIO_BACKEND_OWNER, format("cannot decode %s: %s", stream->path(), decoded.error));
        } else {
            stream->set_decoded(std::make_unique<Chunk>(chunk, _serial));
        }
        for (auto w = _waiting.begin(); w != _waiting.end();) {
            if (w->stream != stream) {
                ++w;
                continue;
            }
            if (chunk != nullptr && start(*stream, chunk, w->voice, w->gain, w->loop) && w->paused) {
                Mix_Pause(channel_of(w->voice));
            }
            w = _waiting.erase(w);
        }
    }
}

void SdlAudioBackend::finish_decoding() {
    collect(true);
}

bool SdlAudioBackend::start(const AudioStream& stream, Mix_Chunk* chunk, VoiceId voice, float gain, bool loop) const {
    int channel = -1;
    for (int c = 0; c < CHANNELS; ++c) {
        if (Mix_Playing(c) == 0) {
            channel = c;
            break;
        }
    }
    if (channel < 0) {
        log::error(SDL_AUDIO_BACKEND_OWNER,
                   format("all %d channels are playing; %s is not started", CHANNELS, stream.path()));
        return false;
    }
    auto slot = static_cast<std::size_t>(channel);
    _gain[slot].store(gain);
    // A finished channel has lost its effects; the gain goes on before the sound starts.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    Mix_RegisterEffect(channel, apply_gain, nullptr, &_gain[slot]);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log::error(SDL_AUDIO_BACKEND_OWNER, format("cannot play %s: %s", stream.path(), Mix_GetError()));
        Mix_UnregisterAllEffects(channel);
        return false;
    }
    _owner[slot] = voice;
    return true;
}

void SdlAudioBackend::stop(VoiceId voice) {
    collect(false);
    std::erase_if(_waiting, [voice](const Waiting& w) { return w.voice == voice; });
    if (int channel = channel_of(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        _owner[static_cast<std::size_t>(channel)] = NO_VOICE;
    }
}

void SdlAudioBackend::set_paused(VoiceId voice, bool paused) {
    collect(false);
    for (Waiting& w : _waiting) {
        w.paused = w.voice == voice ? paused : w.paused;
    }
    if (int channel = channel_of(voice); channel >= 0) {
        if (paused) {
            Mix_Pause(channel);
        } else {
            Mix_Resume(channel);
        }
    }
}

void SdlAudioBackend::set_gain(VoiceId voice, float gain) {
    collect(false);
    for (Waiting& w : _waiting) {
        w.gain = w.voice == voice ? gain : w.gain;
    }
    if (int channel = channel_of(voice); channel >= 0) {
        _gain[static_cast<std::size_t>(channel)].store(gain, std::memory_order_relaxed);
    }
}

bool SdlAudioBackend::is_playing(VoiceId voice) const {
    collect(false);
    // A voice waiting for its stream counts as playing.
    return channel_of(voice) >= 0 ||
           std::any_of(_waiting.begin(), _waiting.end(), [voice](const Waiting& w) { return w.voice == voice; });
}

}  // namespace quennor::engine
