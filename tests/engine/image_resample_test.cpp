/*
 * Checks resized_lanczos on a uniform picture made smaller, larger and one pixel in size, on a
 * hard black and white edge, and on an empty picture or a zero target width.
 */
#include "engine/image_resample.h"

#include <gtest/gtest.h>

namespace quennor::engine {
namespace {

TEST(ImageResampleTest, AFlatPictureStaysFlatAndEdgesStayInRange) {
    Image flat(97, 53, Color(0.25f, 0.5f, 0.75f, 1.0f));
    for (auto [w, h] : {std::pair{40, 21}, std::pair{200, 120}, std::pair{1, 1}}) {
        Image out = resized_lanczos(flat, w, h);
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Each result is a weighted sum of one colour, so weights that do not total 1, at
                // the borders too, can show here.
                ASSERT_EQ(out.pixel(x, y), flat.pixel(0, 0)) << x << "," << y;
            }
        }
    }
    // A hard black and white edge rings under Lanczos; the results are clamped, never wrapped.
    Image edge(64, 8, Color(0, 0, 0, 1));
    for (int y = 0; y < 8; ++y) {
        for (int x = 32; x < 64; ++x) {
            edge.set_pixel(x, y, Color(1, 1, 1, 1));
        }
    }
    Image out = resized_lanczos(edge, 24, 3);
    EXPECT_EQ(out.pixel(0, 1).r, 0.0f);
    EXPECT_EQ(out.pixel(23, 1).r, 1.0f);
    EXPECT_TRUE(resized_lanczos(Image(), 10, 10).empty());
    EXPECT_TRUE(resized_lanczos(flat, 0, 10).empty());
}

}  // namespace
}  // namespace quennor::engine
