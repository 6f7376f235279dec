/*
 * Checks the audio player inside a headless tree: ambience beds that cross-fade over two slots,
 * effects on a rotating set of players, stings that lower the ambience, and cutscenes that take
 * the bed over from the screen. AudioRig builds the server on a fake backend, and time moves only
 * when the viewport is stepped, so fades and spacing can be checked exactly. Sound requests go
 * from the player through the server to the backend, whose history the tests count. The last test
 * uses SDL's disk driver and real time instead.
 */
#include "scenes/audio/audio_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/audio/ambience_state.h"
#include "core/data/cutscene_data.h"
#include "core/settings/settings.h"
#include "engine/audio_bus_layout.h"
#include "engine/audio_server.h"
#include "engine/audio_stream.h"
#include "engine/audio_stream_player.h"
#include "engine/notification.h"
#include "engine/sdl_audio_backend.h"
#include "platform/files.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/support/fake_audio_backend.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

// Turns a linear volume into decibels: 1 gives 0 and 0.5 gives about -6.02. Zero has no finite
// result, so a silent bus is compared with SILENT_DB instead.
float db(double volume) { return static_cast<float>(20.0 * std::log10(volume)); }

engine::AudioBusLayout packaged_buses() {
    // EXPECT is used because ASSERT can't return from a function with a result; the default layout
    // lets the test go on after the failure.
    auto layout = engine::AudioBusLayout::load(files::packaged(AudioPlayer::BUS_LAYOUT_PATH));
    EXPECT_TRUE(layout.has_value());
    return layout ? *layout : engine::AudioBusLayout();
}

// A tree without a window, an audio server on the fake backend with the packaged bus layout, and the
// audio player under the root reading the packaged manifest and beds.
struct AudioRig {
    // Declared first and so destroyed last: the tree has to outlast the server and the player
    // built on it.
    testing::HeadlessViewport viewport{false};
    testing::FakeAudioBackend* backend = nullptr;
    std::unique_ptr<engine::AudioServer> server;
    AudioPlayer* audio = nullptr;

    explicit AudioRig(std::unique_ptr<AudioPlayer> player = std::make_unique<AudioPlayer>()) {
        auto fake = std::make_unique<testing::FakeAudioBackend>();
        // The raw pointer has to be taken before the move below, which leaves fake empty. The
        // server owns the backend from then on, so the pointer is good only as long as the server.
        backend = fake.get();
        server = std::make_unique<engine::AudioServer>(packaged_buses(), std::move(fake));
        backend->follow(viewport.tree());
        // The tree owns the player from here. It is added after the server exists, since it plays
        // through it.
        audio = viewport.root().add(std::move(player));
        audio->apply_volumes(Settings{});
    }
    ~AudioRig() {
        // Takes the player out of the tree and destroys it while the server still exists. Left in
        // the tree, it would be destroyed with the viewport, after the server.
        viewport.root().remove_child(audio).reset();
        server.reset();
    }

    // One second is 60 steps, so 0.5 gives 30; rounding keeps a product such as 65.99 from losing
    // a step.
    void seconds(double s) { viewport.step(static_cast<int>(std::lround(s * 60.0))); }
    // The viewport's clock, which moves with the steps and not with real time.
    [[nodiscard]] std::int64_t now_ms() { return viewport.clock().now_usec() / 1000; }
    [[nodiscard]] int slot_of(const std::string& id) const {
        // Gives -1 when neither slot holds the bed, so a result used as an index needs the bed to
        // be present.
        return audio->bed_id(0) == id ? 0 : (audio->bed_id(1) == id ? 1 : -1);
    }
    [[nodiscard]] const std::string& current_bed() const { return audio->bed_id(audio->current_slot()); }
    // The history keeps voices that have ended or were cut off, so this number only grows and a
    // difference tells how many were started in between.
    [[nodiscard]] int voices_started() const { return static_cast<int>(backend->history().size()); }
};

std::shared_ptr<AmbienceState> screen_state(AmbienceState::Screen screen) {
    auto state = std::make_shared<AmbienceState>();
    state->screen = screen;
    return state;
}

// A cutscene whose own bed is amb_cutscene_fen and whose last panel names amb_bell.
CutsceneData bell_cutscene() {
    CutsceneData cutscene;
    cutscene.id = "bell";
    cutscene.title = "The bell";
    cutscene.ambience = "amb_cutscene_fen";
    // Two panels with one line each. The first names no bed and so falls back to the cutscene's
    // own.
    for (int i = 0; i < 2; ++i) {
        CutscenePanelData panel;
        panel.duration = 1.0;
        panel.lines.push_back({"A line.", ""});
        cutscene.panels.push_back(panel);
    }
    cutscene.panels[1].ambience = "amb_bell";
    return cutscene;
}

}  // namespace

TEST(AudioPlayerTest, BedsCrossFadeComeBackAndReplaceTheQuieter) {
    AudioRig rig;
    AudioPlayer& audio = *rig.audio;
    audio.play_ambience("amb_title");
    rig.seconds(1.0);
    // The fade takes two seconds and is linear, so one second reaches half. The further 1.1
    // seconds below go just past its end.
    EXPECT_NEAR(audio.bed_level(rig.slot_of("amb_title")), 0.5, 0.02);
    rig.seconds(1.1);
    const int title = rig.slot_of("amb_title");
    EXPECT_DOUBLE_EQ(audio.bed_level(title), 1.0);
    const int started = rig.voices_started();

    // The current bed again changes nothing.
    audio.play_ambience("amb_title");
    EXPECT_EQ(rig.voices_started(), started);
    EXPECT_EQ(audio.current_slot(), title);

    // The bed fading out comes back from where it stands, without restarting.
    audio.play_ambience("amb_journal");
    rig.seconds(0.5);
    const double reached = audio.bed_level(title);
    // Half a second of a two-second fade takes a quarter off the full level.
    EXPECT_NEAR(reached, 0.75, 0.02);
    audio.play_ambience("amb_title");
    EXPECT_EQ(audio.current_slot(), title);
    EXPECT_NEAR(audio.bed_level(title), reached, 1e-9);
    rig.viewport.step();
    EXPECT_GT(audio.bed_level(title), reached);
    EXPECT_EQ(rig.voices_started(), started + 1) << "only amb_journal was started";
    rig.seconds(2.1);
    EXPECT_EQ(audio.bed_id(1 - title), "") << "the faded bed is dropped";

    // Two beds in use: the quieter goes, here the one fading in.
    audio.play_ambience("amb_rest");
    rig.seconds(0.5);
    // At this point amb_title has fallen to about 0.75 and amb_rest has risen to about 0.25, so
    // amb_rest gives up its slot although it was the current bed.
    audio.play_ambience("amb_combat");
    EXPECT_EQ(audio.bed_id(title), "amb_title") << "the louder bed, fading out, stays";
    EXPECT_EQ(rig.current_bed(), "amb_combat");
    EXPECT_EQ(rig.slot_of("amb_rest"), -1);

    // On equal levels the one fading out goes: two beds asked for in one frame both stand at 0.
    rig.seconds(3.0);
    audio.play_ambience("");
    rig.seconds(2.1);
    audio.play_ambience("amb_rest");
    // No step lies between the two requests, so neither level has moved and only the direction of
    // the fade can decide which bed goes.
    audio.play_ambience("amb_fen");
    ASSERT_EQ(audio.bed_level(0), audio.bed_level(1));
    audio.play_ambience("amb_journal");
    EXPECT_EQ(rig.slot_of("amb_rest"), -1);
    EXPECT_NE(rig.slot_of("amb_fen"), -1);
    EXPECT_EQ(rig.current_bed(), "amb_journal");

    // Silence fades the current bed out, and nothing plays afterwards.
    rig.seconds(3.0);
    audio.play_ambience("");
    rig.seconds(1.0);
    EXPECT_NEAR(audio.bed_level(rig.slot_of("amb_journal")), 0.5, 0.02);
    rig.seconds(1.1);
    EXPECT_EQ(audio.bed_id(0), "");
    EXPECT_EQ(audio.bed_id(1), "");
    // The second half is reached only if a voice is left, so front is not called on an empty list.
    EXPECT_TRUE(rig.server->voices().empty() ||
                rig.server->voices().front().bus != "Ambience");
}

TEST(AudioPlayerTest, CutscenesLeadTheBedAndTheScreenComesBackAtTheEndOfTheFrame) {
    AudioRig rig;
    AudioPlayer& audio = *rig.audio;
    auto* player = rig.viewport.root().make_child<CutscenePlayer>();
    // Connects the two: from here on a playing cutscene decides the bed, and its end or
    // destruction hands it back to the screen.
    audio.follow_cutscenes(player);
    const CutsceneData cutscene = bell_cutscene();

    audio.set_screen(screen_state(AmbienceState::Screen::START));
    EXPECT_EQ(rig.current_bed(), "amb_title") << "the player's own audio record fills the state in";
    rig.seconds(2.1);
    player->play(&cutscene, {});
    EXPECT_EQ(rig.current_bed(), "amb_cutscene_fen");
    // Half of the 1.5 seconds gives half the level; with the usual two seconds it would be 0.375.
    rig.seconds(0.75);
    EXPECT_NEAR(audio.bed_level(audio.current_slot()), 0.5, 0.02) << "a panel's bed fades in 1.5 s";

    // A screen given during the cutscene is only remembered.
    audio.set_screen(screen_state(AmbienceState::Screen::JOURNAL));
    EXPECT_EQ(rig.current_bed(), "amb_cutscene_fen");
    player->skip();
    EXPECT_EQ(rig.current_bed(), "amb_cutscene_fen") << "the restore waits for the end of the frame";
    rig.viewport.step();
    EXPECT_EQ(rig.current_bed(), "amb_journal");
    rig.seconds(1.0);
    EXPECT_NEAR(audio.bed_level(audio.current_slot()), 0.5, 0.03) << "and fades in over 2 s";

    // Asking for the current bed in the same frame cancels the restore.
    rig.seconds(1.1);
    player->play(&cutscene, {});
    // The remembered screen would bring amb_title at the end of the frame. The explicit request
    // after the skip has to win, even though its bed is already current and nothing needs to
    // start.
    audio.set_screen(screen_state(AmbienceState::Screen::START));
    player->skip();
    audio.play_ambience("amb_cutscene_fen");
    rig.viewport.step(3);
    EXPECT_EQ(rig.current_bed(), "amb_cutscene_fen");

    // An ending keeps its last panel's bed; the screen's never sounds in between.
    player->play(&cutscene, {});
    // Three taps lead to the second panel and leave it showing; the fourth, further down, ends the
    // cutscene.
    player->tap();
    player->tap();
    player->tap();
    ASSERT_EQ(player->index(), 1);
    EXPECT_EQ(rig.current_bed(), "amb_bell");
    const int started = rig.voices_started();
    // The ending has to be announced while finished is being emitted, before the frame ends and
    // the screen's bed would return. One shot keeps the handler from running for the cutscene
    // played later in this test.
    player->finished.connect([&cutscene] { AudioPlayer::ending(&cutscene); }, ConnectFlags::ONE_SHOT);
    player->tap();
    ASSERT_FALSE(player->is_playing());
    rig.viewport.step(3);
    EXPECT_EQ(rig.current_bed(), "amb_bell");
    // An unchanged count shows that the screen's bed wasn't started even for a moment, which the
    // current bed alone wouldn't tell.
    EXPECT_EQ(rig.voices_started(), started);

    // A player freed mid-cutscene gives the screen its bed back.
    audio.set_screen(screen_state(AmbienceState::Screen::START));
    player->play(&cutscene, {});
    ASSERT_EQ(rig.current_bed(), "amb_cutscene_fen");
    // Destroys the cutscene player without a skip or a last tap, so the audio player has to notice
    // the loss by itself.
    rig.viewport.root().remove_child(player).reset();
    rig.viewport.step();
    EXPECT_EQ(rig.current_bed(), "amb_title");
}

TEST(AudioPlayerTest, CardDrawsAreSpacedAndRepeatsDropped) {
    AudioRig rig;
    AudioPlayer& audio = *rig.audio;
    rig.viewport.step();
    const std::int64_t first = rig.now_ms();
    for (int i = 0; i < 5; ++i) {
        audio.play("sfx_card_draw");
    }
    EXPECT_EQ(rig.voices_started(), 1) << "the first starts at once";
    EXPECT_EQ(audio.pending_effects(), 4u);
    std::vector<std::int64_t> started_at{0};
    // Thirty frames are about 500 ms, well beyond the last due time of 240 ms, so a missing start
    // ends the loop and fails the count below.
    for (int frame = 0; frame < 30 && rig.voices_started() < 5; ++frame) {
        const int before = rig.voices_started();
        rig.viewport.step();
        if (rig.voices_started() > before) {
            EXPECT_EQ(rig.voices_started(), before + 1);
            started_at.push_back(rig.now_ms() - first);
        }
    }
    ASSERT_EQ(started_at.size(), 5u);
    // Due times are 60, 120, 180 and 240 ms after the first. Starts happen only on frames, about
    // 16.7 ms apart, so each may be late by less than 17 ms.
    for (int i = 1; i < 5; ++i) {
        EXPECT_GE(started_at[i], 60 * i);
        EXPECT_LT(started_at[i], 60 * i + 17) << "in the first frame at or after its due time";
    }

    const int before = rig.voices_started();
    audio.play("sfx_card_play");
    // A single frame of 30 ms. This effect isn't queued like card draws: a repeat that comes too
    // soon is lost.
    rig.viewport.step(1, 0.030);
    audio.play("sfx_card_play");
    EXPECT_EQ(rig.voices_started(), before + 1) << "30 ms apart: once";
    // A full second separates the two cases, so the first sound below isn't itself dropped as a
    // repeat.
    rig.viewport.step(1, 1.0);
    audio.play("sfx_card_play");
    rig.viewport.step(1, 0.060);
    audio.play("sfx_card_play");
    EXPECT_EQ(rig.voices_started(), before + 3) << "60 ms apart: twice";

    // An id the manifest lacks does nothing.
    audio.play("sfx_not_a_sound");
    EXPECT_EQ(rig.voices_started(), before + 3);
}

TEST(AudioPlayerTest, StingsDuckOnceAndVolumesSetTheBuses) {
    AudioRig rig;
    AudioPlayer& audio = *rig.audio;
    engine::AudioServer& server = *rig.server;
    EXPECT_FLOAT_EQ(server.bus_volume_db("Effects"), -4.0f) << "volume 1 sits at the offset";
    // The default volume 0.8 is about -1.94 dB and 0.7 about -3.10 dB; these buses have no offset,
    // unlike Effects.
    EXPECT_FLOAT_EQ(server.bus_volume_db("Music"), db(0.8));
    EXPECT_FLOAT_EQ(server.bus_volume_db("Interface"), db(0.7));
    const float ambience = db(0.8);
    EXPECT_FLOAT_EQ(server.bus_volume_db("Ambience"), ambience);

    // The two files are loaded here only for their lengths, which set the waiting times below.
    auto fight = engine::AudioStream::load(files::packaged(std::string(SoundManifest::SHIP_DIRECTORY) + "sting_fight.ogg"));
    auto reveal =
        engine::AudioStream::load(files::packaged(std::string(SoundManifest::SHIP_DIRECTORY) + "sting_reveal.ogg"));
    ASSERT_TRUE(fight && reveal);
    audio.play("sting_fight");
    // Stings are counted, and the ambience is lowered by one fixed step while the count is above
    // zero. A second sting raises the count but not the step, and the volume returns when the
    // count is back at 0.
    EXPECT_EQ(audio.duck_count(), 1);
    EXPECT_FLOAT_EQ(server.bus_volume_db("Ambience"), ambience + AudioPlayer::DUCK_DB);
    rig.seconds(0.5);
    audio.play("sting_reveal");
    EXPECT_EQ(audio.duck_count(), 2);
    EXPECT_FLOAT_EQ(server.bus_volume_db("Ambience"), ambience + AudioPlayer::DUCK_DB) << "never -12 dB";
    // Past the first sting's end, the second still holds the duck.
    rig.seconds(fight->length_seconds() - 0.5 + 0.1);
    EXPECT_EQ(audio.duck_count(), 1);
    EXPECT_FLOAT_EQ(server.bus_volume_db("Ambience"), ambience + AudioPlayer::DUCK_DB);
    rig.seconds(reveal->length_seconds());
    EXPECT_EQ(audio.duck_count(), 0);
    EXPECT_FLOAT_EQ(server.bus_volume_db("Ambience"), ambience);

    Settings settings;
    // Volume zero mutes the bus and also sets a fixed low level, since its logarithm isn't finite.
    settings.volume_effects = 0.0;
    settings.volume_music = 0.5;
    audio.apply_volumes(settings);
    EXPECT_TRUE(server.is_bus_mute("Effects"));
    EXPECT_FLOAT_EQ(server.bus_volume_db("Effects"), AudioPlayer::SILENT_DB);
    EXPECT_FALSE(server.is_bus_mute("Music"));
    EXPECT_FLOAT_EQ(server.bus_volume_db("Music"), db(0.5));
    // A static call without an object still has to reach the player in the tree, and it must undo
    // the mute.
    AudioPlayer::volumes(Settings{});
    EXPECT_FALSE(server.is_bus_mute("Effects"));
    EXPECT_FLOAT_EQ(server.bus_volume_db("Effects"), -4.0f);
}

TEST(AudioPlayerTest, ANinthEffectCutsThePlayerAtTheRotatingIndex) {
    AudioRig rig;
    AudioPlayer& audio = *rig.audio;
    // The ids all differ, so the rule against quick repeats doesn't drop one, and no time passes
    // between the calls, so no effect ends by itself.
    const char* ids[] = {"sfx_button",    "sfx_door_creak", "sfx_door",     "sfx_pocket",   "sfx_card_shuffle",
                         "sfx_card_play", "sfx_block",      "sfx_resolve",  "sfx_hit_enemy"};
    for (int i = 0; i < AudioPlayer::EFFECT_PLAYERS; ++i) {
        audio.play(ids[i]);
    }
    for (int i = 0; i < AudioPlayer::EFFECT_PLAYERS; ++i) {
        EXPECT_TRUE(audio.effect_player(i)->is_playing()) << i;
    }
    // After one effect on each player the index has wrapped round, so the next effect takes player
    // 0, which has been playing longest.
    EXPECT_EQ(audio.next_effect_index(), 0);
    EXPECT_EQ(audio.effect_player(0)->bus(), "Interface") << "the button plays on its manifest bus";
    audio.play(ids[8]);
    EXPECT_EQ(audio.next_effect_index(), 1);
    // Player 0 now holds the newest stream, and the oldest voice in the history has stopped.
    EXPECT_EQ(audio.effect_player(0)->stream(), rig.backend->history().back().stream);
    EXPECT_FALSE(rig.backend->history().front().playing) << "the earliest started was cut off";
}

TEST(AudioPlayerTest, OnlyMobilePausesOnFocusLossAndResumesWhereItStood) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        AudioRig rig;
        AudioPlayer& audio = *rig.audio;
        // Set by hand, so both behaviours can be checked on one platform.
        audio.pause_on_focus_loss = mobile;
        audio.play_ambience("amb_title");
        rig.seconds(1.0);
        const double level = audio.bed_level(audio.current_slot());
        audio.notification(engine::Notification::WM_FOCUS_OUT);
        EXPECT_EQ(audio.is_sound_paused(), mobile);
        EXPECT_EQ(rig.backend->history().front().paused, mobile);
        audio.play("sfx_card_draw");
        // The second draw has to wait for its spacing. Half a second is plenty for that on
        // desktop, but under a pause it is still pending.
        audio.play("sfx_card_draw");
        rig.seconds(0.5);
        if (mobile) {
            EXPECT_DOUBLE_EQ(audio.bed_level(audio.current_slot()), level) << "the fade waits";
            EXPECT_EQ(audio.pending_effects(), 1u) << "spaced effects wait";
        } else {
            EXPECT_GT(audio.bed_level(audio.current_slot()), level);
        }
        // On desktop nothing was paused, so this must change nothing there; on mobile the fade
        // goes on from the level it had.
        audio.notification(engine::Notification::APPLICATION_RESUMED);
        EXPECT_FALSE(audio.is_sound_paused());
        EXPECT_FALSE(rig.backend->history().front().paused);
        rig.viewport.step();
        EXPECT_EQ(audio.pending_effects(), 0u);
        EXPECT_GT(audio.bed_level(audio.current_slot()), level);
    }
}

TEST(AudioPlayerTest, AFileOutsideTheDataDirectoryCountsAsMissing) {
    testing::TempDir dir;
    const std::string elsewhere = dir.file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    // A real sound file is copied there, so silence below comes from where the file lies and not
    // from a missing or broken file.
    std::filesystem::copy_file(files::to_os_path(files::packaged(std::string(SoundManifest::SHIP_DIRECTORY) +
                                                                 "sfx_button.ogg"))
                                   .value(),
                               elsewhere + "/sfx_button.ogg");
    // The parent steps lead up to the root, where further ones have no effect, and substr drops
    // the leading slash so that the absolute path can follow them.
    const std::string manifest = dir.write(
        "manifest.json",
        R"({"sound_directory": "../../../../../../../../../../../../)" + elsewhere.substr(1) +
            R"(/", "assets": {}, "sounds": {"sfx_button": {"file": "sfx_button.ogg", "bus": "interface", "loop": false}}})");
    Issues issues;
    const SoundManifest read(manifest, &issues);
    for (const ValidationIssue& issue : issues) {
        ADD_FAILURE() << issue.describe();
    }
    AudioRig rig(std::make_unique<AudioPlayer>(manifest, files::packaged("data/audio.json")));
    // The manifest itself reads without issues and knows the sound; it is playing it that must
    // start no voice.
    ASSERT_TRUE(rig.audio->sounds.has_sound("sfx_button"));
    rig.audio->play("sfx_button");
    EXPECT_EQ(rig.voices_started(), 0);
    rig.audio->play_ambience("amb_title");
    EXPECT_EQ(rig.current_bed(), "amb_title") << "a bed without a file still holds its slot, silent";
}

// With SDL's disk driver the mix is written to a file: a bed and a sting both reach it.
TEST(AudioPlayerTest, ABedAndAStingSoundInTheWrittenMix) {
    testing::TempDir dir;
    const std::string mix_path = dir.file("mix.raw");
    // Both variables must be set before the backend is opened, because SDL picks its driver and
    // output file then.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", mix_path.c_str(), 1);
    {
        auto backend = engine::SdlAudioBackend::open();
        ASSERT_TRUE(backend);
        // Declared before the server, so it is destroyed after it; the player is removed by hand
        // below, ahead of both.
        testing::HeadlessViewport viewport(false);
        engine::AudioServer server(packaged_buses(), std::move(backend));
        auto* audio = viewport.root().make_child<AudioPlayer>();
        audio->play_ambience("amb_title", 0.05);
        audio->play("sting_fight");
        // SDL mixes on its own thread in real time, so stepping the tree isn't enough: the loop
        // also sleeps about one frame per step for 700 ms. The short fade of 0.05 s lets the bed
        // be heard for most of that.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < deadline) {
            viewport.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_EQ(server.voices().size(), 2u);
        viewport.root().remove_child(audio).reset();
    }
    // The block above has closed the device, so the file can be read. Later tests in this process
    // get the dummy driver and don't write to this file.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream file(mix_path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    // Reads the raw bytes as signed 16-bit samples; an odd last byte is left out by the division
    // below.
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t count = bytes.size() / sizeof(std::int16_t);
    int loud = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A sample counts as loud above 200 of 32767. More than one in twenty must be, which stray
        // noise or a single click wouldn't reach.
        loud += std::abs(samples[i]) > 200 ? 1 : 0;
    }
    EXPECT_GT(loud, static_cast<int>(count / 20)) << "sound, not silence, was mixed";
}

}  // namespace quennor
