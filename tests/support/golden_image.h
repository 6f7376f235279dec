#pragma once
// Compares a drawn picture with a committed golden PNG. On a mismatch it writes <golden>.actual.png and
// <golden>.diff.png beside the golden (both git-ignored). QUENNOR_UPDATE_GOLDEN=1 (re)writes the golden.

#include <gtest/gtest.h>

#include <string>

#include "engine/image.h"

namespace quennor::testing {

struct GoldenTolerance {
    // Largest difference of one channel (0..255) that still counts as equal.
    int channel = 2;
    // How many pixels may differ by more than that.
    int pixels = 0;
};

[[nodiscard]] ::testing::AssertionResult matches_golden(const engine::Image& actual, const std::string& golden_path,
                                                        GoldenTolerance tolerance = {});

}  // namespace quennor::testing
