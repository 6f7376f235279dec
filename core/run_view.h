#pragma once
// What content records may ask of a run in progress. The run state implements it; records take it by
// reference so that the content layer never depends on the run rules.

#include <string>

namespace quennor {

class RunView {
public:
    // How a run stands; the run state's own outcome is this enum.
    enum class Outcome { IN_PROGRESS, DEATH, INSANITY };

    virtual ~RunView() = default;

    [[nodiscard]] virtual int sanity() const = 0;
    [[nodiscard]] virtual int max_sanity() const = 0;
    [[nodiscard]] virtual int curiosity() const = 0;
    [[nodiscard]] virtual bool has_story_event(const std::string& id) const = 0;
};

}  // namespace quennor
