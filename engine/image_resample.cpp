/*
 * Resizes a picture in two one-dimensional passes. For each output column and row, taps_for()
 * works out which source pixels contribute and how strongly; resized_lanczos() applies the column
 * weights along every source row, then the row weights down the result. The values between the
 * passes stay unrounded and unclamped, because the filter's negative weights can take a sum
 * outside 0..255 and the second pass may bring it back.
 */
#include "engine/image_resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quennor::engine {

namespace {

constexpr double LOBES = 3.0;

double lanczos(double x) {
    x = std::abs(x);
    // The formula is 0 / 0 at the centre, where its limit is 1.
    if (x < 1e-9) {
        return 1.0;
    }
    if (x >= LOBES) {
        return 0.0;
    }
    double px = std::numbers::pi * x;
    return LOBES * std::sin(px) * std::sin(px / LOBES) / (px * px);
}

// Per output index: the first source index and the normalised weights from there on.
struct Taps {
    std::vector<int> first;
    // Entry k of an inner list weighs source index first[i] + k, and the list sums to 1.
    std::vector<std::vector<double>> weights;
};

Taps taps_for(int source_size, int target_size) {
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(target_size));
    taps.weights.resize(static_cast<std::size_t>(target_size));
    // Halving 100 pixels to 50 gives a scale and support of 2. Output 0 then has its centre at 1.0
    // and would reach from -5 to 7, which is cut to 0..7.
    double scale = static_cast<double>(source_size) / target_size;
    // Shrinking widens the filter so every source pixel counts; enlarging keeps it at one source pixel.
    double support = std::max(scale, 1.0);
    for (int i = 0; i < target_size; ++i) {
        double centre = (i + 0.5) * scale;
        int low = std::max(0, static_cast<int>(std::floor(centre - LOBES * support)));
        int high = std::min(source_size - 1, static_cast<int>(std::ceil(centre + LOBES * support)));
        std::vector<double> weights;
        double sum = 0.0;
        for (int s = low; s <= high; ++s) {
            double w = lanczos((s + 0.5 - centre) / support);
            weights.push_back(w);
            sum += w;
        }
        // Guards the division below: if the weights cancel out, the source pixel under the centre
        // is taken alone.
        if (std::abs(sum) < 1e-12) {
            weights.assign(weights.size(), 0.0);
            weights[std::min<std::size_t>(weights.size() - 1, static_cast<std::size_t>(centre) - low)] = 1.0;
            sum = 1.0;
        }
        // Keeps a flat area at its value, also at the borders, where part of the filter is cut
        // off.
        for (double& w : weights) {
            w /= sum;
        }
        taps.first[static_cast<std::size_t>(i)] = low;
        taps.weights[static_cast<std::size_t>(i)] = std::move(weights);
    }
    return taps;
}

}  // namespace

Image resized_lanczos(const Image& source, int width, int height) {
    // Past this check both sizes are at least 1, so taps_for() neither divides by zero nor gets an
    // empty source range.
    if (source.empty() || width < 1 || height < 1) {
        return Image();
    }
    const int sw = source.width();
    const int sh = source.height();
    // The weights depend on the position along one axis only, so one table serves all rows and the
    // other all columns.
    Taps across = taps_for(sw, width);
    Taps down = taps_for(sh, height);
    // First across each row into a real-valued picture of width × source height, then down each column.
    std::vector<double> middle(static_cast<std::size_t>(width) * sh * 4);
    const auto& in = source.pixels();
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& weights = across.weights[static_cast<std::size_t>(x)];
            int first = across.first[static_cast<std::size_t>(x)];
            double sums[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < weights.size(); ++k) {
                std::size_t at = (static_cast<std::size_t>(y) * sw + first + k) * 4;
                for (int c = 0; c < 4; ++c) {
                    sums[c] += weights[k] * in[at + c];
                }
            }
            std::size_t out = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                middle[out + c] = sums[c];
            }
        }
    }
    Image result(width, height);
    auto& pixels = result.pixels();
    for (int y = 0; y < height; ++y) {
        const auto& weights = down.weights[static_cast<std::size_t>(y)];
        int first = down.first[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double sums[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < weights.size(); ++k) {
                // Rows of the middle picture already have the output width, so the step here is
                // width and not sw.
                std::size_t at = ((first + k) * static_cast<std::size_t>(width) + x) * 4;
                for (int c = 0; c < 4; ++c) {
                    sums[c] += weights[k] * middle[at + c];
                }
            }
            std::size_t out = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                // Clamped before the cast, which would otherwise wrap an overshoot of 261 round to
                // 5.
                pixels[out + c] = static_cast<std::uint8_t>(std::clamp(std::lround(sums[c]), 0L, 255L));
            }
        }
    }
    return result;
}

}  // namespace quennor::engine
