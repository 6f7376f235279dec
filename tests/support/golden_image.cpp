/*
 * Compares two pictures pixel by pixel and reports the result as a test assertion. In update mode
 * it saves the picture as the new golden and compares nothing. Otherwise it checks that the golden
 * loads, then the size, then the pixels, and a failure in any of these tries to save the actual
 * picture for inspection.
 */
#include "tests/support/golden_image.h"

#include <algorithm>
#include <cstdlib>

#include "platform/format.h"

namespace quennor::testing {

using engine::Color;
using engine::Image;

::testing::AssertionResult matches_golden(const Image& actual, const std::string& golden_path,
                                          GoldenTolerance tolerance) {
    if (actual.empty()) {
        return ::testing::AssertionFailure() << "nothing was drawn (empty picture)";
    }
    // Only the exact value "1" updates; "0" or "true" still compares. The null test comes first
    // because a std::string cannot be built from null.
    const char* update = std::getenv("QUENNOR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        if (!actual.save_png(golden_path)) {
            return ::testing::AssertionFailure() << "cannot write " << golden_path;
        }
        return ::testing::AssertionSuccess() << "golden written";
    }
    // Cuts the last four characters, so the path must end in ".png": "menu.png" gives
    // "menu.actual.png".
    std::string actual_path = golden_path.substr(0, golden_path.size() - 4) + ".actual.png";
    std::string diff_path = golden_path.substr(0, golden_path.size() - 4) + ".diff.png";
    auto golden = Image::load_png(golden_path);
    if (!golden) {
        (void)actual.save_png(actual_path);
        return ::testing::AssertionFailure() << "no golden " << golden_path << "; actual written to " << actual_path;
    }
    // This has to come before the pixel loop, which indexes the golden by the actual picture's
    // length.
    if (golden->width() != actual.width() || golden->height() != actual.height()) {
        (void)actual.save_png(actual_path);
        return ::testing::AssertionFailure() << format("size %dx%d differs from the golden's %dx%d", actual.width(),
                                                       actual.height(), golden->width(), golden->height());
    }
    Image diff(actual.width(), actual.height(), Color::black());
    int differing = 0;
    int worst = 0;
    const auto& a = actual.pixels();
    const auto& g = golden->pixels();
    // Four bytes make one pixel, and its largest channel difference stands for it: differences of
    // 3, 0, 0 and 1 give 3, which is over the default tolerance of 2 and counts as one pixel.
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int delta = 0;
        for (int k = 0; k < 4; ++k) {
            delta = std::max(delta, std::abs(static_cast<int>(a[i + k]) - static_cast<int>(g[i + k])));
        }
        worst = std::max(worst, delta);
        auto& d = diff.pixels();
        if (delta > tolerance.channel) {
            ++differing;
            d[i] = 255;
            d[i + 1] = 0;
            d[i + 2] = 0;
        } else {
            // Faint copy of the golden so a reader sees where the differences lie.
            d[i] = d[i + 1] = d[i + 2] = static_cast<std::uint8_t>(g[i + 1] / 4);
        }
    }
    if (differing > tolerance.pixels) {
        (void)actual.save_png(actual_path);
        (void)diff.save_png(diff_path);
        return ::testing::AssertionFailure() << format("%d pixels differ (largest channel difference %d); see %s and %s",
                                                       differing, worst, actual_path, diff_path);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace quennor::testing
