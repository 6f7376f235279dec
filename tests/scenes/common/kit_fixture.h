#pragma once
// The kit's tests read the shared theme tokens. A KitTokens puts a changed copy of the packaged token
// document (fonts and textures still packaged) in front of the shared instance for the test's lifetime.

#include <functional>
#include <memory>
#include <string>

#include "platform/json.h"

namespace quennor::testing {

class KitTokens {
public:
    // change edits the packaged document before it is served.
    explicit KitTokens(const std::function<void(Json&)>& change);
    ~KitTokens();
    KitTokens(const KitTokens&) = delete;
    KitTokens& operator=(const KitTokens&) = delete;

    [[nodiscard]] static Json packaged_document();

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace quennor::testing
