// The recording store and its queue: settling the files of an earlier process against the run saves, new
// and continued runs, the keeping queue of each build type, withdrawing consent, and the queue's own rules.

#include "core/playtest/recording_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/run_recording.h"
#include "core/profile/player_profile.h"
#include "core/save/save_manager.h"
#include "platform/files.h"
#include "tests/support/recorded_runs.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using testing::RecordedRun;
using BuildType = GameVersion::BuildType;

// Objects keep their key order, so documents compare by their sorted text.
std::string sorted(const Json& value) {
    return json::print_sorted(value);
}

// One set of settings serves both recording build types: the fixture's PLAYTEST store and the
// DEVELOPMENT store that WhoRecordsAndWhereTheRecordingsGo builds. The header test looks for the
// same install id again.
Settings agreed() {
    Settings settings;
    settings.recording_consent = RecordingConsent::AGREED;
    settings.install_id = testing::INSTALL_ID;
    settings.local_recording = true;
    return settings;
}

// The members are public because the lambdas of the settling table reach them through a
// RecordingStoreTest&. A test body belongs to a derived class, and C++ does not let that class use
// protected members through a reference to its base.
class RecordingStoreTest : public ::testing::Test {
public:
    // Settling a file without a usable save replays its actions, so the store gets the same
    // packaged content that the tests' runs are made from.
    RecordingStoreTest() { store.data = testing::packaged_content(); }

    // A story run played `actions` actions with the store's recorder, the file left as a crash leaves it.
    RecordedRun left_story(std::int64_t seed, int actions) {
        // Here run.recorder stays empty: the recorder lives in the fixture and hears the actions
        // through its attachment to the runner, so play() needs only the runner. After it,
        // run.saves[k] holds the save as it stood after k actions, with saves[0] being the state
        // before the first.
        RecordedRun run;
        run.runner = testing::new_story_run(seed);
        auto header = RecordingStore::header_for(*run.runner, store.settings(), "linux", nullptr);
        recorder = store.start(header);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in functions returning void.
        EXPECT_TRUE(recorder && recorder->attach(*run.runner));
        EXPECT_TRUE(testing::play(run, actions, seed));
        // The id has to be read before the reset two lines down gives up the recorder. Tests
        // compare it with the id in the queued document to see that the queued file is this run's.
        left_id = recorder->run_id();
        // close() writes no outcome line, unlike finish(), and that is what makes the file look
        // like one left by a process that died. With finish() the store would find a complete
        // recording and have nothing to work out.
        recorder->close();
        recorder.reset();
        return run;
    }
    [[nodiscard]] std::vector<std::string> queued(const std::string& folder = "outbox") const {
        return files::list_files(dir.file("recordings/" + folder));
    }
    // Lists and reads the folder anew at each call, so it shows the file as it is now, also after
    // a replacement. at() throws when the folder holds fewer files, which fails the test instead
    // of reading past the end. The callers check that a single file is queued or expect just one,
    // so they do not depend on the order of the listing.
    [[nodiscard]] Json queued_document(std::size_t index = 0, const std::string& folder = "outbox") const {
        return Json::parse(*files::read_text(dir.file("recordings/" + folder + "/" + queued(folder).at(index))));
    }
    [[nodiscard]] bool current_exists() const { return files::exists(store.current_path()); }
    void settle() { store.at_start(save_path, expedition_save_path); }
    // A failed assertion in here ends this helper alone; the calling test runs on and fails with
    // it.
    void save(const Json& document, const std::string& path) const {
        ASSERT_TRUE(files::write_atomic(path, json::print_sorted(document)));
    }
    // Rewrites the current file with another build's tag in its header.
    void as_other_build() const {
        // Reads the recording and writes it back line by line, header first, as read_jsonl
        // expects. An outcome is not written back, so this suits files from left_story, which have
        // none. The tag needs only to differ from that of the running build.
        Json recording = RunRecording::read_jsonl(store.current_path());
        recording["header"]["tag"] = "0.1.0+1";
        std::string text = RunRecording::line_of(recording["header"]);
        for (const Json& event : recording["events"]) {
            text += RunRecording::line_of(event);
        }
        ASSERT_TRUE(files::write_atomic(store.current_path(), text));
    }

    // Has to stay above the store and the two save paths: members are initialised in the order of
    // their declaration, and those initialisers call dir.file(). In the reverse order of
    // destruction the folder also goes after the store and the recorder that use it.
    testing::TempDir dir;
    RecordingStore store{dir.file("recordings"), agreed(), BuildType::PLAYTEST};
    std::shared_ptr<RunRecorder> recorder;
    std::string left_id;
    // Nothing is written at either save path until a test calls save(), so a plain settle() meets
    // a folder without saves.
    std::string save_path = dir.file("save/run.json");
    std::string expedition_save_path = dir.file("save/expedition.json");
};

TEST_F(RecordingStoreTest, SettlingLeftoversAgainstTheSaves) {
    struct Case {
        const char* name;
        // Leaves the current file and the saves as the case needs; the run played 8 actions.
        std::function<void(RecordingStoreTest&, const RecordedRun&)> arrange;
        int queued;        // files in the outbox afterwards
        bool file_kept;    // current.jsonl still there
        const char* kind;  // the queued outcome's kind; "" for none
    };
    // The number is the count of actions the save includes: with 8 actions recorded, save_at(6)
    // puts the file two actions ahead of the save and save_at(4) four. The inner lambda copies k,
    // since it runs long after save_at has returned.
    auto save_at = [](int k) {
        return [k](RecordingStoreTest& t, const RecordedRun& run) {
            t.save(run.saves[static_cast<std::size_t>(k)], t.save_path);
        };
    };
    // Two results run through the table. If the save can go on with the recording, a snapshot is
    // queued and the current file stays for the run to continue. If it cannot, the recording is
    // finished, queued and the current file removed. Being ahead of the save by two actions still
    // counts as the first, by four no longer; RunRecorder::resume draws the line after three.
    const Case cases[] = {
        {"no save: finished by replay, at the replayed place", [](auto&, const auto&) {}, 1, false, "unfinished"},
        {"the save it leads to: an unfinished snapshot, file kept", save_at(8), 1, true, "unfinished"},
        {"two actions ahead of the save: cut, snapshot, kept", save_at(6), 1, true, "unfinished"},
        {"four actions ahead: finished from the file", save_at(4), 1, false, "unfinished"},
        {"a save of the other kind at the story path",
         [](RecordingStoreTest& t, const RecordedRun&) { t.save(testing::expedition_document(3), t.save_path); }, 1,
         false, "unfinished"},
        {"a save from a newer version: untouched",
         [](RecordingStoreTest& t, const RecordedRun& run) {
             // The complete save of the last action with just its version raised, so nothing but
             // the version can cause the different result: no file is queued and the recording
             // stays where it is. Compare the next case, where a save that cannot be loaded counts
             // as no save and the recording is finished.
             Json newer = run.saves[8];
             newer["version"] = SaveManager::VERSION + 1;
             t.save(newer, t.save_path);
         },
         0, true, ""},
        {"a save that fails to load",
         [](RecordingStoreTest& t, const RecordedRun&) {
             ASSERT_TRUE(files::write_atomic(t.save_path, "{\"version\": 15}"));
         },
         1, false, "unfinished"},
        {"another build with the matching save: snapshot, kept",
         [](RecordingStoreTest& t, const RecordedRun& run) {
             t.as_other_build();
             t.save(run.saves[5], t.save_path);
         },
         1, true, "unfinished"},
        {"another build, a save of another run",
         [](RecordingStoreTest& t, const RecordedRun&) {
             // Seed 77 against the recording's 13. Neither the build nor the run matches, so the
             // file cannot be continued and is finished; it still reaches the outbox as
             // unfinished.
             t.as_other_build();
             t.save(SaveManager::to_save(*testing::new_story_run(77)), t.save_path);
         },
         1, false, "unfinished"},
        {"a recording with an outcome",
         [](RecordingStoreTest& t, const RecordedRun&) {
             // The made-up kind x shows that an outcome already in the file is passed on as it is.
             // If the store worked out its own, the kind would come back as unfinished. The save
             // of another run makes no difference to this.
             ASSERT_EQ(files::append_text(t.store.current_path(),
                                          RunRecording::line_of({{"type", "outcome"}, {"outcome", {{"kind", "x"}}}})),
                       WriteError::OK);
             t.save(SaveManager::to_save(*testing::new_story_run(77)), t.save_path);
         },
         1, false, "x"},
        {"no recording in the file",
         [](RecordingStoreTest& t, const RecordedRun&) {
             // Without a readable header there is no run to queue, so the file is removed and the
             // outbox stays empty.
             ASSERT_TRUE(files::write_atomic(t.store.current_path(), "not json\nat all\n"));
         },
         0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty outbox, since the counts below are totals for the folder, and
        // no save from the case before. The store object is the same throughout; just its files
        // go.
        std::filesystem::remove_all(dir.path());
        // The recording has to exist before arrange runs, because several cases rewrite or append
        // to the current file and others save a state taken from this very run.
        RecordedRun run = left_story(13, 8);
        c.arrange(*this, run);
        settle();
        EXPECT_EQ(queued().size(), static_cast<std::size_t>(c.queued));
        EXPECT_EQ(current_exists(), c.file_kept);
        if (c.queued > 0) {
            const Json document = queued_document();
            EXPECT_EQ(document["outcome"]["kind"], c.kind);
            EXPECT_EQ(RecordingQueue::run_id(document), left_id);
        }
    }
    // Nothing to settle at all.
    std::filesystem::remove_all(dir.path());
    // The whole folder is gone here, so at_start also has to cope with a missing recordings
    // folder.
    settle();
    EXPECT_TRUE(queued().empty());
}

// There is no save, so the store has just the file to go by and must replay its eight actions to
// learn the place, health and so on. The expected outcome is taken from the runner that really
// played them, still in memory, and so checks the replay independently.
TEST_F(RecordingStoreTest, AnUnfinishedSnapshotSettledFromTheFileStandsWhereTheRunStood) {
    RecordedRun run = left_story(13, 8);
    settle();
    const Json snapshot = queued_document();
    EXPECT_EQ(sorted(snapshot["outcome"]), sorted(RunRecording::unfinished(*run.runner)));
}

TEST_F(RecordingStoreTest, QuittingAndComingBackReplacesTheSnapshotAndFinishingReplacesItAgain) {
    RecordedRun run = left_story(13, 5);
    save(run.saves.back(), save_path);
    settle();
    ASSERT_EQ(queued().size(), 1u);
    ASSERT_TRUE(current_exists());

    // The game starts again and the run continues.
    auto continued = testing::loaded(run.saves.back());
    // Picks up the current file that settling left in place and attaches to the loaded run. The
    // numbering goes on from 5, so the three actions below bring the recording to 8.
    recorder = store.current_recorder(continued.get());
    ASSERT_TRUE(recorder);
    // Moving the pointer leaves the runner at its address, so the recorder attached to it just
    // above goes on hearing its actions. The second member is null because that recorder is held
    // by the fixture.
    RecordedRun go_on{std::move(continued), nullptr, {}};
    ASSERT_TRUE(testing::play(go_on, 3, 44));
    recorder->close();
    save(go_on.saves.back(), save_path);
    settle();
    // Still one file after a second settling: the queue keeps one per run, and the snapshot with 8
    // actions has taken the place of the one with 5.
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(RunRecording::actions(queued_document()).size(), 8u);

    auto last = testing::loaded(go_on.saves.back());
    recorder = store.current_recorder(last.get());
    ASSERT_TRUE(recorder);
    // queue_finished returns the path of the queued file, empty if none was queued, and removes
    // the current file, as the run needs no continuing any more. The run itself is not over, so
    // finish() gives it the kind unfinished, the same as in the snapshots before it.
    EXPECT_FALSE(store.queue_finished(recorder->finish()).empty());
    EXPECT_FALSE(current_exists());
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(RunRecording::actions(queued_document()).size(), 8u);
    EXPECT_EQ(queued_document()["outcome"]["kind"], "unfinished");
}

TEST_F(RecordingStoreTest, ANewStoryFinishesTheOneInProgressFirst) {
    RecordedRun first;
    first.runner = testing::new_story_run(3);
    recorder = store.start(RecordingStore::header_for(*first.runner, store.settings(), "linux", nullptr));
    ASSERT_TRUE(recorder->attach(*first.runner));
    ASSERT_TRUE(testing::play(first, 4, 3));
    const std::string first_id = recorder->run_id();

    auto second = testing::new_story_run(4);
    // start() has to deal with the recording in progress before it writes the new header to the
    // same path. It finishes the live recorder, whose state gives the outcome, queues the document
    // and then begins the second file. The checks below follow those steps in order.
    auto next = store.start(RecordingStore::header_for(*second, store.settings(), "linux", nullptr));
    ASSERT_TRUE(next);
    EXPECT_FALSE(recorder->is_recording());
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(RecordingQueue::run_id(queued_document()), first_id);
    EXPECT_EQ(sorted(queued_document()["outcome"]), sorted(RunRecording::unfinished(*first.runner)));
    EXPECT_EQ(RecordingQueue::run_id(RunRecording::read_jsonl(store.current_path())), next->run_id());

    // With no recorder live, the old file is finished by a replay of it.
    auto third = testing::new_story_run(5);
    // Closing leaves the second run's file without an outcome, like a crash. That file holds a
    // header and no actions, so its replay ends at the start of the run, and the outbox then has
    // the first and the second run.
    next->close();
    ASSERT_TRUE(store.start(RecordingStore::header_for(*third, store.settings(), "linux", nullptr)));
    EXPECT_EQ(queued().size(), 2u);
}

TEST_F(RecordingStoreTest, WhoRecordsAndWhereTheRecordingsGo) {
    for (BuildType type : {BuildType::RELEASE, BuildType::DEVELOPMENT, BuildType::PLAYTEST}) {
        SCOPED_TRACE(GameVersion::build_type_name(type));
        std::filesystem::remove_all(dir.path());
        // Written by the fixture's own store, a PLAYTEST one, before a store of the build type
        // under test opens the same folder. So even the release build, which never records, meets
        // a recording here.
        RecordedRun run = left_story(13, 4);  // a file left by a build that recorded
        RecordingStore built(dir.file("recordings"), agreed(), type);
        built.data = testing::packaged_content();
        built.at_start(save_path, expedition_save_path);
        auto runner = testing::new_story_run(6);
        auto started = built.start(RecordingStore::header_for(*runner, built.settings(), "linux", nullptr));
        if (type == BuildType::RELEASE) {
            EXPECT_FALSE(built.may_record());
            EXPECT_EQ(started, nullptr);
            EXPECT_EQ(built.current_recorder(run.runner.get()), nullptr);
            // A release build neither queues nor deletes what it finds: after at_start, start and
            // current_recorder the foreign file is still there and both queues are empty.
            EXPECT_TRUE(current_exists());
            EXPECT_TRUE(queued().empty());
            EXPECT_TRUE(queued("local").empty());
            continue;
        }
        ASSERT_TRUE(started);
        // The one queued file is the recording left behind, finished by at_start because no save
        // exists; the run just started is still in the current file. A development build queues to
        // the local folder, a playtest build to the outbox, and neither to both.
        const bool local = type == BuildType::DEVELOPMENT;
        EXPECT_EQ(queued("local").size(), local ? 1u : 0u);
        EXPECT_EQ(queued().size(), local ? 0u : 1u);
    }
    // Without settings nothing records.
    EXPECT_FALSE(RecordingStore(dir.file("recordings")).may_record());
}

TEST_F(RecordingStoreTest, ForgettingEverythingSparesTheLocalFolder) {
    RecordedRun run = left_story(13, 3);
    settle();
    // From here the folder is filled with one of everything: this queued recording, a file in the
    // local folder, a temporary file, an expedition's current file and below a live recorder for a
    // new story. forget_all has to deal with all of them in one call.
    ASSERT_EQ(queued().size(), 1u);
    (void)dir.write("recordings/local/keep.json", "{}");
    (void)dir.write("recordings/current.jsonl.tmp", "x");
    (void)dir.write("recordings/current_expedition.jsonl", "x");
    auto runner = testing::new_story_run(8);
    recorder = store.start(RecordingStore::header_for(*runner, store.settings(), "linux", nullptr));
    ASSERT_TRUE(recorder->attach(*runner));
    store.forget_all();
    // The live recorder is stopped as well. If it went on, its next line would bring back a file
    // that was just deleted.
    EXPECT_FALSE(recorder->is_recording());
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(current_exists());
    EXPECT_FALSE(files::exists(dir.file("recordings/current.jsonl.tmp")));
    EXPECT_FALSE(files::exists(dir.file("recordings/current_expedition.jsonl")));
    EXPECT_EQ(queued("local"), std::vector<std::string>{"keep.json"});
}

TEST_F(RecordingStoreTest, HeldAnswers) {
    RecordingStore held(dir.file("recordings"), std::nullopt, BuildType::PLAYTEST);
    EXPECT_FALSE(held.may_record());
    held.hold(agreed());
    // The held answer wins over what use_settings brings in, so recording goes on even though the
    // saved settings carry no consent.
    EXPECT_TRUE(held.is_holding());
    EXPECT_TRUE(held.may_record());
    Settings on_disk;  // the unanswered settings the failed save left
    held.use_settings(on_disk);
    EXPECT_TRUE(held.may_record());
    // with_held lays the held answer over the given settings, here seen by the install id that
    // on_disk lacks.
    EXPECT_EQ(held.with_held(on_disk).install_id, testing::INSTALL_ID);
    // After the release the same unanswered settings take effect and recording stops, which shows
    // that just the hold had kept it going.
    held.release();
    held.use_settings(on_disk);
    EXPECT_FALSE(held.may_record());
}

TEST_F(RecordingStoreTest, TheQueueKeepsOneFilePerRunAndChecksWhatItReads) {
    // Takes the local queue directly, although a PLAYTEST store queues its own recordings to the
    // outbox; the rules for names and replacement can be checked there without at_start.
    RecordingQueue& queue = *store.local_queue();
    RecordedRun run = left_story(13, 2);
    Json recording = RunRecording::read_jsonl(store.current_path());
    const std::string first = queue.enqueue(recording);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(files::file_name(first).ends_with("Z-" + RecordingQueue::run_id(recording) + ".json"));
    // In 2026-01-31T09-05-00Z the date and the T take indexes 0 to 10 and the hour 11 and 12, so
    // index 13 is the first place where the usual time format has a colon. Windows does not allow
    // one in a file name.
    EXPECT_EQ(files::file_name(first)[13], '-');  // "2026-01-31T09-05-00Z": no ':' in the name
    // An older file of the same run, as a queuing a second earlier would have left it.
    const std::string older =
        dir.write("recordings/local/2000-01-01T00-00-00Z-" + RecordingQueue::run_id(recording) + ".json", "{}");
    recording["outcome"] = {{"kind", "unfinished"}};
    // Enqueuing finds earlier files by the run id at the end of the name, whatever their time.
    // Both the first file and the one dated 2000 give way, and a single file remains. Should both
    // calls fall in the same second, the names are equal and the list is the same.
    const std::string second = queue.enqueue(recording);
    EXPECT_EQ(queued("local"), std::vector<std::string>{files::file_name(second)});
    EXPECT_FALSE(files::exists(older));
    EXPECT_EQ(sorted(queue.read(second)), sorted(recording));
    EXPECT_EQ(queue.body(recording), json::print_sorted_compact(recording));

    Json bad = recording;
    // The run id becomes part of the file name, so an id of another form is refused with an empty
    // path instead of naming a place outside the folder.
    bad["header"]["run_id"] = "../../escape";
    EXPECT_EQ(queue.enqueue(bad), "");
    EXPECT_EQ(RecordingQueue::run_id(Json::array()), "");
    // The name has the right form, the install id taking the place of a run id, but the document
    // has an empty header. read() answers with an empty object and removes the file, so it is not
    // met again at the next pass.
    const std::string partial = dir.write(
        "recordings/local/2001-01-01T00-00-00Z-" + std::string(testing::INSTALL_ID) + ".json", "{\"header\": {}}");
    EXPECT_EQ(queue.read(partial), Json::object());
    EXPECT_FALSE(files::exists(partial));
}

TEST_F(RecordingStoreTest, HeaderForAndTheRecordingAddress) {
    auto runner = testing::new_story_run(2);
    PlayerProfile profile;
    const Json header = RecordingStore::header_for(*runner, agreed(), "web", nullptr);
    EXPECT_EQ(header["platform"], "web");
    EXPECT_EQ(header["install_id"], testing::INSTALL_ID);
    // The install id comes from the settings alone: without them it is empty, even when a profile
    // is given.
    EXPECT_EQ(RecordingStore::header_for(*runner, std::nullopt, "web", &profile)["install_id"], "");
    // Story is the answer whenever nothing says otherwise, for a null runner as for a recording
    // without a mode. Headers before format 4 have no mode key, and those recordings are all of
    // stories.
    EXPECT_EQ(RecordingStore::mode_of_runner(nullptr), "story");
    EXPECT_EQ(RecordingStore::mode_of_runner(testing::new_expedition_run(2).get()), "expedition");
    EXPECT_EQ(RecordingStore::mode_of_recording(Json::object()), "story");
    // Each mode has a current file of its own, so an expedition in progress and a story in
    // progress do not overwrite each other.
    EXPECT_EQ(store.current_path("expedition"), dir.file("recordings/current_expedition.jsonl"));
    EXPECT_EQ(RecordingStore::recording_url(nullptr, nullptr), "");
}

}  // namespace
}  // namespace quennor
