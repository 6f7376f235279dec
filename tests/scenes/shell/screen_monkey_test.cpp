// The screen monkey's runs: the one the environment asks for (make monkey; ctest's short runs), one seed
// played twice, and every run that once found a fault.

#include "tests/support/screen_monkey.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quennor::testing {
namespace {

constexpr int STEPS_TWICE = 150;

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

MonkeyOptions asked() {
    MonkeyOptions options;
    options.seed = std::stoll(env_or("QUENNOR_MONKEY_SEED", "1"));
    options.steps = std::stoi(env_or("QUENNOR_MONKEY_STEPS", "2000"));
    options.input = env_or("QUENNOR_MONKEY_INPUT", "pointer") == "keys" ? MonkeyOptions::Input::KEYS
                                                                         : MonkeyOptions::Input::POINTER;
    options.finished_story = env_or("QUENNOR_MONKEY_FOLDER", "finished") != "new";
    const std::string size = env_or("QUENNOR_MONKEY_SIZE", "1280x720");
    if (auto x = size.find('x'); x != std::string::npos) {
        options.width = std::stoi(size.substr(0, x));
        options.height = std::stoi(size.substr(x + 1));
    }
    options.trace = std::getenv("QUENNOR_MONKEY_TRACE") != nullptr;
    return options;
}

MonkeyResult play(const MonkeyOptions& options) {
    MonkeyResult result = ScreenMonkey(options).run();
    std::string screens;
    for (const auto& [name, steps] : result.screens) {
        screens += " " + name + "=" + std::to_string(steps);
    }
    std::printf("monkey: %d steps, %d starts, %lld frames (%lld drawn), %d pictures compared, %d fights finished, "
                "%d steps on a results page; steps ending on:%s\n",
                result.steps_run, result.restarts + 1, static_cast<long long>(result.frames),
                static_cast<long long>(result.frames_drawn), result.pictures_checked, result.fights_finished,
                result.results_steps, screens.c_str());
    EXPECT_EQ(result.failure, "");
    return result;
}

TEST(ScreenMonkey, Run) {
    MonkeyResult result = play(asked());
    // QUENNOR_MONKEY_TRACE names a file for the run's trace (to compare two plays of one seed).
    if (const char* path = std::getenv("QUENNOR_MONKEY_TRACE"); path != nullptr && *path != '\0') {
        std::ofstream out(path);
        for (const std::string& line : result.trace) {
            out << line << '\n';
        }
    }
}

// A seed plays the same again, after another run in the same process too: else a failing seed's line to run
// it again would not find its fault. This seed plays the map, a fight, the deck page and the journal, and opens
// the report page (whose stamp and id come from the clock and the id source).
TEST(ScreenMonkey, SeedPlaysTheSameTwice) {
    const MonkeyOptions options{.seed = 14, .steps = STEPS_TWICE, .width = 320, .height = 180, .trace = true};
    const MonkeyResult first = ScreenMonkey(options).run();
    const MonkeyResult second = ScreenMonkey(options).run();
    EXPECT_EQ(first.failure, "");
    ASSERT_EQ(first.trace.size(), static_cast<std::size_t>(options.steps));
    ASSERT_EQ(second.trace.size(), first.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) {
        ASSERT_EQ(second.trace[i], first.trace[i]) << "the second play went otherwise from this step on";
    }
}

// A run that found a fault, as it was found.
struct Found {
    const char* fault;
    MonkeyOptions options;
};

const Found FOUND_RUNS[] = {
    {"the map's terrain touched a sheet piece freed before it when the map was closed",
     {.seed = 2, .steps = 6, .width = 320, .height = 180}},
    {"at a location, a click on the top bar's words let through to the screen left their press unended, so its "
     "long press opened their tooltip after the release and kept it open",
     {.seed = 2001, .steps = 351, .width = 320, .height = 180}},
    {"in a fight, a pile page opened by a key over a stat plaque the pointer rested on held the plaque still, so "
     "its tooltip stayed open over the page's caption buttons",
     {.seed = 25511, .steps = 432, .width = 320, .height = 180}},
    {"in a fight, as an enemy's turn played, a box drawn again beside another left out the triangles of a plate's "
     "paper that lay outside it, and a strip of that paper inside it came out otherwise than in a whole frame",
     {.seed = 22, .steps = 276, .input = MonkeyOptions::Input::KEYS, .width = 640, .height = 360}},
};
// Seed 2842 (2,836 steps) found a long press on the intent badge's icon, taken by the enemy's plate, never
// released, so the badge's tooltip stayed open over the plate. The run is too long to keep here and did not
// play the same way again; the press detector's and the fight screen's own tests hold the mend.

class FoundRun : public ::testing::TestWithParam<Found> {};

// Each its own test, so that ctest plays them side by side.
TEST_P(FoundRun, PlaysWithoutFault) {
    SCOPED_TRACE(GetParam().fault);
    play(GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(ScreenMonkey, FoundRun, ::testing::ValuesIn(FOUND_RUNS),
                         [](const ::testing::TestParamInfo<Found>& info) {
                             return "seed" + std::to_string(info.param.options.seed);
                         });

}  // namespace
}  // namespace quennor::testing
