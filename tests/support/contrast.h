#pragma once
// The contrast ratio of two opaque colours by their relative luminance, 1 to 21 (4.5 is the least for body
// text, 3 for large text).

#include <algorithm>
#include <cmath>

#include "engine/color.h"

namespace quennor::testing {

inline float contrast_ratio(engine::Color a, engine::Color b) {
    auto luminance = [](engine::Color c) {
        auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    float la = luminance(a);
    float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace quennor::testing
