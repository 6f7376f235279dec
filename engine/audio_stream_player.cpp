/*
 * Drives one voice on the current audio server through the id kept in _voice, which is NO_VOICE
 * when idle. play starts the voice and turns on per-frame processing, process polls for its end
 * and emits finished, and stop ends it without emitting. Bus, volume and pause are stored first
 * and passed on only while a voice is held, so the next play picks them up.
 */
#include "engine/audio_stream_player.h"

#include "engine/audio_server.h"
#include "engine/audio_stream.h"

namespace quennor::engine {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

AudioStreamPlayer::~AudioStreamPlayer() {
    stop();
}

void AudioStreamPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    // Setting the stream it already has leaves the sound running.
    if (stream != _stream) {
        stop();
        _stream = std::move(stream);
    }
}

void AudioStreamPlayer::set_bus(std::string bus) {
    _bus = std::move(bus);
    if (AudioServer* server = AudioServer::current(); server != nullptr && _voice != NO_VOICE) {
        server->set_voice_bus(_voice, _bus);
    }
}

void AudioStreamPlayer::set_volume_db(float db) {
    _volume_db = db;
    if (AudioServer* server = AudioServer::current(); server != nullptr && _voice != NO_VOICE) {
        server->set_voice_volume_db(_voice, db);
    }
}

void AudioStreamPlayer::play() {
    stop();
    AudioServer* server = AudioServer::current();
    if (server == nullptr || !_stream) {
        return;
    }
    _voice = server->start_voice(_stream, _bus, _volume_db, _stream->loop());
    // A voice starts unpaused, so a pause set earlier is applied right after the start.
    if (_voice != NO_VOICE && _paused) {
        server->set_voice_paused(_voice, true);
    }
    // Watched each frame for its end.
    set_processing(_voice != NO_VOICE);
}

void AudioStreamPlayer::stop() {
    if (_voice == NO_VOICE) {
        return;
    }
    if (AudioServer* server = AudioServer::current()) {
        server->stop_voice(_voice);
    }
    _voice = NO_VOICE;
    set_processing(false);
}

bool AudioStreamPlayer::is_playing() {
    AudioServer* server = AudioServer::current();
    return _voice != NO_VOICE && server != nullptr && server->is_voice_playing(_voice);
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
    _paused = paused;
    if (AudioServer* server = AudioServer::current(); server != nullptr && _voice != NO_VOICE) {
        server->set_voice_paused(_voice, paused);
    }
}

double AudioStreamPlayer::length_seconds() const {
    return _stream ? _stream->length_seconds() : 0.0;
}

void AudioStreamPlayer::process(double /*delta_seconds*/) {
    if (_voice != NO_VOICE && !is_playing()) {
        // State is cleared before the signal goes out: a handler that calls play again keeps its
        // new voice and its processing, which clearing afterwards would undo.
        _voice = NO_VOICE;
        set_processing(false);
        finished.emit();
    }
}

void AudioStreamPlayer::notification(Notification what) {
    if (what == Notification::EXIT_TREE) {
        stop();
    }
}

}  // namespace quennor::engine
