// Replaying recordings: how far a replay gets, what stops it, and the warnings of other builds; and the
// seeded walker playing a story and an Expedition while a recorder writes them, each recording replayed to
// the same canonical save.

#include "core/playtest/run_replay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/json_schema_validator.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_database.h"
#include "core/playtest/run_actions.h"
#include "core/playtest/run_recorder.h"
#include "core/playtest/run_recording.h"
#include "core/save/save_manager.h"
#include "platform/files.h"
#include "tests/support/random_walk.h"
#include "tests/support/recorded_runs.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using testing::RecordedRun;

// Objects keep their key order, so documents compare by their sorted text.
std::string sorted(const Json& value) {
    return json::print_sorted(value);
}

// Holds the parts of one recorded run. run.saves is indexed by the number of actions applied:
// saves[0] is the state before the first action and saves[3] the state after the third, so a
// replay that applied n actions is compared with saves[n].
class RunReplayTest : public ::testing::Test {
protected:
    // A closed recording of `actions` walker actions on a new story run.
    Json recorded_story(std::int64_t seed, int actions) {
        // The runner has to exist before the recorder, which is built on it, and the recorder
        // before play, so that the actions are written as they happen.
        run.runner = testing::new_story_run(seed);
        run.recorder = testing::recorder_for(*run.runner, dir.file("current.jsonl"));
        // EXPECT, not ASSERT: a fatal assertion returns without a value, so it compiles only in a
        // function returning void. A failed play is reported, and the test goes on with what was
        // recorded.
        EXPECT_TRUE(testing::play(run, actions, seed));
        run.recorder->close();
        return run.recorder->recording();
    }
    // Gives the canonical text of a live runner. The expected side goes through canonical_save
    // too, so two equal states compare as equal strings.
    static std::string save_of(const StoryRunner& runner) {
        return RunRecorder::canonical_save(SaveManager::to_save(runner));
    }

    // Declared before run, so it is destroyed after it: the recorder is gone before the directory
    // object that holds its file.
    testing::TempDir dir;
    RecordedRun run;
    const GameData& data = testing::packaged_data();
};

// The limits cover a replay of no actions (0), part of the run (4), exactly its length (6), more
// than it has (50) and no limit at all (-1).
TEST_F(RunReplayTest, UntilStopsAfterThatActionAndBeyondTheLastAppliesThemAll) {
    const Json recording = recorded_story(5, 6);
    for (int until : {0, 4, 6, 50, -1}) {
        SCOPED_TRACE(until);
        RunReplayResult result = RunReplay::replay(recording, data, until);
        ASSERT_TRUE(result.succeeded()) << result.message;
        ASSERT_TRUE(result.runner);
        // With six actions recorded, 0 and 4 stay as they are, while 6, 50 and -1 all give 6. A
        // limit beyond the end is no error: the replay still succeeds with an empty message.
        const int applied = until < 0 || until > 6 ? 6 : until;
        EXPECT_EQ(result.applied, applied);
        EXPECT_EQ(result.message, "");
        EXPECT_TRUE(result.warnings.empty());
        EXPECT_EQ(save_of(*result.runner), RunRecorder::canonical_save(run.saves[static_cast<std::size_t>(applied)]));
    }
}

TEST_F(RunReplayTest, ARefusedActionStopsTheReplayWithItsNumber) {
    Json recording = recorded_story(5, 4);
    recording["events"] = RunRecorder::events_through(recording["events"], 2);
    // Follows the two kept actions with a third that the run can't take at that point. Its number
    // is the double 3.0, yet it must come back as the whole number 3 in failed_at and in the
    // message.
    recording["events"].push_back(
        {{"type", "action"}, {"n", 3.0}, {"seconds", 0}, {"action", {{"kind", "shop_leave"}}}});
    RunReplayResult result = RunReplay::replay(recording, data);
    EXPECT_EQ(result.failed_at, 3);
    EXPECT_EQ(result.applied, 2);
    EXPECT_FALSE(result.succeeded());
    // rfind with position 0 tests for a prefix. The reason that follows the colon comes from the
    // refused action and is left open here.
    EXPECT_EQ(result.message.rfind("action 3 ({\"kind\":\"shop_leave\"}) was refused: ", 0), 0u) << result.message;
    // A refusal still hands back the runner, standing where the last accepted action left it.
    ASSERT_TRUE(result.runner);
    EXPECT_EQ(save_of(*result.runner), RunRecorder::canonical_save(run.saves[2]));
}

TEST_F(RunReplayTest, WhatKeepsAReplayFromStarting) {
    const Json recording = recorded_story(5, 2);
    // Changes one header key on a copy, so a case differs from the good recording in that key
    // alone and the cases don't affect one another.
    auto with_header = [&](const std::string& key, Json value) {
        Json changed = recording;
        changed["header"][key] = std::move(value);
        return changed;
    };
    // Both changes are needed for this refusal: a story of format 6 still replays, as the test
    // after this one shows.
    Json one_act = with_header("mode", "expedition");
    one_act["format"] = 6;
    Json no_header = recording;
    no_header["header"] = "none";
    Json unknown = recording;
    unknown["format"] = 9;
    const std::string story = testing::first_story().id;
    const std::string protagonist = testing::first_story().protagonist;
    struct Case {
        Json recording;
        std::string message;
    };
    // The long seed is all digits but exceeds the largest signed 64-bit value,
    // 9223372036854775807, so it gets the same answer as 12a instead of being cut down to another
    // seed.
    const Case cases[] = {
        {no_header, "not a recording of format 1 to 8"},
        {unknown, "not a recording of format 1 to 8"},
        {one_act,
         "an Expedition of one act (recording format 6), from before the three acts: it is counted, not replayed"},
        {with_header("seed", "12a"), "the seed 12a is not a whole number"},
        {with_header("seed", "99999999999999999999"), "the seed 99999999999999999999 is not a whole number"},
        {with_header("story", "no_such_story"), "no story no_such_story in this build"},
        {with_header("investigator", "nobody"), story + " is played as " + protagonist + ", not nobody"},
        {with_header("mode", "arena"), "the mode arena is not one this build plays"},
    };
    for (const Case& c : cases) {
        RunReplayResult result = RunReplay::replay(c.recording, data);
        // Actions are numbered from 1, so 0 tells a recording that couldn't start from one whose
        // action was refused. No runner is returned either.
        EXPECT_EQ(result.failed_at, 0) << c.message;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.runner, nullptr) << c.message;
    }
}

TEST_F(RunReplayTest, AStoryOfFormatSixAndASignedSeedReplay) {
    Json recording = recorded_story(5, 3);
    // The format stands both at the top of the document and in its header, and both are changed so
    // that they agree.
    recording["format"] = 6;
    recording["header"]["format"] = 6;
    // The recording was made with seed 5, so the saves match only if the sign is accepted and the
    // value is read as 5.
    recording["header"]["seed"] = "+5";
    RunReplayResult result = RunReplay::replay(recording, data);
    ASSERT_TRUE(result.succeeded()) << result.message;
    EXPECT_EQ(result.applied, 3);
    EXPECT_EQ(save_of(*result.runner), RunRecorder::canonical_save(run.saves[3]));
}

TEST_F(RunReplayTest, AnotherBuildReplaysWithAWarningAndOnePerBuildEvent) {
    Json recording = recorded_story(5, 3);
    // Read before the header is overwritten: this is the tag of the running build, which both
    // warnings have to name.
    const std::string tag = recording["header"]["tag"];
    recording["header"]["tag"] = "0.9.0+1";
    // Appended behind the third action but numbered 2. The expected text says "after action 2", so
    // the number comes from the event and not from its place in the list. The header's warning
    // comes first.
    recording["events"].push_back({{"type", "build"}, {"n", 2}, {"seconds", 1}, {"from", "0.9.0+1"}, {"to", tag}});
    RunReplayResult result = RunReplay::replay(recording, data);
    ASSERT_TRUE(result.succeeded()) << result.message;
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"This recording was made on build 0.9.0+1 and this is " + tag +
                                                             ": the replay may diverge. Replay it on 0.9.0+1.",
                                                         "The build changed from 0.9.0+1 to " + tag +
                                                             " after action 2: the replay may diverge. Replay it on "
                                                             "0.9.0+1."}));
}

// The seeded walker plays whole runs with a recorder attached; every recording replays to the run's save.
TEST_F(RunReplayTest, RecordingsOfWholeSeededRunsReplayToTheSameSave) {
    const ExpeditionData& expedition = *data.expeditions->get_all().front();
    const testing::ExpeditionStart start = testing::everything_unlocked(data, expedition);
    // The relay's schema of the document form describes what the game writes.
    auto schema_text = files::read_text(files::packaged(RunRecording::SCHEMA_PATH));
    ASSERT_TRUE(schema_text);
    const JsonSchemaValidator schema(Json::parse(*schema_text));
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(schema.schema_errors().empty()) << schema.schema_errors().front();
    for (std::int64_t seed = 1; seed <= 3; ++seed) {
        for (bool is_expedition : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (is_expedition ? " Expedition" : " story"));
            // The three seeds share one file name per mode. The comparison with the finished
            // document below therefore also fails if lines of an earlier seed's run are still in
            // the file.
            const std::string path = dir.file(is_expedition ? "expedition.jsonl" : "story.jsonl");
            std::unique_ptr<RunRecorder> recorder;
            int ticks = 0;
            // The recorder is made in this callback because its header is read from the runner,
            // which the walk creates. Its clock advances 0.25 per call (0.25, 0.5, 0.75), so times
            // don't depend on the machine.
            auto attach = [&](StoryRunner& runner) {
                recorder = std::make_unique<RunRecorder>(path, RunRecording::new_header(runner, testing::INSTALL_ID),
                                                         [&ticks] { return 0.25 * ++ticks; });
                ASSERT_TRUE(recorder->attach(runner));
            };
            testing::WalkResult walk =
                is_expedition ? testing::random_walk(start, data, seed * 104729, seed, 20000, attach)
                              : testing::random_walk(testing::first_story(), data, seed * 7919, seed, 20000, attach);
            ASSERT_EQ(walk.failure, "");
            // An ASSERT inside the callback leaves only the callback, and the walk might not have
            // called it, so the pointer is checked before use.
            ASSERT_TRUE(recorder);
            const Json finished = recorder->finish();
            EXPECT_TRUE(RunRecording::is_valid_header(finished["header"])) << finished["header"].dump();
            EXPECT_EQ(sorted(RunRecording::read_jsonl(path)), sorted(finished));
            EXPECT_TRUE(schema.validate(finished).empty()) << schema.validate(finished).front().message;
            const std::string kind = finished["outcome"]["kind"];
            EXPECT_TRUE(kind == "ending" || kind == "expedition_finished" || kind == "death" || kind == "insanity")
                << kind;
            const Json actions = RunRecording::actions(finished);
            // Fatal, because the loop below indexes the walk's actions by the recording's size.
            ASSERT_EQ(actions.size(), walk.actions.size());
            for (std::size_t i = 0; i < actions.size(); ++i) {
                ASSERT_EQ(actions[i]["action"], walk.actions[i]) << i;
                ASSERT_EQ(actions[i]["n"], static_cast<int>(i) + 1);
            }
            // A story opens its first location at once; an Expedition opens one at each investigation or whisper
            // station it reaches, and none while it only meets fights.
            bool opens_a_scene = !is_expedition;
            if (is_expedition) {
                EXPECT_EQ(finished["events"][0]["type"], "act");
                EXPECT_FALSE(RunRecording::events_of(finished, "node").empty());
                for (const Json& node : RunRecording::events_of(finished, "node")) {
                    opens_a_scene = opens_a_scene || node["kind"] == "investigation" || node["kind"] == "whisper";
                }
            }
            // Compares two booleans, so it fails both when an expected location event is missing
            // and when one appears in an Expedition that met no such station.
            EXPECT_EQ(!RunRecording::events_of(finished, "location").empty(), opens_a_scene)
                << RunRecording::events_of(finished, "node").dump();

            // Replays what was read back from the file, not the document in memory, so writing and
            // reading are part of the round trip.
            RunReplayResult replayed = RunReplay::replay(RunRecording::read_jsonl(path), data);
            ASSERT_TRUE(replayed.succeeded()) << replayed.message;
            EXPECT_EQ(replayed.applied, static_cast<int>(walk.actions.size()));
            EXPECT_EQ(save_of(*replayed.runner), RunRecorder::canonical_save(walk.state));
        }
    }
}

}  // namespace
}  // namespace quennor
