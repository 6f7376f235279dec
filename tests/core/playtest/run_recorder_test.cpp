// The run recorder on runs of the packaged content: what it writes and in which order, the limits of each
// format, closing against finishing, and resuming onto a continued run.

#include "core/playtest/run_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/data/story_data.h"
#include "core/playtest/run_actions.h"
#include "core/playtest/run_recording.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "platform/log.h"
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

// Reduces the events to their kinds in file order, so that a test can compare a whole sequence at
// once and also notices an event too many.
std::vector<std::string> types_of(const Json& events) {
    std::vector<std::string> types;
    for (const Json& event : events) {
        types.push_back(json::string_or(event, "type"));
    }
    return types;
}

// The file read back as its lines' objects, the header first.
std::vector<Json> lines_of(const std::string& path) {
    // Takes the file apart without read_jsonl, which folds outcome lines into one and skips empty
    // lines; a test that counts lines has to see them as written. It relies on the newline that
    // line_of puts after each line, the last one included.
    std::vector<Json> lines;
    std::string text = *files::read_text(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        lines.push_back(Json::parse(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// Both helpers record to the same path, so a second run started in a test replaces the file of the
// first. Tests that use two runs have finished reading the first file by then, or look at the
// recorder's own document.
class RunRecorderTest : public ::testing::Test {
protected:
    RecordedRun story(std::int64_t seed, int format = 8) {
        RecordedRun run;
        run.runner = testing::new_story_run(seed);
        run.recorder = testing::recorder_for(*run.runner, path, format);
        return run;
    }
    RecordedRun expedition(std::int64_t seed, int format = 8) {
        RecordedRun run;
        run.runner = testing::new_expedition_run(seed);
        run.recorder = testing::recorder_for(*run.runner, path, format);
        return run;
    }

    testing::TempDir dir;
    std::string path = dir.file("recordings/current.jsonl");
};

TEST_F(RunRecorderTest, AStorysLocationEventComesInsideTheActionThatEndedTheScene) {
    RecordedRun run = story(31);
    double clock = 0.0;
    ASSERT_TRUE(testing::play(run, 1, 5));
    // The header alone until the first action's line.
    ASSERT_EQ(lines_of(path).size(), 2u);
    // Plays single actions until the first location event appears, at most 400. The clock moves
    // half a second before each, and 0.5 adds up exactly in binary, so the total can be compared
    // with the recorded time. The seed changes with i to vary the choices.
    for (int i = 0; i < 400 && RunRecording::events_of(run.recorder->recording(), "location").empty(); ++i) {
        run.recorder->tick(0.5);
        clock += 0.5;
        ASSERT_TRUE(testing::play(run, 1, 5 + i));
    }
    const Json events = run.recorder->recording()["events"];
    std::size_t at = 0;
    while (at < events.size() && events[at]["type"] != "location") {
        ++at;
    }
    // Fails both when no location event was found, since at then equals the size, and when none
    // follows it, so the access to at + 1 below stays in range.
    ASSERT_LT(at + 1, events.size());
    // Written before the line of the action that ended the scene, numbered by nothing.
    EXPECT_EQ(events[at + 1]["type"], "action");
    // The loop stopped right after the action that ended the scene, so this action is the latest
    // and its number equals the count.
    EXPECT_EQ(events[at + 1]["n"], run.recorder->action_count());
    EXPECT_FALSE(events[at].contains("n"));
    // The first location began at the run's start, so its time is the whole clock so far.
    EXPECT_DOUBLE_EQ(events[at]["seconds"].get<double>(), clock);
    EXPECT_EQ(events[at]["location"], testing::first_story().seasons.front().locations.front());
    // One line for each event and one for the header: the file keeps up with the document in
    // memory without waiting for finish().
    EXPECT_EQ(lines_of(path).size(), events.size() + 1);
}

TEST_F(RunRecorderTest, AnExpeditionBeginsWithItsActAndWritesNodeAndActEventsAfterTheirAction) {
    RecordedRun run = expedition(12);
    // The act event is there as soon as the recorder is attached, before any action, and carries
    // the state the run sets out with.
    ASSERT_EQ(types_of(run.recorder->recording()["events"]), std::vector<std::string>{"act"});
    EXPECT_EQ(run.recorder->recording()["events"][0]["act"], 0);
    EXPECT_EQ(run.recorder->recording()["events"][0]["gold"], run.runner->run().gold());
    // Play until the run has entered its second act.
    for (int i = 0; i < 3000 && run.runner->expedition()->act == 0 && !run.runner->run().is_over(); ++i) {
        ASSERT_TRUE(testing::play(run, 1, i));
    }
    const Json events = run.recorder->recording()["events"];
    int nodes = 0;
    // Checks each event against the one before it. A node event repeats the number and the index
    // of the map_choose action that led to it; an act event has no number and follows act_next.
    // This is the reverse of a story's location event, which comes before its action.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]["type"] == "node") {
            ++nodes;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(events[i - 1]["type"], "action");
            EXPECT_EQ(events[i - 1]["action"]["kind"], "map_choose");
            EXPECT_EQ(events[i]["n"], events[i - 1]["n"]);
            EXPECT_EQ(events[i]["index"], events[i - 1]["action"]["index"]);
        }
        // The act event at index 0 opens the recording and has no action before it, so it is left
        // out here.
        if (events[i]["type"] == "act" && i > 0) {
            EXPECT_EQ(events[i - 1]["action"]["kind"], "act_next");
            EXPECT_EQ(events[i]["act"], 1);
            EXPECT_FALSE(events[i].contains("n"));
            // The loop above ends with the action that enters the second act, so the last save is
            // the state at that moment and has to agree with the event.
            EXPECT_EQ(events[i]["health"], run.saves.back()["run"]["health"]);
        }
    }
    EXPECT_GT(nodes, 0);
}

TEST_F(RunRecorderTest, OlderFormatsWriteOnlyWhatTheyAdmit) {
    // Format 2 knows unlocks but not tips. The tip below is dropped without stopping the recorder,
    // and the two other events stay in order.
    RecordedRun two = story(8, 2);
    ASSERT_TRUE(two.recorder->is_recording());
    ASSERT_TRUE(testing::play(two, 1, 1));
    two.recorder->unlock(*two.runner, "ach_first");
    two.recorder->tip(*two.runner, "tip_first");
    EXPECT_EQ(types_of(two.recorder->recording()["events"]), (std::vector<std::string>{"action", "unlock"}));

    // Format 6 has node events but nothing about acts: no act field in the node and no act event,
    // not even the one that opens an expedition in format 8.
    RecordedRun six = expedition(8, 6);
    ASSERT_TRUE(six.recorder->is_recording());
    for (int i = 0; i < 200 && RunRecording::events_of(six.recorder->recording(), "node").empty(); ++i) {
        ASSERT_TRUE(testing::play(six, 1, i));
    }
    const Json nodes = RunRecording::events_of(six.recorder->recording(), "node");
    ASSERT_FALSE(nodes.empty());
    EXPECT_FALSE(nodes[0].contains("act"));
    EXPECT_TRUE(RunRecording::events_of(six.recorder->recording(), "act").empty());
}

// A hub listener that raises an unlock and `tips` tips while the hub announces the runner's first action.
struct Raiser : ConnectionOwner {
    int tips = 1;
    void listen(RunRecorder& recorder, StoryRunner& runner) {
        RunActions::hub().applied.connect(
            *this, [this, &recorder, &runner](StoryRunner* from, const Json&, const auto&) {
                // The hub announces the actions of all runners, hence the check of the sender. The
                // count is 0 if this listener runs before the recorder has taken in the first
                // action and 1 if it runs after, so both orders pass the limit of 2. The tests
                // using it play a single action, so it fires once.
                if (from == &runner && recorder.action_count() < 2) {
                    recorder.unlock(runner, "ach_inside");
                    for (int i = 0; i < tips; ++i) {
                        // The first tip is tip_inside and the later ones get their index, so two
                        // tips are tip_inside and tip_inside_1. They need different names for a
                        // test to tell which one was kept.
                        recorder.tip(runner, i == 0 ? "tip_inside" : "tip_inside_" + std::to_string(i));
                    }
                }
            });
    }
};

TEST_F(RunRecorderTest, AnUnlockInsideAnActionFollowsItsLineWhicheverListenerRunsFirst) {
    for (bool raiser_first : {true, false}) {
        SCOPED_TRACE(raiser_first);
        auto runner = testing::new_story_run(3);
        Raiser raiser;
        std::unique_ptr<RunRecorder> recorder;
        if (raiser_first) {
            // Connected before the recorder, so it runs before the recorder has heard the action.
            recorder = std::make_unique<RunRecorder>(path, RunRecording::new_header(*runner, testing::INSTALL_ID));
            raiser.listen(*recorder, *runner);
            ASSERT_TRUE(recorder->attach(*runner));
        } else {
            // recorder_for attaches at once, so here the recorder hears the action first and has
            // already written its line when the unlock arrives.
            recorder = testing::recorder_for(*runner, path);
            raiser.listen(*recorder, *runner);
        }
        // The raiser holds references to the runner and the recorder. Moving the owning pointers
        // does not move the objects, so those references stay good.
        RecordedRun run{std::move(runner), std::move(recorder), {}};
        ASSERT_TRUE(testing::play(run, 1, 2));
        const Json events = run.recorder->recording()["events"];
        // The same list for both orders. If the raiser runs first, the recorder has counted 0
        // actions when the unlock and the tip arrive; it holds them back and writes them after the
        // action's line, numbered 1. Written at once they would come before the action and carry
        // the number 0.
        ASSERT_EQ(types_of(events), (std::vector<std::string>{"action", "unlock", "tip"}));
        EXPECT_EQ(events[1]["n"], 1);
        EXPECT_EQ(events[2]["n"], 1);
        // Between actions a tip is written at once, numbered with the actions so far.
        run.recorder->tip(*run.runner, "tip_between");
        EXPECT_EQ(run.recorder->recording()["events"].back()["n"], 1);
        EXPECT_EQ(run.recorder->recording()["events"].back()["id"], "tip_between");
    }
}

TEST_F(RunRecorderTest, TipsStopAt64PendingOnesIncluded) {
    auto runner = testing::new_story_run(4);
    auto recorder = std::make_unique<RunRecorder>(path, RunRecording::new_header(*runner, testing::INSTALL_ID));
    // Connected before the recorder: its two tips wait as pending while the recorder has not heard the action.
    Raiser raiser;
    raiser.tips = 2;
    raiser.listen(*recorder, *runner);
    ASSERT_TRUE(recorder->attach(*runner));
    // With no action under way these 63 are written directly, which leaves room for one more.
    for (int i = 0; i < 63; ++i) {
        recorder->tip(*runner, "tip_" + std::to_string(i));
    }
    RecordedRun run{std::move(runner), std::move(recorder), {}};
    // During this action two tips arrive before the recorder has heard of it. tip_inside waits as
    // number 64. tip_inside_1 is refused because the waiting one counts towards the limit; if just
    // written tips counted, both would get in and the document would have 65.
    ASSERT_TRUE(testing::play(run, 1, 1));
    // The list is full now, so this one is dropped too and tip_inside stays the last.
    run.recorder->tip(*run.runner, "tip_after");
    const Json tips = RunRecording::tips(run.recorder->recording());
    EXPECT_EQ(tips.size(), 64u);
    EXPECT_EQ(tips.back()["id"], "tip_inside");
    EXPECT_EQ(tips.back()["n"], 1);
}

TEST_F(RunRecorderTest, CloseLeavesNoOutcomeLineAndFinishWritesExactlyOne) {
    RecordedRun closed = story(6);
    ASSERT_TRUE(testing::play(closed, 2, 6));
    closed.recorder->close();
    EXPECT_FALSE(closed.recorder->is_recording());
    EXPECT_TRUE(RunRecording::read_jsonl(path)["outcome"].is_null());
    // After close() a call to finish() still returns the document but gives it no outcome, and the
    // recorder cannot be attached again. Closing is for a run that may be continued later, by a
    // new recorder that resumes the file.
    EXPECT_TRUE(closed.recorder->finish()["outcome"].is_null());
    EXPECT_FALSE(closed.recorder->attach(*closed.runner));
    const std::size_t lines = lines_of(path).size();
    // The run itself can be played on; the closed recorder no longer listens, so the file keeps
    // its length.
    ASSERT_TRUE(testing::play(closed, 1, 7));
    EXPECT_EQ(lines_of(path).size(), lines);

    RecordedRun finished = story(6);
    ASSERT_TRUE(testing::play(finished, 2, 6));
    const Json document = finished.recorder->finish();
    EXPECT_EQ(document["outcome"]["kind"], "unfinished");
    EXPECT_EQ(document["outcome"]["location"], finished.runner->scene()->location_id());
    // A second finish() returns the same document and adds nothing to the file, so callers may
    // call it again without harm to the recording.
    EXPECT_EQ(finished.recorder->finish(), document);
    EXPECT_EQ(sorted(RunRecording::read_jsonl(path)), sorted(document));
    int outcome_lines = 0;
    // Counted on the raw lines, because read_jsonl keeps just the last outcome and would hide a
    // second line.
    for (const Json& line : lines_of(path)) {
        outcome_lines += line.value("type", "") == "outcome" ? 1 : 0;
    }
    EXPECT_EQ(outcome_lines, 1);
    // The scene in progress was summarised, timed so far.
    EXPECT_EQ(document["events"].back()["type"], "location");
}

TEST_F(RunRecorderTest, DeathInsideAFightWritesTheLocationThenTheFatalActionThenTheOutcome) {
    RecordedRun run = story(21);
    // Plays until a fight begins, which the run's random choices reach at some point; the
    // assertion after the loop catches a run that finds none in 400 actions.
    for (int i = 0; i < 400 && run.runner->combat() == nullptr; ++i) {
        ASSERT_TRUE(testing::play(run, 1, 40 + i));
    }
    ASSERT_NE(run.runner->combat(), nullptr);
    // Leaves exactly 1 health, so the next damage that gets through is fatal. The change is made
    // on the run directly and not as an action, so the recording has no line for it.
    run.runner->run().lose_health(run.runner->run().health() - 1);
    for (int i = 0; i < 40 && !run.runner->run().is_over(); ++i) {
        // Ends turn after turn without playing a card, so the enemies get to strike. It goes
        // through RunActions::apply because that is what tells the hub, and through it the
        // recorder, about the action.
        ASSERT_TRUE(RunActions::apply(run.runner.get(), RunActions::fight_end_turn()).ok);
    }
    ASSERT_TRUE(run.runner->run().is_over());
    const Json document = run.recorder->finish();
    const Json events = document["events"];
    ASSERT_GE(events.size(), 2u);
    // The location is summarised while the fatal action is still being carried out, so its event
    // comes before the line of that action, as with any scene that ends. The outcome is separate
    // from the events, so the action is the last of them.
    EXPECT_EQ(events[events.size() - 2]["type"], "location");
    EXPECT_EQ(events.back()["type"], "action");
    EXPECT_EQ(events.back()["action"]["kind"], "fight_end_turn");
    EXPECT_EQ(document["outcome"]["kind"], "death");
    EXPECT_EQ(document["outcome"]["in_fight"], true);
    EXPECT_EQ(document["outcome"]["location"], events[events.size() - 2]["location"]);
}

TEST_F(RunRecorderTest, ResumingCutsARecordingUpToThreeActionsAheadOfTheSave) {
    RecordedRun run = story(17);
    ASSERT_TRUE(testing::play(run, 12, 3));
    run.recorder->dead_end(*run.runner);  // numbered 12: cut with its action
    run.recorder->close();
    const Json whole = RunRecording::read_jsonl(path);
    // Resuming cuts the file itself, so each case starts by putting this text back. The parsed
    // copy serves to work out what is expected to remain.
    const std::string text = *files::read_text(path);
    struct Case {
        int save;
        bool resumes;
    };
    // The recording has 12 actions, so these saves lie 0, 2, 3 and 4 actions behind it. Three is
    // the last distance that is cut; at four the recorder refuses to resume.
    for (const Case c : {Case{12, true}, Case{10, true}, Case{9, true}, Case{8, false}}) {
        SCOPED_TRACE(c.save);
        (void)files::write_atomic(path, text);
        auto runner = testing::loaded(run.saves[static_cast<std::size_t>(c.save)]);
        ASSERT_TRUE(runner);
        auto resumed = RunRecorder::resume(path, *runner);
        if (!c.resumes) {
            EXPECT_EQ(resumed, nullptr);
            // A refusal leaves the file as it was to the last byte, so the store can still finish
            // it from all 12 actions.
            EXPECT_EQ(*files::read_text(path), text);
            continue;
        }
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(resumed->action_count(), c.save);
        const Json actions = RunRecording::actions(RunRecording::read_jsonl(path));
        ASSERT_EQ(actions.size(), static_cast<std::size_t>(c.save));
        // events_through keeps what belongs to the actions up to the given number. For save 9 the
        // actions 10 to 12 go, and with them the dead end numbered 12, which stays just when
        // nothing is cut.
        EXPECT_EQ(RunRecording::read_jsonl(path)["events"], RunRecorder::events_through(whole["events"], c.save));
        EXPECT_EQ(RunRecording::events_of(RunRecording::read_jsonl(path), "dead_end").size(), c.save == 12 ? 1u : 0u);
        // The resumed recorder goes on numbering from the save.
        RecordedRun go_on{std::move(runner), std::move(resumed), {}};
        // For save 9 this action gets number 10, the number of the first one cut. The numbers have
        // to run on without a gap or a repetition.
        ASSERT_TRUE(testing::play(go_on, 1, 99));
        EXPECT_EQ(RunRecording::actions(go_on.recorder->recording()).back()["n"], c.save + 1);
    }
}

TEST_F(RunRecorderTest, ResumingARecordingOfAnotherBuildAppendsABuildEventUnchecked) {
    RecordedRun run = story(19);
    ASSERT_TRUE(testing::play(run, 6, 3));
    run.recorder->close();
    const std::string tag = json::string_or(run.recorder->header(), "tag");
    // Onto a save four actions behind: no replay check for another build.
    auto runner = testing::loaded(run.saves[2]);
    // The third argument is the tag of the build that resumes. The same distance of four actions
    // is refused in the test above, where the build is the same; here the file is taken as it is,
    // with all 6 actions.
    auto resumed = RunRecorder::resume(path, *runner, "9.9.9+99");
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->action_count(), 6);
    const Json build = RunRecording::read_jsonl(path)["events"].back();
    // The event stands at the point where the builds change: n 6 says that the actions up to the
    // sixth came from the old tag. The header keeps that tag, and last_tag reads the newest one
    // from this event.
    EXPECT_EQ(build["type"], "build");
    EXPECT_EQ(build["from"], tag);
    EXPECT_EQ(build["to"], "9.9.9+99");
    EXPECT_EQ(build["n"], 6);
    EXPECT_EQ(RunRecording::last_tag(RunRecording::read_jsonl(path)), "9.9.9+99");
}

TEST_F(RunRecorderTest, ResumeRefusesFinishedForeignAndBrokenRecordings) {
    RecordedRun run = story(23);
    ASSERT_TRUE(testing::play(run, 3, 3));
    run.recorder->close();
    const std::string text = *files::read_text(path);
    auto runner = testing::loaded(run.saves.back());
    auto other = testing::new_story_run(24);
    // Seed 24 against the recording's 23: a header that does not match the run is refused, as are
    // a missing file and one that already has an outcome.
    EXPECT_EQ(RunRecorder::resume(path, *other), nullptr);
    EXPECT_EQ(RunRecorder::resume(dir.file("missing.jsonl"), *runner), nullptr);
    (void)files::write_atomic(path, text + RunRecording::line_of({{"type", "outcome"}, {"outcome", {{"kind", "x"}}}}));
    EXPECT_EQ(RunRecorder::resume(path, *runner), nullptr);
    (void)files::write_atomic(path, text);
    // The same runner and the original text resume at last, which shows that the outcome line
    // alone caused the refusal just before.
    ASSERT_NE(RunRecorder::resume(path, *runner), nullptr);
}

TEST_F(RunRecorderTest, UpgradedHeaders) {
    auto story_runner = testing::new_story_run(2);
    auto expedition_runner = testing::new_expedition_run(2);
    struct Case {
        int format;
        const char* mode;
        int upgraded;
    };
    // A story goes to format 8 from 4 on, while format 3 stays as it is. An expedition of format 4
    // to 6 stops at 6, because such recordings have a single act, and formats from 7 on describe
    // several. Going further would change what the recording says about its run.
    for (const Case c :
         {Case{3, "story", 3}, Case{4, "story", 8}, Case{6, "story", 8}, Case{7, "story", 8}, Case{4, "expedition", 6},
          Case{5, "expedition", 6}, Case{6, "expedition", 6}, Case{7, "expedition", 8}, Case{8, "expedition", 8}}) {
        const StoryRunner& runner = std::string(c.mode) == "story" ? *story_runner : *expedition_runner;
        Json header = RunRecording::new_header(runner, testing::INSTALL_ID);
        header["format"] = c.format;
        // A header of format 4 has neither boss nor region. Both are taken out of the new header,
        // so the upgrade has to fill them in from the runner for the result to be valid.
        if (c.format == 4) {
            header.erase("boss");
            header.erase("region");
        }
        const Json upgraded = RunRecorder::upgraded_header(header, runner);
        EXPECT_EQ(upgraded["format"], c.upgraded) << c.format << " " << c.mode;
        if (c.format <= 5 && std::string(c.mode) == "expedition") {
            EXPECT_EQ(upgraded["region"], expedition_runner->expedition()->region);
            EXPECT_TRUE(RunRecording::is_valid_header(upgraded));
        }
    }
}

TEST_F(RunRecorderTest, ALineThatCannotBeWrittenWarnsAndRecordingGoesOn) {
    // A folder at the file's own path makes writing fail on any platform, without a need to change
    // permissions.
    std::filesystem::create_directories(dir.path() / "blocked.jsonl");
    log::Capture capture;
    auto runner = testing::new_story_run(2);
    const std::string blocked = dir.file("blocked.jsonl");
    RunRecorder recorder(blocked, RunRecording::new_header(*runner, testing::INSTALL_ID));
    ASSERT_TRUE(recorder.attach(*runner));
    recorder.tip(*runner, "tip_a");
    // One warning for replacing the file as a whole and one for adding the tip's line. Neither
    // stops the recorder: attach() succeeds and the tip is kept in the document in memory.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"RunRecorder: can't replace " + blocked,
                                                       "RunRecorder: can't write " + blocked}));
    EXPECT_EQ(RunRecording::tips(recorder.recording()).size(), 1u);
}

}  // namespace
}  // namespace quennor
