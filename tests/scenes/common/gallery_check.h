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

// Builds the gallery, lets `before` act on it, compares the picture with the golden <name><suffix>.png (with no
// magenta left: the colour of a missing token, and no words under the text floor unless the gallery shows its
// pieces shrunk on purpose), then lets `after` take a further look. No error line may be printed on the way.
void check_gallery(const GallerySize& size, const std::string& name, const std::function<void(engine::Node&)>& build,
                   const std::function<void(HeadlessViewport&)>& before = {},
                   const std::function<void(HeadlessViewport&)>& after = {}, bool shrunk = false);

}  // namespace quennor::testing
