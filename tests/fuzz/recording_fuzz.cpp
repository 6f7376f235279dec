// A run recording file through everything that reads one: the reader, the header checks, the summary, the
// cut of a resume and a replay on the packaged content. Whatever the file holds, reading gives a document or
// nothing, the checks and the summary answer, and a replay without a runner says why it did not start.

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/playtest/run_recorder.h"
#include "core/playtest/run_recording.h"
#include "core/playtest/run_replay.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fuzzing = quennor::fuzzing;
namespace testing = quennor::testing;
using quennor::Json;
using quennor::RunRecorder;
using quennor::RunRecording;
using quennor::RunReplay;

// A replay costs a run; longer inputs are read and checked only.
constexpr std::size_t MAX_REPLAYED_ACTIONS = 200;

// The file a recorder writes over the first moves of a walk of the packaged story.
std::string walked_recording() {
    static testing::TempDir dir;
    const std::string path = dir.file("current.jsonl");
    auto runner = quennor::StoryRunner::new_story(testing::first_story(), testing::packaged_data(), 7919);
    RunRecorder recorder(path, RunRecording::new_header(*runner, "0123456789abcdef0123456789abcdef"));
    if (!recorder.attach(*runner)) {
        fuzzing::fail("the recorder did not attach to the packaged story");
    }
    int moves = 0;
    (void)testing::play_until(*runner, 1, [&moves](const quennor::StoryRunner&) { return moves++ == 30; });
    (void)recorder.finish();
    return *quennor::files::read_text(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    (void)testing::packaged_data();
    fuzzing::write_seeds({{"walked.jsonl", walked_recording()}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json recording = RunRecording::parse_jsonl(fuzzing::text_of(data, size));
    if (recording.empty()) {
        return 0;
    }
    if (recording.size() != 4 || !recording["header"].is_object() || !recording["events"].is_array()) {
        fuzzing::fail("a read recording is not of the document form");
    }
    (void)RunRecording::is_valid_header(recording["header"]);
    (void)RunRecording::summary_lines(recording);
    (void)RunRecording::last_tag(recording);
    const Json actions = RunRecording::actions(recording);
    const Json cut = RunRecorder::events_through(recording["events"], static_cast<int>(actions.size() / 2));
    if (cut.size() > recording["events"].size()) {
        fuzzing::fail("the cut of a resume holds more events than the recording");
    }
    if (actions.size() <= MAX_REPLAYED_ACTIONS) {
        auto replayed = RunReplay::replay(recording, testing::packaged_data());
        if (!replayed.runner && (replayed.failed_at != 0 || replayed.applied != 0 || replayed.message.empty())) {
            fuzzing::fail("a replay without a runner did not say that it did not start");
        }
        if (replayed.succeeded() && !replayed.runner) {
            fuzzing::fail("a replay that succeeded has no runner");
        }
    }
    return 0;
}
