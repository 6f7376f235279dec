#pragma once
// The recordings folder of the user data directory and the words its owners share. The store that records
// runs, queues and uploads them is built on RecordingControl with the recorder.

namespace quennor {

class RecordingStore {
public:
    // Printed when a changed recording answer could not be written to the settings file.
    static constexpr const char* UNSAVED_LINE =
        "playtest: the recording answer couldn't be saved; it holds for this run only";
    // Development builds keep finished recordings here, never sent.
    static constexpr const char* LOCAL_DIR = "user://recordings/local";
};

}  // namespace quennor
