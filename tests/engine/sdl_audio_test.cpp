#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_bus_layout.h"
#include "engine/audio_server.h"
#include "engine/audio_stream.h"
#include "engine/sdl_audio_backend.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace quennor::engine {

namespace {

// The energy of 16-bit samples.
double energy(const std::int16_t* samples, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return sum;
}

}  // namespace

// The one check through SDL2_mixer itself: SDL's disk driver writes the mix (16-bit stereo, as the backend
// asks) to a file, in real time, so the stream is short. Whatever the timing, the mix holds the whole
// stream once, so its energy against the stream's own gives the gain it was mixed at.
TEST(SdlAudioTest, DiskDriverMixesAStreamAtItsBusGain) {
    testing::TempDir dir;
    std::string mix_path = dir.file("mix.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", mix_path.c_str(), 1);
    auto tone = AudioStream::load(testing::fixture("audio/tone.ogg"));
    ASSERT_TRUE(tone);
    {
        auto backend = SdlAudioBackend::open();
        ASSERT_TRUE(backend);
        AudioBusLayout layout;
        layout.add("Out");
        layout.add("Effects", "Out");
        AudioServer server(std::move(layout), std::move(backend));
        server.set_bus_volume_db("Out", -2);
        server.set_bus_volume_db("Effects", -4);
        VoiceId voice = server.start_voice(tone, "Effects", 0.0f, false);
        ASSERT_NE(voice, NO_VOICE);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.is_voice_playing(voice) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(server.is_voice_playing(voice)) << "the stream plays out";
        // A few more buffers, so the last of the stream reaches the file before the device closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream file(mix_path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44100u * 4u / 2u) << "at least the stream's half second was written";
    const auto* mixed = reinterpret_cast<const std::int16_t*>(bytes.data());
    std::size_t mixed_count = bytes.size() / sizeof(std::int16_t);

    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(tone->bytes().data()),
                                          static_cast<int>(tone->bytes().size()), &channels, &rate, &decoded);
    ASSERT_GT(frames, 0);
    double own = energy(decoded, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(decoded);

    // The mono stream lands on both output channels.
    double gain = std::sqrt(energy(mixed, mixed_count) / 2.0 / own);
    EXPECT_NEAR(gain, AudioServer::db_to_gain(-6.0f), 0.02);
}

// A stream is decoded off the calling thread, so a voice can be told things before it is heard: each keeps
// them, counting as playing meanwhile, and starts as told once the decoding is done.
TEST(SdlAudioTest, AVoiceToldWhileItsStreamDecodesKeepsIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto tone = AudioStream::load(testing::fixture("audio/tone.ogg"));
    ASSERT_TRUE(tone);
    auto backend = SdlAudioBackend::open();
    ASSERT_TRUE(backend);
    VoiceId paused = backend->play(tone, 1.0f, true);
    VoiceId stopped = backend->play(tone, 1.0f, true);
    VoiceId looped = backend->play(tone, 0.5f, true);
    backend->set_paused(paused, true);
    backend->stop(stopped);
    backend->set_gain(looped, 0.25f);
    EXPECT_TRUE(backend->is_playing(paused));
    EXPECT_FALSE(backend->is_playing(stopped));
    EXPECT_TRUE(backend->is_playing(looped));

    backend->finish_decoding();
    ASSERT_NE(tone->decoded(), nullptr) << "the stream keeps its decoded form";
    EXPECT_TRUE(backend->is_playing(paused));
    EXPECT_FALSE(backend->is_playing(stopped)) << "never started";
    EXPECT_TRUE(backend->is_playing(looped));
    EXPECT_EQ(Mix_Playing(-1), 2) << "two channels started";
    EXPECT_EQ(Mix_Paused(-1), 1) << "one of them paused";
    // Decoded now: a voice starts at once.
    VoiceId again = backend->play(tone, 1.0f, true);
    EXPECT_EQ(Mix_Playing(-1), 3);
    backend->stop(again);
    backend->set_paused(paused, false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

// Without a device that opens, the game plays silent after one line of its own, whatever the sound
// libraries below would have printed.
TEST(SdlAudioTest, NoDeviceGivesOneLineAndNothing) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        log::Capture capture;
        EXPECT_EQ(SdlAudioBackend::open(), nullptr);
        ASSERT_EQ(capture.err().size(), 1u);
        EXPECT_EQ(capture.err()[0].rfind("SdlAudioBackend: no sound device (", 0), 0u) << capture.err()[0];
        EXPECT_NE(capture.err()[0].find("the game plays silent"), std::string::npos);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(SdlAudioBackend::open(), nullptr) << "a device opens again afterwards";
}

}  // namespace quennor::engine
