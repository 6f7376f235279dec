#pragma once
// Draws a gallery of kit pieces at a screen size and compares the picture with its committed golden.

#include <functional>
#include <string>

#include "engine/node.h"
#include "tests/support/headless_viewport.h"

namespace quennor::testing {

struct GallerySize {
    int width;
    int height;
    std::string suffix;
};

// The design size and the most common desktop size.
extern const GallerySize GALLERY_SIZES[2];

// What a gallery's picture is held to besides its golden and the missing-token colour.
struct GalleryChecks {
    // No words under the text floor: off for a gallery that shows its pieces shrunk on purpose.
    bool text_floor = true;
    // Every drawn word (labels, and words drawn straight onto a piece) stands out from its ground.
    bool drawn_words = true;
};

// Builds the gallery, lets `before` act on it, compares the picture with the golden <name><suffix>.png (with no
// magenta left: the colour of a missing token) and holds it to the checks, then lets `after` take a further
// look. No error line may be printed on the way.
void check_gallery(const GallerySize& size, const std::string& name, const std::function<void(engine::Node&)>& build,
                   const std::function<void(HeadlessViewport&)>& before = {},
                   const std::function<void(HeadlessViewport&)>& after = {}, GalleryChecks checks = {});

}  // namespace quennor::testing
