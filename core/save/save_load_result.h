#pragma once
// What loading a run save came to: the status, the rebuilt runner when it loaded, and every error found
// otherwise. Made only by the save store's pipeline; the start and archive screens read it.

#include <memory>
#include <string>

#include "core/data/validation_issue.h"

namespace quennor {

class StoryRunner;

class SaveLoadResult {
public:
    enum class Status { LOADED, NO_SAVE, FAILED, NEWER, OTHER_KIND, RETIRED };

    static constexpr const char* MORE_ERRORS = " (and %d more)";

    Status status = Status::NO_SAVE;
    std::unique_ptr<StoryRunner> runner;  // only with LOADED
    Issues issues;                        // empty with LOADED, NO_SAVE and RETIRED
    // FAILED because the file could not be read at all (not because what it holds is wrong): the file may be
    // whole, so it is left where it is rather than set aside.
    bool unreadable = false;

    SaveLoadResult();
    SaveLoadResult(SaveLoadResult&&) noexcept;
    SaveLoadResult& operator=(SaveLoadResult&&) noexcept;
    ~SaveLoadResult();

    [[nodiscard]] static SaveLoadResult loaded(std::unique_ptr<StoryRunner> runner);
    [[nodiscard]] static SaveLoadResult failed(Issues issues);
    // FAILED with `unreadable` set.
    [[nodiscard]] static SaveLoadResult unread(Issues issues);
    [[nodiscard]] static SaveLoadResult newer(Issues issues);
    [[nodiscard]] static SaveLoadResult other_kind(Issues issues);
    [[nodiscard]] static SaveLoadResult retired();

    // The first error for the player ("path: message", or the message alone without a path), with the count
    // of the others after it; empty without errors. Files and entries never show.
    [[nodiscard]] std::string summary() const;
};

}  // namespace quennor
