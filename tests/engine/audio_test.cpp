/*
 * Tests bus layouts, streams, gains and the life of players without a sound device. The Audio
 * struct joins a headless viewport, a server and a fake backend whose clock follows the viewport's
 * tree, so stepping frames is what makes sound time pass. Tests start players in the tree, then
 * compare the voices the server reports with what the backend was told. Expected gains are written
 * as sums of decibels, turned into factors by a helper of the tests' own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio_bus_layout.h"
#include "engine/audio_server.h"
#include "engine/audio_stream.h"
#include "engine/audio_stream_player.h"
#include "platform/log.h"
#include "tests/support/fake_audio_backend.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {

namespace {

// Half a second of mono sound, as the stream test checks; the timing tests count on that length.
const std::string TONE = testing::fixture("audio/tone.ogg");

// Master ← Music; Master ← Effects ← Chimes.
AudioBusLayout test_layout() {
    // A bus must be listed after the one it feeds, so Master comes first and Effects before
    // Chimes. The first bus also takes players whose bus is unknown.
    AudioBusLayout layout;
    layout.add("Master");
    layout.add("Music", "Master");
    layout.add("Effects", "Master");
    layout.add("Chimes", "Effects");
    return layout;
}

struct Audio {
    Audio() {
        auto owned = std::make_unique<testing::FakeAudioBackend>();
        // Kept before ownership moves to the server. The plain pointer is good only as long as the
        // server lives.
        fake = owned.get();
        server = std::make_unique<AudioServer>(test_layout(), std::move(owned));
        fake->follow(viewport.tree());
        tone = AudioStream::load(TONE);
    }
    // The player belongs to the viewport's tree, so callers must not delete it. It is returned
    // silent, and play is the test's to call.
    AudioStreamPlayer* player(const std::string& bus, float volume_db = 0.0f) {
        auto* p = viewport.root().make_child<AudioStreamPlayer>();
        p->set_stream(tone);
        p->set_bus(bus);
        p->set_volume_db(volume_db);
        return p;
    }
    // Declared first and so destroyed last: the tree with its players outlives the server and the
    // backend.
    testing::HeadlessViewport viewport{false};
    testing::FakeAudioBackend* fake = nullptr;
    std::unique_ptr<AudioServer> server;
    std::shared_ptr<AudioStream> tone;
};

// Amplitude, not power, hence the division by 20: -20 dB gives 0.1 and -6 dB about 0.501.
float db(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace

TEST(AudioTest, BusLayoutIsReadFromItsFileAndBadLayoutsAreRefused) {
    testing::TempDir dir;
    std::string path =
        dir.write("buses.json", R"({"buses": [{"name": "Out"}, {"name": "Voices", "send": "Out"}, {"name": "Side"}]})");
    auto layout = AudioBusLayout::load(path);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->buses().size(), 3u);
    EXPECT_EQ(layout->buses()[1].send, "Out");
    // A bus without a send feeds no other bus, and a layout may hold several of them, here Out and
    // Side.
    EXPECT_EQ(layout->buses()[2].send, "");
    EXPECT_EQ(layout->index_of("Side"), 2);
    EXPECT_EQ(layout->index_of("Music"), -1);

    struct Case {
        const char* json;
        const char* error;
    };
    // A send may only name a bus listed earlier. That one rule catches unknown names, forward
    // references and a bus feeding itself, so a layout that loads can't contain a loop.
    const Case cases[] = {
        {R"([])", R"(AudioBusLayout: test: expected an object with a "buses" list)"},
        {R"({"buses": {}})", R"(AudioBusLayout: test: expected an object with a "buses" list)"},
        {R"({"buses": [{"send": "Out"}]})", R"(AudioBusLayout: test: buses[0]: expected an object with a "name" text)"},
        {R"({"buses": [{"name": ""}]})", "AudioBusLayout: test: buses[0]: a bus needs a name"},
        {R"({"buses": [{"name": "A"}, {"name": "A"}]})", R"(AudioBusLayout: test: buses[1]: bus "A" is listed twice)"},
        {R"({"buses": [{"name": "A", "send": "B"}, {"name": "B"}]})",
         R"(AudioBusLayout: test: buses[0]: bus "A" feeds "B", which is not listed before it)"},
        {R"({"buses": [{"name": "A", "send": "A"}]})",
         R"(AudioBusLayout: test: buses[0]: bus "A" feeds "A", which is not listed before it)"},
        {R"({"buses": [{"name": "A", "send": 3}]})", "AudioBusLayout: test: buses[0].send: expected a bus name"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that exactly one message per bad layout is checked.
        log::Capture capture;
        EXPECT_FALSE(AudioBusLayout::from_json(*json::parse(c.json), "test")) << c.json;
        EXPECT_EQ(capture.err(), (std::vector<std::string>{c.error})) << c.json;
    }
    log::Capture capture;
    EXPECT_FALSE(AudioBusLayout::load(dir.file("missing.json")));
    EXPECT_EQ(capture.err().size(), 1u);
}

TEST(AudioTest, StreamsKnowTheirLengthAndRefuseWhatIsNotVorbis) {
    auto tone = AudioStream::load(TONE);
    ASSERT_TRUE(tone);
    EXPECT_NEAR(tone->length_seconds(), 0.5, 0.01);
    EXPECT_EQ(tone->channels(), 1);
    EXPECT_EQ(tone->sample_rate(), 44100);
    log::Capture capture;
    EXPECT_EQ(AudioStream::from_bytes("RIFF....WAVEfmt ", "noise.wav"), nullptr);
    EXPECT_EQ(AudioStream::load(testing::fixture("audio/none.ogg")), nullptr);
    // One message for each refused stream: bytes that are not Vorbis, and a missing file.
    EXPECT_EQ(capture.err().size(), 2u);
}

TEST(AudioTest, BusVolumesAndMutesMultiplyDownTheSends) {
    Audio audio;
    auto* chime = audio.player("Chimes", -6.0f);
    auto* music = audio.player("Music");
    chime->play();
    music->play();
    // Finds a voice by its bus, which works because each bus has one player here. -1 is no
    // possible gain and so marks a missing voice.
    auto gain_of = [&](AudioStreamPlayer* p) {
        for (const auto& v : audio.server->voices()) {
            if (v.bus == p->bus()) {
                return v.gain;
            }
        }
        return -1.0f;
    };
    EXPECT_NEAR(gain_of(chime), db(-6), 1e-5f);
    EXPECT_NEAR(gain_of(music), 1.0f, 1e-5f);

    struct Step {
        const char* what;
        std::function<void()> act;
        float chime;
        float music;
    };
    // The steps build on each other, so their order matters. The chime starts at -6 dB; Effects at
    // -10 makes -16 and Master at -3 makes -19, while the music only feels Master. Unmuting brings
    // back the same -19, as a mute leaves the volumes alone. Raising the player from -6 to 0 then
    // gives -13.
    const Step steps[] = {
        {"effects down", [&] { audio.server->set_bus_volume_db("Effects", -10); }, db(-16), 1.0f},
        {"master down", [&] { audio.server->set_bus_volume_db("Master", -3); }, db(-19), db(-3)},
        {"chimes muted", [&] { audio.server->set_bus_mute("Chimes", true); }, 0.0f, db(-3)},
        {"master muted too", [&] { audio.server->set_bus_mute("Master", true); }, 0.0f, 0.0f},
        {"both back",
         [&] {
             audio.server->set_bus_mute("Master", false);
             audio.server->set_bus_mute("Chimes", false);
         },
         db(-19), db(-3)},
        {"player louder", [&] { chime->set_volume_db(0); }, db(-13), db(-3)},
        {"silent is nothing", [&] { audio.server->set_bus_volume_db("Music", AudioServer::SILENT_DB); }, db(-13), 0.0f},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_NEAR(gain_of(chime), s.chime, 1e-5f) << s.what;
        EXPECT_NEAR(gain_of(music), s.music, 1e-5f) << s.what;
    }
    // What the backend was told is what the server reports.
    auto voices = audio.server->voices();
    // The history also keeps sounds that have ended, so the sizes match only because both players
    // are still sounding.
    ASSERT_EQ(voices.size(), audio.fake->history().size());
    for (std::size_t i = 0; i < voices.size(); ++i) {
        EXPECT_EQ(audio.fake->history()[i].gain, voices[i].gain);
    }
}

TEST(AudioTest, ABusTheLayoutLacksIsSkippedWithoutAnError) {
    Audio audio;
    log::Capture capture;
    audio.server->set_bus_volume_db("Ambience", -20);
    audio.server->set_bus_mute("Ambience", true);
    EXPECT_FALSE(audio.server->has_bus("Ambience"));
    // 0 dB is the answer for an unknown bus; the -20 set above was dropped, not stored.
    EXPECT_EQ(audio.server->bus_volume_db("Ambience"), 0.0f);
    // A player sent there plays through the layout's first bus.
    audio.server->set_bus_volume_db("Master", -6);
    auto* bed = audio.player("Ambience");
    bed->play();
    ASSERT_EQ(audio.server->voices().size(), 1u);
    // The player's own 0 dB and Master's -6 dB show that the sound went through the first bus.
    EXPECT_NEAR(audio.server->voices()[0].gain, db(-6), 1e-5f);
    EXPECT_TRUE(capture.err().empty());
}

TEST(AudioTest, PlayersStopPauseInPlaceAndFinishOnTheFakeClock) {
    Audio audio;
    auto* player = audio.player("Effects");
    int finished = 0;
    player->finished.connect([&] { ++finished; });
    EXPECT_NEAR(player->length_seconds(), 0.5, 0.01);
    player->play();
    audio.viewport.step(15);  // a quarter of a second
    EXPECT_TRUE(player->is_playing());
    player->set_stream_paused(true);
    // The backend's own count of played time, which must stand still while the tree goes on
    // stepping.
    double at_pause = audio.fake->history()[0].played_seconds;
    audio.viewport.step(60);
    EXPECT_EQ(audio.fake->history()[0].played_seconds, at_pause);
    // A paused player still counts as playing and keeps its voice; only stopping or finishing ends
    // it.
    EXPECT_TRUE(player->is_playing()) << "paused where it stood";
    ASSERT_EQ(audio.server->voices().size(), 1u);
    EXPECT_TRUE(audio.server->voices()[0].paused);
    double before_pause = audio.fake->history()[0].played_seconds;
    EXPECT_GT(before_pause, 0.2);
    player->set_stream_paused(false);
    EXPECT_EQ(audio.fake->history()[0].played_seconds, before_pause);
    // Two frames short of the end it still plays; two frames later it has finished, once.
    const double frame = testing::HeadlessViewport::FRAME_SECONDS;
    // About 0.25 s are left, or some 15 frames, and the cast rounds down. Stepping two fewer stays
    // short of the end for certain, and the four frames after that pass it whatever the rounding
    // was.
    auto frames_left = static_cast<int>((player->length_seconds() - before_pause) / frame);
    audio.viewport.step(frames_left - 2);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished, 0);
    audio.viewport.step(4);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);

    // Stopping emits nothing; playing again starts from the beginning.
    player->play();
    // Ten frames are well short of the end, so the sound is cut off by stop. The 60 frames after
    // it would show a late finished signal.
    audio.viewport.step(10);
    player->stop();
    audio.viewport.step(60);
    EXPECT_EQ(finished, 1);
    // Every play adds an entry to the history, so the second start is a new sound and not the
    // first one resumed.
    EXPECT_EQ(audio.fake->history().size(), 2u);
}

TEST(AudioTest, LoopingStreamsPlayOnAndManyPlayersSoundAtOnce) {
    Audio audio;
    audio.tone->set_loop(true);
    std::vector<AudioStreamPlayer*> players;
    // Even players go to Music and odd ones to Effects, each 1 dB quieter than the one before, so
    // player 1 stands at -1 dB.
    for (int i = 0; i < 12; ++i) {
        players.push_back(audio.player(i % 2 == 0 ? "Music" : "Effects", -static_cast<float>(i)));
        players.back()->play();
    }
    // 180 frames are 3 s, six times the tone's length, so a stream that did not loop would have
    // finished long ago.
    audio.viewport.step(180);
    EXPECT_EQ(audio.server->voices().size(), 12u);
    for (AudioStreamPlayer* p : players) {
        EXPECT_TRUE(p->is_playing());
    }
    EXPECT_TRUE(audio.server->voices()[0].loop);

    // A player leaving the tree stops its sound; moving a playing player to another bus moves its sound.
    players[0]->free_later();
    // Player 0 is only marked for removal until the next step, while this change of bus reaches a
    // sound already playing.
    players[1]->set_bus("Music");
    audio.server->set_bus_volume_db("Music", -20);
    audio.viewport.step();
    auto voices = audio.server->voices();
    // Twelve voices less the freed one. The first left is player 1, now on Music: -1 dB of its own
    // and -20 dB from the bus make -21.
    ASSERT_EQ(voices.size(), 11u);
    EXPECT_EQ(voices[0].bus, "Music");
    EXPECT_NEAR(voices[0].gain, db(-21), 1e-5f);
}

TEST(AudioTest, WithoutAServerNothingPlays) {
    testing::HeadlessViewport viewport(false);
    // A server left over from an earlier test would make this one meaningless, so its absence is
    // checked first.
    ASSERT_EQ(AudioServer::current(), nullptr);
    auto* player = viewport.root().make_child<AudioStreamPlayer>();
    player->set_stream(AudioStream::load(TONE));
    // Without a server the call does nothing, and the player must not claim to be playing.
    player->play();
    viewport.step();
    EXPECT_FALSE(player->is_playing());
}

}  // namespace quennor::engine

namespace quennor::engine {

TEST(AudioTest, GainsAndDecibelsConvertBothWaysWithSilenceAtTheFloor) {
    struct Case {
        float gain;
        float db;
    };
    // The values follow 20 * log10(gain): half the gain is about -6.02 dB and twice the gain the
    // same upwards. Zero has no logarithm, so it is paired with the floor, which has to turn back
    // into a gain of zero.
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {2.0f, 6.0206f}, {0.0f, AudioServer::SILENT_DB}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioServer::gain_to_db(c.gain), c.db, 1e-3f) << c.gain;
        EXPECT_NEAR(AudioServer::db_to_gain(c.db), c.gain, 1e-4f) << c.db;
    }
    EXPECT_EQ(AudioServer::gain_to_db(-1.0f), AudioServer::SILENT_DB);
    // The formula would give -180 dB here, but the answer stops at the floor.
    EXPECT_EQ(AudioServer::gain_to_db(1e-9f), AudioServer::SILENT_DB);
    // NaN compares false with every number, so an ordinary "too small" test would let it through;
    // it has to end as silence too.
    EXPECT_EQ(AudioServer::gain_to_db(std::nanf("")), AudioServer::SILENT_DB);
}

}  // namespace quennor::engine
