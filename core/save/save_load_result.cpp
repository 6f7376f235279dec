/*
 * Builds the outcomes of a load and the one-line text shown for them. The named constructors pair
 * a status with its issues through one helper, and two of them then add what the helper does not
 * set, the runner or the unreadable flag.
 */
#include "core/save/save_load_result.h"

#include "core/story/story_runner.h"
#include "platform/format.h"

namespace quennor {

// Defaulted here because the header only forward-declares StoryRunner, and destroying or replacing
// the unique_ptr needs the complete type.
SaveLoadResult::SaveLoadResult() = default;
SaveLoadResult::SaveLoadResult(SaveLoadResult&&) noexcept = default;
SaveLoadResult& SaveLoadResult::operator=(SaveLoadResult&&) noexcept = default;
SaveLoadResult::~SaveLoadResult() = default;

namespace {

SaveLoadResult with(SaveLoadResult::Status status, Issues issues) {
    SaveLoadResult result;
    result.status = status;
    result.issues = std::move(issues);
    return result;
}

}  // namespace

SaveLoadResult SaveLoadResult::loaded(std::unique_ptr<StoryRunner> runner) {
    SaveLoadResult result = with(Status::LOADED, {});
    result.runner = std::move(runner);
    return result;
}

SaveLoadResult SaveLoadResult::failed(Issues issues) {
    return with(Status::FAILED, std::move(issues));
}

SaveLoadResult SaveLoadResult::unread(Issues issues) {
    SaveLoadResult result = with(Status::FAILED, std::move(issues));
    result.unreadable = true;
    return result;
}

SaveLoadResult SaveLoadResult::newer(Issues issues) {
    return with(Status::NEWER, std::move(issues));
}

SaveLoadResult SaveLoadResult::other_kind(Issues issues) {
    return with(Status::OTHER_KIND, std::move(issues));
}

SaveLoadResult SaveLoadResult::retired() {
    return with(Status::RETIRED, {});
}

// The first error gives the text and the rest are just counted: three errors with the first at
// path "run" give "run: message (and 2 more)", while a single error gets no suffix.
std::string SaveLoadResult::summary() const {
    Issues errors = ValidationIssue::errors_in(issues);
    if (errors.empty()) {
        return "";
    }
    const ValidationIssue& first = errors.front();
    std::string line = first.path.empty() ? first.message : first.path + ": " + first.message;
    if (errors.size() > 1) {
        line += format(MORE_ERRORS, static_cast<int>(errors.size() - 1));
    }
    return line;
}

}  // namespace quennor
