// Two running copies of the game writing the same user files: two child processes save the profile, the
// settings and a run save in a loop while this process reads all three; every read sees one whole version,
// and each file is whole when both are done.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/profile/player_profile.h"
#include "core/save/save_manager.h"
#include "core/settings/settings.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

constexpr auto RACE_TIME = std::chrono::seconds(10);

// One writer: versions of differing lengths, so that a file of two writers' bytes can't pass for either's.
[[noreturn]] void write_until(std::chrono::steady_clock::time_point end, int writer) {
    auto runner = StoryRunner::new_story(testing::first_story(), testing::packaged_data(), 100 + writer);
    PlayerProfile profile;
    Settings settings;
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        for (int i = 0; i < (round % 7) * (writer + 1); ++i) {
            profile.unlock("card_" + std::to_string(writer) + "_" + std::to_string(round) + "_" + std::to_string(i));
        }
        if (round % 5 == 0) {
            profile = PlayerProfile();
        }
        settings.install_id = round % 2 ? std::string(32, writer ? 'a' : 'b') : "";
        settings.volume_music = (round % 11) / 10.0;
        if (profile.save(PlayerProfile::DEFAULT_PATH) != WriteError::OK ||
            settings.save(Settings::DEFAULT_PATH) != WriteError::OK ||
            SaveManager::save(*runner, SaveManager::DEFAULT_PATH) != WriteError::OK) {
            _exit(2);
        }
    }
    _exit(0);
}

// A whole version of the file: a JSON object with its "version", or no file yet.
bool whole_or_absent(const std::string& path) {
    auto read = files::read_file(path);
    if (read.failure == ReadFailure::MISSING) {
        return true;
    }
    auto document = read.text ? json::parse(*read.text) : std::nullopt;
    return document && document->is_object() && document->contains("version");
}

TEST(UserFileRaceTest, TwoWritersLeaveEveryReadAndEachFinalFileWhole) {
    testing::UserRoot root;
    (void)testing::packaged_data();
    const std::vector<std::string> paths{PlayerProfile::DEFAULT_PATH, Settings::DEFAULT_PATH,
                                         SaveManager::DEFAULT_PATH};
    const auto end = std::chrono::steady_clock::now() + RACE_TIME;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            write_until(end, writer);
        }
        writers.push_back(child);
    }
    long reads = 0;
    long torn = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& path : paths) {
            ++reads;
            torn += whole_or_absent(path) ? 0 : 1;
        }
    }
    for (pid_t child : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 100);

    // Each final file is one writer's whole version, and nothing is left beside them.
    for (const auto& path : paths) {
        auto text = files::read_text(path);
        ASSERT_TRUE(text) << path;
        EXPECT_TRUE(whole_or_absent(path)) << path;
    }
    (void)PlayerProfile::load_from(PlayerProfile::DEFAULT_PATH);
    EXPECT_EQ(SaveManager::load_save(SaveManager::DEFAULT_PATH, testing::packaged_data()).status,
              SaveLoadResult::Status::LOADED);
    EXPECT_EQ(root.names(), (std::vector<std::string>{"profile.json", "settings.json"}));
    EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
}

}  // namespace
}  // namespace quennor
