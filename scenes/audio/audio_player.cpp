/*
 * Plays looping background beds and short effects, and sets the bus volumes from the settings. The
 * static functions find the live node and forward to it. Screens and cutscenes are turned into a
 * bed id, which play_ambience crossfades to over two bed slots, with a running cutscene taking
 * precedence over the screen. Effects pass through play, which drops or delays close repeats, then
 * start_effect, which takes a player from a rotating pool. Delayed effects wait in a queue that
 * process empties, and a pause holds beds, effects, fade and queue together.
 */
#include "scenes/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "core/audio/ambience_rules.h"
#include "core/data/audio_data.h"
#include "core/settings/settings.h"
#include "engine/audio_server.h"
#include "engine/audio_stream.h"
#include "engine/audio_stream_player.h"
#include "engine/clock.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scenes/shell/cutscene_player.h"

namespace quennor {

namespace {

// Equals -80 dB; at or below it a level is set to SILENT_DB, which also keeps zero away from the
// logarithm.
constexpr double AUDIBLE_LEVEL = 0.0001;
constexpr double LEAST_FADE_SECONDS = 0.01;
// Chosen so that a sound with no earlier due time gets FIRST_DUE_MS + SPACING_MS = 0, which never
// delays its first request.
constexpr std::int64_t FIRST_DUE_MS = -AudioPlayer::SPACING_MS;

bool is_spaced(std::string_view id) {
    return std::find(AudioPlayer::SPACED.begin(), AudioPlayer::SPACED.end(), id) != AudioPlayer::SPACED.end();
}

std::shared_ptr<const AudioData> read_audio_data(const std::string& path) {
    Issues issues;
    auto record = AudioData::load_from_file(path, issues);
    // One error discards the whole record, so audio_data is either free of reported errors or
    // null.
    return ValidationIssue::has_errors(issues) ? nullptr : record;
}

float level_db(double level) {
    return level > AUDIBLE_LEVEL ? static_cast<float>(20.0 * std::log10(level)) : AudioPlayer::SILENT_DB;
}

}  // namespace

AudioPlayer::AudioPlayer() : AudioPlayer(files::packaged(SoundManifest::PATH), files::packaged(AudioData::PATH)) {}

AudioPlayer::AudioPlayer(const std::string& manifest_path, const std::string& audio_path)
    : engine::Node(std::string(NODE_NAME)),
      pause_on_focus_loss(os::has_feature("mobile")),
      sounds(manifest_path),
      audio_data(read_audio_data(audio_path)),
      _random(std::random_device{}()) {
    set_process_mode(engine::ProcessMode::ALWAYS);
    set_processing(true);
    build();
    apply_volumes(Settings{});
}

AudioPlayer::~AudioPlayer() {
    if (_fade) {
        // The fade's callback holds a bare pointer to this node, so the tween must not step again
        // once the node is gone.
        _fade->kill();
    }
}

void AudioPlayer::build() {
    for (int slot = 0; slot < 2; ++slot) {
        _beds[slot].player = make_child<engine::AudioStreamPlayer>(format("Bed%d", slot));
        _beds[slot].player->set_volume_db(SILENT_DB);
    }
    for (int i = 0; i < EFFECT_PLAYERS; ++i) {
        _effects[i] = make_child<engine::AudioStreamPlayer>(format("Effect%d", i));
    }
}

AudioPlayer* AudioPlayer::shared() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree || !tree->root()) {
        return nullptr;
    }
    // Gives null as well when the node of that name is of another type, so callers need only the
    // one null check.
    return dynamic_cast<AudioPlayer*>(tree->root()->find(NODE_NAME));
}

void AudioPlayer::effect(std::string_view id) {
    if (AudioPlayer* player = shared()) {
        player->play_effect(id);
    }
}

void AudioPlayer::screen(const std::shared_ptr<AmbienceState>& state) {
    if (AudioPlayer* player = shared()) {
        player->set_screen(state);
    }
}

void AudioPlayer::cutscenes(CutscenePlayer* cutscene_player) {
    if (AudioPlayer* player = shared()) {
        player->follow_cutscenes(cutscene_player);
    }
}

void AudioPlayer::ending(const CutsceneData* cutscene) {
    auto state = std::make_shared<AmbienceState>();
    state->screen = AmbienceState::Screen::ENDING;
    state->cutscene = cutscene;
    screen(state);
}

void AudioPlayer::volumes(const Settings& settings) {
    if (AudioPlayer* player = shared()) {
        player->apply_volumes(settings);
    }
}

void AudioPlayer::play_effect(std::string_view id) { play(id); }

// ---- volumes ----

void AudioPlayer::apply_volumes(const Settings& settings) {
    _volumes["Music"] = settings.volume_music;
    _volumes["Ambience"] = settings.volume_ambience;
    _volumes["Effects"] = settings.volume_effects;
    _volumes["Interface"] = settings.volume_interface;
    for (const auto& [word, bus] : BUSES) {
        apply_bus(bus);
    }
}

void AudioPlayer::apply_bus(std::string_view bus) {
    engine::AudioServer* server = engine::AudioServer::current();
    if (!server || !server->has_bus(bus)) {
        return;
    }
    auto it = _volumes.find(bus);
    // A bus with no stored volume plays at full level.
    const double volume = it == _volumes.end() ? 1.0 : it->second;
    // Zero has no decibel value, so it is handled as a mute plus SILENT_DB; a volume of 0.5
    // becomes about -6 dB.
    server->set_bus_mute(bus, volume <= 0.0);
    float db = volume > 0.0 ? static_cast<float>(20.0 * std::log10(volume)) : SILENT_DB;
    if (bus == "Effects" && volume > 0.0) {
        db += EFFECTS_OFFSET_DB;
    }
    // The dip is applied once however many stings overlap. The level is rebuilt from the stored
    // volume on each call, so repeated calls don't add up.
    if (bus == "Ambience" && _duck_count > 0) {
        db += DUCK_DB;
    }
    server->set_bus_volume_db(bus, db);
}

// ---- beds ----

void AudioPlayer::play_ambience(const std::string& id, double fade_seconds) {
    // Counted even when the bed stays the same: end_cutscene compares this number to learn whether
    // a request came after its own.
    ++_ambience_serial;
    if (id == _beds[_current].id) {
        return;
    }
    _fade_seconds = fade_seconds;
    const int other = 1 - _current;
    // An unused slot has an empty id, so a request for silence must not match it here.
    if (!id.empty() && _beds[other].id == id) {
        // The bed fading out comes back from where it stands.
        _current = other;
    } else {
        // Of two beds in use, the quieter one goes.
        int reuse = other;
        // With A fading out at 0.7 and B fading in at 0.3, a request for C drops B and gives C its
        // slot, while A goes on fading from 0.7. Cutting the quieter bed makes the smaller jump.
        if (!_beds[other].id.empty() && _beds[_current].level < _beds[other].level) {
            reuse = _current;
        }
        stop_bed(reuse);
        if (!id.empty()) {
            start_bed(reuse, id);
        }
        _current = reuse;
    }
    // For an empty id the current slot is an empty one with target 0, so both beds end silent.
    _beds[_current].target = id.empty() ? 0.0 : 1.0;
    _beds[1 - _current].target = 0.0;
    fade();
}

void AudioPlayer::set_level(int slot, double level) {
    _beds[slot].level = level;
    _beds[slot].player->set_volume_db(level_db(level));
}

void AudioPlayer::start_bed(int slot, const std::string& id) {
    Bed& bed = _beds[slot];
    // The id is kept even when no stream is found, so asking again for the same bed returns early
    // in play_ambience.
    bed.id = id;
    set_level(slot, 0.0);
    auto stream = stream_for(id);
    bed.player->set_bus(bus_for(id, "Ambience"));
    if (stream && is_inside_tree()) {
        bed.player->set_stream(std::move(stream));
        // A bed started during a pause must begin paused, because set_paused does nothing until
        // the state changes again.
        bed.player->set_stream_paused(_paused);
        bed.player->play();
    }
}

void AudioPlayer::stop_bed(int slot) {
    Bed& bed = _beds[slot];
    bed.id.clear();
    bed.player->stop();
    bed.player->set_stream(nullptr);
    bed.target = 0.0;
    set_level(slot, 0.0);
}

void AudioPlayer::fade() {
    if (_fade) {
        _fade->kill();
        _fade.reset();
    }
    // Without a tree there is no tween, so the levels jump straight to their targets.
    if (!is_inside_tree()) {
        set_level(0, _beds[0].target);
        set_level(1, _beds[1].target);
        drop_silent_beds();
        return;
    }
    // The fade starts from the present levels, so interrupting one causes no jump. From 0.7 to 0
    // and 0 to 1, the halfway share of 0.5 gives 0.35 and 0.5.
    const double from0 = _beds[0].level;
    const double from1 = _beds[1].level;
    const double to0 = _beds[0].target;
    const double to1 = _beds[1].target;
    auto tween = tree()->create_tween();
    tween->bind_node(this);
    tween->tween_method<double>(
        [this, from0, from1, to0, to1](double share) {
            set_level(0, from0 + (to0 - from0) * share);
            set_level(1, from1 + (to1 - from1) * share);
        },
        0.0, 1.0, std::max(LEAST_FADE_SECONDS, _fade_seconds), this);
    // A shared pointer in the tween's own handler would keep the tween alive through itself. The
    // comparison then clears _fade only if it still holds this tween and not a newer one.
    std::weak_ptr<engine::Tween> running = tween;
    tween->finished.connect(*this, [this, running] {
        if (_fade && _fade == running.lock()) {
            _fade.reset();
        }
        drop_silent_beds();
    });
    // A fade asked for during a pause waits at its start until set_paused resumes it.
    if (_paused) {
        tween->pause();
    }
    _fade = std::move(tween);
}

void AudioPlayer::drop_silent_beds() {
    for (int slot = 0; slot < 2; ++slot) {
        if (_beds[slot].target == 0.0 && !_beds[slot].id.empty()) {
            stop_bed(slot);
        }
    }
}

// ---- screens and cutscenes ----

void AudioPlayer::fill_audio(AmbienceState& state) const {
    // Walks down the chain of underlying states and writes to the caller's objects; a state that
    // brings its own audio data keeps it.
    for (AmbienceState* s = &state; s != nullptr; s = s->underneath.get()) {
        if (!s->audio) {
            s->audio = audio_data;
        }
    }
}

void AudioPlayer::set_screen(const std::shared_ptr<AmbienceState>& state) {
    if (state) {
        fill_audio(*state);
    }
    _screen_state = state;
    // During a cutscene the new screen is only remembered; end_cutscene reads it when choosing the
    // bed to return to.
    if (!_cutscene_state) {
        play_ambience(state ? AmbienceRules::for_state(*state) : std::string());
    }
}

void AudioPlayer::show_cutscene_panel(const CutsceneData* cutscene, int panel) {
    auto state = std::make_shared<AmbienceState>();
    state->screen = AmbienceState::Screen::CUTSCENE;
    state->cutscene = cutscene;
    state->panel = panel;
    state->underneath = _screen_state;
    _cutscene_state = state;
    play_ambience(AmbienceRules::for_state(*state), CUTSCENE_FADE_SECONDS);
}

void AudioPlayer::end_cutscene() {
    if (!_cutscene_state) {
        return;
    }
    _cutscene_state.reset();
    // The restore is put off, so a bed requested in the meantime wins. If the serial is 7 here and
    // another play_ambience makes it 8, the restore does nothing; a new cutscene stops it too.
    const std::int64_t serial = _ambience_serial;
    auto restore = [this, serial] {
        if (_ambience_serial != serial || _cutscene_state) {
            return;
        }
        play_ambience(_screen_state ? AmbienceRules::for_state(*_screen_state) : std::string());
    };
    if (is_inside_tree()) {
        call_deferred(restore);
    } else {
        restore();
    }
}

void AudioPlayer::follow_cutscenes(CutscenePlayer* player) {
    if (!player) {
        return;
    }
    player->panel_shown.connect(*this, [this, player](int index) { show_cutscene_panel(player->cutscene(), index); });
    player->finished.connect(*this, [this] { end_cutscene(); });
    player->tree_exiting.connect(*this, [this, player] {
        // A player removed in mid-cutscene still has to release the cutscene state, or later
        // screens would stay without their beds.
        if (player->is_playing()) {
            end_cutscene();
        }
    });
}

// ---- effects ----

std::int64_t AudioPlayer::now_ms() const {
    if (is_inside_tree()) {
        return tree()->clock().now_usec() / 1000;
    }
    return os::ticks_msec();
}

void AudioPlayer::play(std::string_view id_view) {
    const std::string id(id_view);
    const std::int64_t now = now_ms();
    const bool spaced = is_spaced(id);
    // Ordinary sounds are dropped when repeated within REPEAT_MS; spaced ones are never dropped
    // for closeness but queued one behind the other.
    if (!spaced) {
        auto last = _last_request.find(id);
        if (last != _last_request.end() && now - last->second < REPEAT_MS) {
            return;
        }
        // Only accepted requests set the time, so a steady stream of refused repeats can't hold
        // the sound off for longer.
        _last_request[id] = now;
    }
    if (!sounds.has_sound(id)) {
        return;
    }
    if (spaced) {
        auto last = _last_due.find(id);
        // Three requests at the same moment are due at now, now + SPACING_MS and now + 2 *
        // SPACING_MS, since each builds on the last due time and not on the last request.
        const std::int64_t due = std::max(now, (last == _last_due.end() ? FIRST_DUE_MS : last->second) + SPACING_MS);
        _last_due[id] = due;
        if (due > now) {
            _pending.push_back({id, due});
            if (is_inside_tree()) {
                // The loop may be resting then.
                tree()->wake_in(static_cast<double>(due - now) / 1000.0);
            }
            return;
        }
    }
    start_effect(id);
}

void AudioPlayer::flush_due() {
    // Queued effects keep their places during a pause, and those already due start on the first
    // process after it.
    if (_pending.empty() || _paused) {
        return;
    }
    const std::int64_t now = now_ms();
    while (!_pending.empty() && _pending.front().due <= now) {
        // The id is moved out first because pop_front destroys the entry.
        std::string id = std::move(_pending.front().id);
        _pending.pop_front();
        start_effect(id);
    }
}

void AudioPlayer::start_effect(const std::string& id) {
    auto stream = stream_for(id);
    // Ducking comes before the stream check, so a sting whose file is missing still lowers the
    // ambience, for STING_SECONDS.
    if (id.starts_with("sting_")) {
        const double length = stream ? stream->length_seconds() : 0.0;
        duck(length > 0.0 ? length : STING_SECONDS);
    }
    if (!stream || !is_inside_tree()) {
        return;
    }
    int chosen = -1;
    for (int step = 0; step < EFFECT_PLAYERS; ++step) {
        const int index = (_next_effect + step) % EFFECT_PLAYERS;
        if (!_effects[index]->is_playing()) {
            chosen = index;
            break;
        }
    }
    if (chosen < 0) {
        // All busy: the one at the rotating index, the earliest started in this round, is cut off.
        chosen = _next_effect;
        _effects[chosen]->stop();
    }
    // The search resumes after the chosen player, and the last index wraps to 0, so the players
    // are used in turn.
    _next_effect = (chosen + 1) % EFFECT_PLAYERS;
    engine::AudioStreamPlayer* player = _effects[chosen];
    player->set_stream(std::move(stream));
    player->set_bus(bus_for(id, "Effects"));
    player->set_volume_db(0.0f);
    player->set_stream_paused(_paused);
    player->play();
}

void AudioPlayer::duck(double seconds) {
    if (!is_inside_tree()) {
        return;
    }
    ++_duck_count;
    apply_bus("Ambience");
    const std::int64_t generation = _duck_generation;
    auto* timer = make_child<engine::Timer>(seconds, true, "Duck");
    timer->timeout.connect(*this, [this, generation, timer] {
        if (generation == _duck_generation) {
            // Each sting takes back only its own count: with stings of 2 and 5 seconds begun
            // together, the ambience rises after 5.
            _duck_count = std::max(0, _duck_count - 1);
            apply_bus("Ambience");
        }
        // Freeing is deferred because the timer's own signal is still running this handler.
        timer->free_later();
    });
    timer->start();
}

std::string AudioPlayer::bus_for(const std::string& id, std::string_view fallback) const {
    const std::string word = sounds.bus(id);
    for (const auto& [manifest_word, bus] : BUSES) {
        if (manifest_word == word) {
            return std::string(bus);
        }
    }
    return std::string(fallback);
}

std::shared_ptr<engine::AudioStream> AudioPlayer::stream_for(const std::string& id) {
    const std::vector<std::string> paths = sounds.file_paths(id);
    if (paths.empty()) {
        return nullptr;
    }
    std::size_t pick = 0;
    if (paths.size() > 1) {
        // Both ends of the distribution are inclusive, hence the size less one.
        pick = std::uniform_int_distribution<std::size_t>(0, paths.size() - 1)(_random);
    }
    const std::string& path = paths[pick];
    if (auto cached = _streams.find(path); cached != _streams.end()) {
        return cached->second;
    }
    std::shared_ptr<engine::AudioStream> stream;
    // Only packaged files are played: a path that climbs out of the packaged tree counts as missing.
    if (files::is_packaged(path) && files::to_os_path(path) && files::is_file(path)) {
        stream = engine::AudioStream::load(path);
    }
    if (!stream) {
        // The set lets each id be reported once. The failure itself isn't cached, so the next
        // request tries the file again.
        if (os::is_debug_build() && _reported_missing.insert(id).second) {
            log::print(format(MISSING_FILE, id, path));
        }
        return nullptr;
    }
    if (sounds.is_loop(id)) {
        stream->set_loop(true);
    }
    _streams[path] = stream;
    return stream;
}

// ---- pausing ----

void AudioPlayer::set_paused(bool paused) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    for (const Bed& bed : _beds) {
        bed.player->set_stream_paused(paused);
    }
    for (engine::AudioStreamPlayer* player : _effects) {
        player->set_stream_paused(paused);
    }
    // The fade stops with the sound; otherwise the levels would move on unheard and jump on
    // resume.
    if (_fade) {
        if (paused) {
            _fade->pause();
        } else {
            _fade->play();
        }
    }
}

void AudioPlayer::process(double /*delta_seconds*/) { flush_due(); }

void AudioPlayer::notification(engine::Notification what) {
    engine::Node::notification(what);
    switch (what) {
        case engine::Notification::WM_FOCUS_OUT:
        case engine::Notification::APPLICATION_PAUSED:
            if (pause_on_focus_loss) {
                set_paused(true);
            }
            break;
        case engine::Notification::WM_FOCUS_IN:
        case engine::Notification::APPLICATION_RESUMED:
            // Needs no check of pause_on_focus_loss, as set_paused returns at once when nothing
            // was paused.
            set_paused(false);
            break;
        default:
            break;
    }
}

}  // namespace quennor
