/*
 * Runs an UpdateStore through whole start-up sequences on a real temporary folder and checks the
 * state document, the pack files and the returned pack path after each step. A staged build is
 * pending, the boot step puts it on trial, and mark_good turns it good; a boot step that still
 * finds the trial unconfirmed counts a failure instead. The fixture's stage and boot helpers stand
 * for a finished download and a game start, so the order in which a test calls them is its
 * scenario. Later tests swap in failing file operations, a hand-set clock and another process's
 * heartbeat, and the last one forks two real processes over one folder.
 */
#include "core/update/update_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/update/update_check.h"
#include "core/update/update_verifier.h"
#include "platform/files.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_kit.h"

namespace quennor {
namespace {

class UpdateStoreTest : public ::testing::Test {
protected:
    // The second-copy mark lives outside the store, so a test that sets it and then stops at a
    // failed ASSERT would make the tests after it in the same process be refused as a second copy.
    void TearDown() override { metadata::remove(UpdateStore::SECOND_COPY_META); }

    std::string dir_path() const { return dir.file("updates"); }

    // Downloads (as a file beside the folder) and stages the build.
    bool stage(std::int64_t build, std::int64_t min_base = 1) {
        // The build number goes into the pack's content, so packs of different builds differ in
        // their bytes and digests.
        std::string pack = testing::UpdateKit::pack({{"data/build.txt", std::to_string(build)}});
        std::string bytes = testing::UpdateKit::bytes(kit.manifest(build, pack, min_base));
        std::string part = dir.write("download.part", pack);
        // The added line end imitates a signature read from a text file. False means the store
        // refused the build.
        return store.stage(part, bytes, kit.signer.sign_manifest(bytes) + "\n");
    }
    // Returns the path of the pack to load, or an empty string when the packaged game is to run as
    // it is.
    std::string boot(std::int64_t base_build = 1) {
        return store.boot_step(verifier, base_build, kit.engine, kit.platform, kit.channel);
    }
    // The state is read from disk at the call, so a test may overwrite the file, or let another
    // process change it, and see the result here.
    std::int64_t field(const char* name) const { return store.state()[name].get<std::int64_t>(); }
    std::string state_name() const { return store.state()["state"].get<std::string>(); }

    // Members are built in this order: the verifier takes its key from the kit and the store its
    // path from the temporary folder, so neither may move above what it needs.
    testing::UpdateKit kit;
    UpdateVerifier verifier = kit.verifier();
    testing::TempDir dir;
    UpdateStore store{dir.file("updates")};
};

TEST_F(UpdateStoreTest, AStagedBuildRunsOnTrialAtTheNextStartAndTurnsGoodWhenConfirmed) {
    // First start: the folder and the empty state are made, no pack named.
    EXPECT_EQ(boot(), "");
    EXPECT_TRUE(files::is_file(files::join(dir_path(), UpdateStore::STATE_FILE)));
    EXPECT_EQ(state_name(), UpdateStore::NONE);

    ASSERT_TRUE(stage(5));
    EXPECT_EQ(state_name(), UpdateStore::PENDING);
    EXPECT_EQ(field("pending_build"), 5);
    // Staging takes the download over: once it succeeds, the pack exists only under its build's
    // name in the folder.
    EXPECT_FALSE(files::exists(dir.file("download.part")));
    EXPECT_TRUE(files::is_file(store.pack_path(5)));
    EXPECT_NE(store.state()["manifest"]["5"]["signature"].get<std::string>().back(), '\n') << "trimmed";

    EXPECT_EQ(boot(), store.pack_path(5));
    EXPECT_TRUE(store.in_trial());
    // The store also keeps the bytes it checked in memory, and they must equal the file whose path
    // it returned.
    ASSERT_NE(store.verified_pack(), nullptr);
    EXPECT_EQ(*store.verified_pack(), *files::read_text(store.pack_path(5)));
    EXPECT_EQ(field("current_build"), 5);
    // Promotion moves the number from pending to current; 0 stands for no build.
    EXPECT_EQ(field("pending_build"), 0);

    EXPECT_FALSE(stage(6)) << "no staging on trial";
    EXPECT_TRUE(store.mark_good());
    EXPECT_EQ(state_name(), UpdateStore::GOOD);
    // Only a trial can be confirmed, so a second call has nothing to do and answers false.
    EXPECT_FALSE(store.mark_good());
    EXPECT_EQ(boot(), store.pack_path(5));
    EXPECT_EQ(state_name(), UpdateStore::GOOD);
}

// The four starts after staging give the pack, no pack, the pack, no pack. A strike is counted by
// the start that follows an unconfirmed trial, not by the trial itself, and the second strike for
// one build rejects it.
TEST_F(UpdateStoreTest, AnUnconfirmedTrialIsStruckRetriedAndRejectedAtTheSecondStrike) {
    ASSERT_TRUE(stage(5));
    EXPECT_EQ(boot(), store.pack_path(5));
    // Never confirmed: back to the packaged game, the build pending again with one failure.
    EXPECT_EQ(boot(), "");
    EXPECT_EQ(state_name(), UpdateStore::PENDING);
    EXPECT_EQ(field("pending_build"), 5);
    EXPECT_EQ(store.state()["failures"]["5"], 1);
    EXPECT_TRUE(files::is_file(store.pack_path(5)));
    // Tried again, and struck again: rejected for good, its pack and manifest gone.
    EXPECT_EQ(boot(), store.pack_path(5));
    EXPECT_EQ(boot(), "");
    EXPECT_EQ(state_name(), UpdateStore::NONE);
    EXPECT_EQ(store.rejected(), std::vector<std::int64_t>{5});
    EXPECT_FALSE(files::exists(store.pack_path(5)));
    EXPECT_TRUE(store.state()["manifest"].empty());
    EXPECT_TRUE(store.state()["failures"].empty());
    // The rejection outlasts the deleted pack: a new, correctly signed download of build 5 is
    // still refused.
    EXPECT_FALSE(stage(5));
}

// Build 5 is good when 6 goes on trial, so 5 becomes the previous build and each strike against 6
// returns to it. The first strike leaves 6 pending for another try; the second rejects it and
// leaves 5 good.
TEST_F(UpdateStoreTest, AStruckTrialFallsBackToThePreviousPack) {
    ASSERT_TRUE(stage(5));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    ASSERT_TRUE(stage(6));
    EXPECT_EQ(boot(), store.pack_path(6));
    EXPECT_EQ(field("previous_build"), 5);
    EXPECT_EQ(boot(), store.pack_path(5));
    EXPECT_EQ(state_name(), UpdateStore::PENDING);
    EXPECT_EQ(field("current_build"), 5);
    EXPECT_EQ(field("pending_build"), 6);
    // A pack that would not load is struck the same way.
    EXPECT_EQ(boot(), store.pack_path(6));
    // This is the second strike for build 6, the first having been counted by the boot step above,
    // so it is rejected at once without waiting for another start.
    EXPECT_TRUE(store.abandon_current());
    EXPECT_EQ(store.rejected(), std::vector<std::int64_t>{6});
    EXPECT_EQ(field("current_build"), 5);
    EXPECT_EQ(state_name(), UpdateStore::GOOD);
}

// After two confirmed updates 6 is current and 5 previous, and neither may be staged again. Only
// one build can be pending, so staging 8 deletes the pack and the manifest entry of 7.
TEST_F(UpdateStoreTest, StagingRefusesKnownBuildsAndReplacesAnotherPendingOne) {
    ASSERT_TRUE(stage(5));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    ASSERT_TRUE(stage(6));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    EXPECT_FALSE(stage(6)) << "current";
    EXPECT_FALSE(stage(5)) << "previous";
    EXPECT_TRUE(files::exists(dir.file("download.part"))) << "a refused download is the caller's to delete";
    ASSERT_TRUE(stage(7));
    ASSERT_TRUE(stage(8));
    EXPECT_FALSE(files::exists(store.pack_path(7)));
    EXPECT_EQ(field("pending_build"), 8);
    EXPECT_FALSE(store.state()["manifest"].contains("7"));
}

TEST_F(UpdateStoreTest, AFailedRenameFallsBackToACopy) {
    // Stands for a move that fails; staging must then copy the pack and delete the download
    // itself.
    store.rename_file = [](const std::string&, const std::string&) { return false; };
    ASSERT_TRUE(stage(5));
    EXPECT_TRUE(files::is_file(store.pack_path(5)));
    EXPECT_FALSE(files::exists(dir.file("download.part")));
    store.remove_file = [](const std::string&) { return false; };
    // With both hooks failing, staging must fail as a whole: no pack of build 6 under its final
    // name, and build 5 still pending.
    EXPECT_FALSE(stage(6));
    EXPECT_FALSE(files::exists(store.pack_path(6)));
    EXPECT_EQ(field("pending_build"), 5);
}

TEST_F(UpdateStoreTest, APackThatFailsItsCheckAtStartIsDeletedAndTheStoreFallsBack) {
    ASSERT_TRUE(stage(5));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    ASSERT_TRUE(stage(6));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    // One byte of the running pack changed: it goes, and the previous one runs.
    std::string bytes = *files::read_text(store.pack_path(6));
    // Flipping one bit keeps the length, so the size check passes and only the digest can tell.
    bytes.back() ^= 1;
    ASSERT_TRUE(files::write_atomic(store.pack_path(6), bytes));
    // The fallback happens within the same boot step: the broken pack is dropped and the previous
    // build is checked and returned at once.
    EXPECT_EQ(boot(), store.pack_path(5));
    EXPECT_FALSE(files::exists(store.pack_path(6)));
    EXPECT_EQ(state_name(), UpdateStore::GOOD);
    EXPECT_EQ(store.rejected(), std::vector<std::int64_t>{}) << "a bad pack is no failed trial";
    // A newer full game installed over it: the pack is not above the base build any more.
    EXPECT_EQ(boot(5), "");
    // Equality is enough to drop a pack: build 5 is not above base build 5.
    EXPECT_EQ(state_name(), UpdateStore::NONE);
    EXPECT_FALSE(files::exists(store.pack_path(5)));
}

TEST_F(UpdateStoreTest, TheBootStepCollectsPacksOfBuildsNoLongerKept) {
    ASSERT_TRUE(files::write_atomic(store.pack_path(3), "stray"));
    // Only files named as a build's pack are collected. This name merely contains the extension,
    // and the download file below is kept too, although no state mentions it.
    ASSERT_TRUE(files::write_atomic(files::join(dir_path(), "notes.pck.bak"), "kept"));
    ASSERT_TRUE(files::write_atomic(files::join(dir_path(), UpdateCheck::DOWNLOAD_NAME), "kept"));
    EXPECT_EQ(boot(), "");
    EXPECT_FALSE(files::exists(store.pack_path(3)));
    EXPECT_TRUE(files::exists(files::join(dir_path(), "notes.pck.bak")));
    EXPECT_TRUE(files::exists(files::join(dir_path(), UpdateCheck::DOWNLOAD_NAME)));
}

// The state starts with 64 rejected builds and build 100 on trial with one failure. The boot step
// counts the second strike and appends 100 as the 65th entry, so build 1 drops off the front and
// the list runs from 2 to 100.
TEST_F(UpdateStoreTest, TheSixtyFifthRejectionDropsTheOldest) {
    nlohmann::json document = {{"version", 1},
                               {"state", "trial"},
                               {"current_build", 100},
                               {"previous_build", 0},
                               {"pending_build", 0},
                               {"failures", {{"100", 1}}},
                               {"manifest", nlohmann::json::object()}};
    for (int build = 1; build <= 64; ++build) {
        // The first push_back finds a null value under the new key, which the JSON library turns
        // into an array.
        document["rejected"].push_back(build);
    }
    ASSERT_TRUE(files::write_atomic(files::join(dir_path(), UpdateStore::STATE_FILE), document.dump()));
    EXPECT_EQ(boot(), "");
    auto rejected = store.rejected();
    ASSERT_EQ(rejected.size(), UpdateStore::MAX_REJECTED);
    EXPECT_EQ(rejected.front(), 2);
    EXPECT_EQ(rejected.back(), 100);
}

TEST_F(UpdateStoreTest, AnUnreadableOrOddStateReadsAsEmptyOrItsFieldsFallBack) {
    const std::string path = files::join(dir_path(), UpdateStore::STATE_FILE);
    // In turn: no JSON at all, JSON that is no object, another version, and an unknown state name.
    // None may stop the start.
    for (const char* text :
         {"not json", "[1]", R"({"version": 2, "state": "good"})", R"({"version": 1, "state": "odd"})"}) {
        ASSERT_TRUE(files::write_atomic(path, text));
        EXPECT_EQ(state_name(), UpdateStore::NONE) << text;
    }
    ASSERT_TRUE(files::write_atomic(path, R"({"version": 1.0, "state": "good", "current_build": -4,
        "pending_build": 7.0, "rejected": [3, 0, "x", 3], "failures": {"7": 1, "x": 1, "8": 0},
        "manifest": {"7": {"bytes": "AA==", "signature": "s", "more": 1}, "9": {"bytes": 1}}})"));
    // Each field is mended by itself. The negative current build becomes 0 and 7.0 counts as 7; 0
    // and "x" leave the rejected list, while the repeated 3 stays. A failure needs a build number
    // as key and a count above 0. Manifest 9 has no usable texts and goes, and 7 loses its extra
    // key.
    Json state = store.state();
    EXPECT_EQ(state["state"], "good");
    EXPECT_EQ(state["current_build"], 0);
    EXPECT_EQ(state["pending_build"], 7);
    EXPECT_EQ(state["rejected"], Json::array({3, 3}));
    EXPECT_EQ(state["failures"], Json::object({{"7", 1}}));
    EXPECT_EQ(state["manifest"], Json::parse(R"({"7": {"bytes": "AA==", "signature": "s"}})"));
}

TEST_F(UpdateStoreTest, WhenTheBootStepCannotWriteOnlyAnUnchangedGoodStateNamesItsPack) {
    // Only the state document's own temporary file ("state.json.<pid>-<n>.tmp") can't be written.
    auto fail_state_writes = [](const FileOperations::Path& path, std::string_view contents) {
        // An atomic write goes to a temporary file first, so failing it there leaves the earlier
        // state document whole. Packs and heartbeats still reach the standard write, which keeps
        // the failure to the state alone.
        const std::string name = path.filename().string();
        return name.starts_with("state.json.") && files::temp_writer(name) ? WriteError::CANT_WRITE
                                                                           : FileOperations::standard().write_file(path, contents);
    };
    ASSERT_TRUE(stage(5));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    {
        // The override holds only until the closing brace, so the staging that follows can write
        // its state again.
        testing::FileOperationsOverride fail({.write_file = fail_state_writes});
        EXPECT_EQ(boot(), store.pack_path(5));
    }
    ASSERT_TRUE(stage(6));
    {
        testing::FileOperationsOverride fail({.write_file = fail_state_writes});
        // The promotion is not recorded: no pack, and the same step comes again at the next start.
        EXPECT_EQ(boot(), "");
        // Memory has to agree with the disk: as the trial was not recorded, no pack bytes are
        // offered and there is no trial to confirm.
        EXPECT_EQ(store.verified_pack(), nullptr);
        EXPECT_EQ(state_name(), UpdateStore::PENDING);
        EXPECT_FALSE(store.mark_good());
    }
    EXPECT_EQ(boot(), store.pack_path(6));
    EXPECT_TRUE(store.in_trial());
}

TEST_F(UpdateStoreTest, BeatsAreFreshWithinTenSecondsEitherWay) {
    const std::string d = dir_path();
    // What matters is that the number differs from this process's own; no process has to live
    // under it.
    const std::int64_t other = os::process_id() + 1;
    double now = 1000.0;
    // The clock reads the variable by reference, so assigning to now moves the store's time.
    store.clock = [&] { return now; };
    EXPECT_FALSE(store.another_copy_running());

    // The limit is inclusive: 1000.0 - 990.0 is exactly 10 s and still fresh, while 1000.5 below
    // makes it 10.5 s and stale.
    ASSERT_TRUE(UpdateStore::write_heartbeat(d, other, 990.0));
    EXPECT_TRUE(store.another_copy_running()) << "10 s old";
    EXPECT_FALSE(UpdateStore::may_write_heartbeat(d, os::process_id(), now));
    // A fresh beat of another process is not overwritten, so the copy that came first keeps the
    // file.
    EXPECT_FALSE(UpdateStore::write_heartbeat(d, os::process_id(), now));
    now = 1000.5;
    EXPECT_FALSE(store.another_copy_running()) << "10.5 s old";
    EXPECT_TRUE(UpdateStore::write_heartbeat(d, os::process_id(), now)) << "a stale beat is taken over";
    EXPECT_FALSE(store.another_copy_running()) << "a beat of this process";

    (void)files::remove(store.heartbeat_path());
    ASSERT_TRUE(files::write_atomic(store.heartbeat_path() + ".tmp",
                                    json::print_compact(Json{{"pid", other}, {"time", 1009.5}})));
    // The real heartbeat file is gone, so the beat can only come from the temporary one. Its age
    // is 1000.5 - 1009.5 = -9 s, and the limit holds in both directions.
    EXPECT_TRUE(store.another_copy_running()) << "caught between write and rename, 9 s in the future";
    EXPECT_EQ(UpdateStore::read_heartbeat(store.heartbeat_path() + ".tmp")["pid"], other);
    // In turn: cut-off JSON, a negative process number, a time that is text, and no process
    // number. Each reads as no beat.
    for (const char* text : {"{", R"({"pid": -1, "time": 1})", R"({"pid": 1, "time": "x"})", R"({"time": 1})"}) {
        ASSERT_TRUE(files::write_atomic(store.heartbeat_path(), text));
        EXPECT_TRUE(UpdateStore::read_heartbeat(store.heartbeat_path()).empty()) << text;
    }
}

TEST_F(UpdateStoreTest, ASecondCopyChangesNothingButLoadsAPassingPack) {
    ASSERT_TRUE(stage(5));
    (void)boot();
    ASSERT_TRUE(store.mark_good());
    ASSERT_TRUE(stage(6));
    const std::string state_path = files::join(dir_path(), UpdateStore::STATE_FILE);
    const std::string before = *files::read_text(state_path);
    // This process announced itself at its boot step; now another one holds the running-copy file.
    ASSERT_TRUE(files::remove(store.heartbeat_path()));
    // Real time is needed here, because this test leaves the store's own clock in place.
    ASSERT_TRUE(UpdateStore::write_heartbeat(dir_path(), os::process_id() + 1, os::unix_time()));
    EXPECT_EQ(boot(), store.pack_path(5)) << "the running pack passes its check; the pending one waits";
    EXPECT_TRUE(store.found_another_copy);
    EXPECT_EQ(*files::read_text(state_path), before);

    // The refusals that follow hang on this mark, which the test sets itself, as the game's start
    // does once the boot step has found another copy.
    metadata::set(UpdateStore::SECOND_COPY_META, true);
    EXPECT_FALSE(stage(7));
    EXPECT_FALSE(store.abandon_current());
    EXPECT_EQ(*files::read_text(state_path), before);
    metadata::remove(UpdateStore::SECOND_COPY_META);

    // On Android a beat of another process is not looked for.
    EXPECT_FALSE(UpdateStore::may_run_twice("android"));
    EXPECT_TRUE(UpdateStore::may_run_twice(""));
    (void)store.boot_step(verifier, 1, kit.engine, "android", kit.channel);
    // The other process's beat is still in the folder and fresh; only the platform differs, and
    // the flag from the earlier boot step must be cleared.
    EXPECT_FALSE(store.found_another_copy);
}

// Two copies of the game started together, again and again with a staged build waiting: one of them runs it
// on trial and confirms it, the other goes on as a second copy; the build is never struck.
TEST_F(UpdateStoreTest, TwoCopiesStartedTogetherNeverStrikeTheTrialOfTheFirst) {
    // These are the children's exit codes. Sorted, a good round reads 0, 1 whichever process came
    // first.
    enum Copy { FIRST = 0, SECOND = 1, NO_TRIAL = 2, NOT_CONFIRMED = 3 };
    // One copy's start as the game makes it: the boot step, its running-copy file, a while on the first
    // screen, then the confirmation.
    auto run_copy = [this](std::int64_t build) {
        UpdateStore copy(dir_path());
        std::string path = copy.boot_step(verifier, 1, kit.engine, kit.platform, kit.channel);
        if (copy.found_another_copy) {
            // Set in the forked child's own memory, so the parent can go on staging in the next
            // round.
            metadata::set(UpdateStore::SECOND_COPY_META, true);
            // A second copy must not confirm the other one's trial, so success counts as an error
            // here.
            return copy.mark_good() ? NOT_CONFIRMED : SECOND;
        }
        if (path != copy.pack_path(build) || !copy.in_trial()) {
            return NO_TRIAL;
        }
        (void)UpdateStore::write_heartbeat(dir_path(), os::process_id(), os::unix_time());
        // 40 ms is far longer than the largest offset of 2.5 ms, so the second copy starts while
        // the trial is still unconfirmed, the moment at which it could be struck by mistake.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return copy.mark_good() ? FIRST : NOT_CONFIRMED;
    };
    constexpr int ROUNDS = 24;
    for (int round = 0; round < ROUNDS; ++round) {
        // The number rises each round because the last build is current by then and would be
        // refused. The last round's heartbeat is removed because it may still be under ten seconds
        // old, and both new copies would then take themselves for second ones.
        const std::int64_t build = 10 + round;
        (void)files::remove(store.heartbeat_path());
        ASSERT_TRUE(stage(build)) << round;
        // Both at once, or the second a little later: 0 to 2.5 ms.
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        const auto offset = std::chrono::microseconds((round % 6) * 500);
        std::vector<int> results;
        pid_t copies[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            copies[i] = ::fork();
            ASSERT_GE(copies[i], 0);
            // The child has to leave through _exit. Running on, it would carry out the rest of the
            // test and its teardown in a second process, on the folder the parent still uses.
            if (copies[i] == 0) {
                std::this_thread::sleep_until(start + (i == 1 ? offset : std::chrono::microseconds(0)));
                ::_exit(run_copy(build));
            }
        }
        for (pid_t copy : copies) {
            int status = 0;
            ASSERT_EQ(::waitpid(copy, &status, 0), copy);
            // A child ended by a signal gives -1, which matches neither expected code.
            results.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        std::sort(results.begin(), results.end());
        EXPECT_EQ(results, (std::vector<int>{FIRST, SECOND})) << "round " << round;
        EXPECT_EQ(state_name(), UpdateStore::GOOD) << "round " << round;
        EXPECT_EQ(field("current_build"), build) << "round " << round;
        EXPECT_EQ(store.state()["failures"], Json::object()) << "round " << round;
        // A failed round leaves a state the next one can't build on, so its messages would only
        // hide the first.
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
}  // namespace quennor
