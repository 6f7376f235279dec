#pragma once
// The engine layer's own version. Update packs name the engine they were made for, so a pack built for
// another engine never loads on this one. Header-only: rules code compares the text without linking the
// engine.

#include <string>

namespace quennor::engine {

struct EngineVersion {
    static constexpr int MAJOR = 1;
    static constexpr int MINOR = 0;
    static constexpr int PATCH = 0;
    static constexpr const char* STATUS = "stable";

    // "major.minor.patch.status", e.g. "1.0.0.stable".
    [[nodiscard]] static std::string text() {
        return std::to_string(MAJOR) + "." + std::to_string(MINOR) + "." + std::to_string(PATCH) + "." + STATUS;
    }
};

}  // namespace quennor::engine
