/*
 * Plays no sound: each started voice becomes a record, and time passes only through advance,
 * called directly or on the frames of a followed tree. Voices that stop or end stay listed with
 * playing off, so they can still be looked up.
 */
#include "tests/support/fake_audio_backend.h"

#include <algorithm>

#include "engine/scene_tree.h"

namespace quennor::testing {

using namespace quennor::engine;

VoiceId FakeAudioBackend::play(const std::shared_ptr<AudioStream>& stream, float gain, bool loop) {
    // Paused voices count towards the limit, and ended ones free their place. A refused call uses
    // up no id.
    auto playing = std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.playing; });
    if (!stream || playing >= _max_voices) {
        return NO_VOICE;
    }
    _voices.push_back({_next++, stream, gain, loop, false, true, 0.0});
    return _voices.back().id;
}

FakeAudioBackend::Voice* FakeAudioBackend::find(VoiceId id) {
    auto it = std::find_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; });
    return it == _voices.end() ? nullptr : &*it;
}

const FakeAudioBackend::Voice* FakeAudioBackend::voice(VoiceId id) const {
    auto it = std::find_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; });
    return it == _voices.end() ? nullptr : &*it;
}

void FakeAudioBackend::stop(VoiceId id) {
    if (Voice* v = find(id)) {
        v->playing = false;
    }
}

void FakeAudioBackend::set_paused(VoiceId id, bool paused) {
    if (Voice* v = find(id)) {
        v->paused = paused;
    }
}

void FakeAudioBackend::set_gain(VoiceId id, float gain) {
    if (Voice* v = find(id)) {
        v->gain = gain;
    }
}

bool FakeAudioBackend::is_playing(VoiceId id) const {
    const Voice* v = voice(id);
    return v != nullptr && v->playing;
}

void FakeAudioBackend::advance(double seconds) {
    for (Voice& v : _voices) {
        if (!v.playing || v.paused) {
            continue;
        }
        v.played_seconds += seconds;
        double length = v.stream->length_seconds();
        // A looping voice is never ended here. A two-second one advanced twice by 1.5 ends with
        // 3.0 seconds on its count.
        if (!v.loop && v.played_seconds >= length) {
            v.playing = false;
        }
    }
}

void FakeAudioBackend::follow(SceneTree& tree) {
    // Drops the earlier connection first; otherwise following twice would advance the clock twice
    // a frame.
    _following.disconnect();
    _following = tree.process_frame.connect([this](double delta) { advance(delta); });
}

}  // namespace quennor::testing
