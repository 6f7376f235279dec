/*
 * Turns bus and voice volumes in dB into the one linear gain the backend gets for each voice.
 * start_voice computes that gain, starts the stream on the backend and records the voice; later
 * changes to a bus or a voice go through refresh_gains, which works the gains out again. The
 * backend is asked whether a voice has ended, so finished ones leave the list when a voice is
 * started, queried or listed. Bus settings live in _buses, which runs index for index with the
 * layout's buses.
 */
#include "engine/audio_server.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_stream.h"

namespace quennor::engine {

namespace {
AudioServer* g_current = nullptr;
// Voice ids are unique in the process, so a player can never stop another server's voice by mistake.
VoiceId g_next_voice = 1;
}  // namespace

// _buses is sized from the member _layout, not from the parameter, which has been moved from by
// then; this relies on _layout being declared before _buses.
AudioServer::AudioServer(AudioBusLayout layout, std::unique_ptr<AudioBackend> backend)
    : _layout(std::move(layout)), _backend(std::move(backend)), _buses(_layout.buses().size()) {
    _previous_current = g_current;
    g_current = this;
}

AudioServer::~AudioServer() {
    // The backend is destroyed only after this body, so it can still take the stops.
    for (const Voice& voice : _voices) {
        _backend->stop(voice.backend_id);
    }
    if (g_current == this) {
        g_current = _previous_current;
    }
}

AudioServer* AudioServer::current() {
    return g_current;
}

float AudioServer::db_to_gain(float db) {
    return db <= SILENT_DB ? 0.0f : std::pow(10.0f, db / 20.0f);
}

float AudioServer::gain_to_db(float gain) {
    // The threshold lies just above SILENT_DB, at a gain of about 0.0001, because db_to_gain gives
    // 0 at SILENT_DB itself. The negated comparison sends NaN to SILENT_DB as well.
    if (!(gain > db_to_gain(SILENT_DB + 0.001f))) {
        return SILENT_DB;
    }
    return std::max(20.0f * std::log10(gain), SILENT_DB);
}

void AudioServer::set_bus_volume_db(std::string_view name, float db) {
    int index = _layout.index_of(name);
    // A NaN volume would make the gain of voices on the bus NaN, which compares unequal even to
    // itself and would be sent again at each refresh.
    if (index < 0 || std::isnan(db)) {
        return;
    }
    _buses[static_cast<std::size_t>(index)].volume_db = db;
    refresh_gains();
}

float AudioServer::bus_volume_db(std::string_view name) const {
    int index = _layout.index_of(name);
    return index < 0 ? 0.0f : _buses[static_cast<std::size_t>(index)].volume_db;
}

void AudioServer::set_bus_mute(std::string_view name, bool mute) {
    int index = _layout.index_of(name);
    if (index < 0) {
        return;
    }
    _buses[static_cast<std::size_t>(index)].mute = mute;
    refresh_gains();
}

bool AudioServer::is_bus_mute(std::string_view name) const {
    int index = _layout.index_of(name);
    return index >= 0 && _buses[static_cast<std::size_t>(index)].mute;
}

// Multiplies the gains along the chain of sends. With Music at -20 dB feeding Master at -20 dB,
// sound on Music gets 0.1 * 0.1 = 0.01. An unknown name starts the walk at bus 0; with an empty
// layout there is nothing to walk and the gain is 1.
float AudioServer::bus_gain(std::string_view name) const {
    int index = _layout.index_of(name);
    if (index < 0 && !_layout.buses().empty()) {
        index = 0;
    }
    float gain = 1.0f;
    // Sends only point to earlier buses, so the walk ends.
    while (index >= 0) {
        const BusState& bus = _buses[static_cast<std::size_t>(index)];
        if (bus.mute) {
            return 0.0f;
        }
        gain *= db_to_gain(bus.volume_db);
        const std::string& send = _layout.buses()[static_cast<std::size_t>(index)].send;
        index = send.empty() ? -1 : _layout.index_of(send);
    }
    return gain;
}

float AudioServer::voice_gain(const Voice& voice) const {
    return db_to_gain(voice.state.volume_db) * bus_gain(voice.state.bus);
}

void AudioServer::refresh_gains() {
    for (Voice& voice : _voices) {
        float gain = voice_gain(voice);
        if (gain != voice.state.gain) {
            voice.state.gain = gain;
            _backend->set_gain(voice.backend_id, gain);
        }
    }
}

void AudioServer::forget_finished() {
    std::erase_if(_voices, [this](const Voice& voice) { return !_backend->is_playing(voice.backend_id); });
}

// The pointer leads into _voices, so it holds only until a voice is added or erased.
AudioServer::Voice* AudioServer::find(VoiceId id) {
    auto it = std::find_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.state.id == id; });
    return it == _voices.end() ? nullptr : &*it;
}

VoiceId AudioServer::start_voice(const std::shared_ptr<AudioStream>& stream, std::string_view bus, float volume_db,
                                 bool loop) {
    if (!stream) {
        return NO_VOICE;
    }
    forget_finished();
    Voice voice;
    voice.stream = stream;
    voice.state.path = stream->path();
    voice.state.bus = std::string(bus);
    voice.state.volume_db = volume_db;
    voice.state.loop = loop;
    // Worked out before play, so the stream starts at its right gain instead of being corrected
    // afterwards.
    voice.state.gain = voice_gain(voice);
    voice.backend_id = _backend->play(stream, voice.state.gain, loop);
    if (voice.backend_id == NO_VOICE) {
        return NO_VOICE;
    }
    // An id is used up only once the backend has started the stream.
    voice.state.id = g_next_voice++;
    _voices.push_back(std::move(voice));
    return _voices.back().state.id;
}

void AudioServer::stop_voice(VoiceId id) {
    if (Voice* voice = find(id)) {
        _backend->stop(voice->backend_id);
        std::erase_if(_voices, [id](const Voice& v) { return v.state.id == id; });
    }
}

void AudioServer::set_voice_paused(VoiceId id, bool paused) {
    if (Voice* voice = find(id); voice != nullptr && voice->state.paused != paused) {
        voice->state.paused = paused;
        _backend->set_paused(voice->backend_id, paused);
    }
}

void AudioServer::set_voice_volume_db(VoiceId id, float db) {
    if (Voice* voice = find(id); voice != nullptr && !std::isnan(db)) {
        voice->state.volume_db = db;
        refresh_gains();
    }
}

void AudioServer::set_voice_bus(VoiceId id, std::string_view bus) {
    if (Voice* voice = find(id)) {
        voice->state.bus = std::string(bus);
        refresh_gains();
    }
}

bool AudioServer::is_voice_playing(VoiceId id) {
    Voice* voice = find(id);
    if (voice == nullptr) {
        return false;
    }
    if (!_backend->is_playing(voice->backend_id)) {
        std::erase_if(_voices, [id](const Voice& v) { return v.state.id == id; });
        return false;
    }
    return true;
}

std::vector<AudioServer::VoiceState> AudioServer::voices() {
    forget_finished();
    std::vector<VoiceState> out;
    out.reserve(_voices.size());
    for (const Voice& voice : _voices) {
        out.push_back(voice.state);
    }
    return out;
}

}  // namespace quennor::engine
