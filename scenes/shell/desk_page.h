#pragma once
// The ground of a full-screen page of the shell: the interface theme, the desk background over the whole
// control, and a margin of "screen_margin" on all four sides in which the page's content stands.

#include "engine/control.h"

namespace quennor {

namespace engine {
class MarginContainer;
}

namespace desk_page {

// Covers `screen` with the desk and gives back the margin container to fill; `pointer` is its filter.
engine::MarginContainer* lay_out(engine::Control& screen, engine::PointerFilter pointer);

}  // namespace desk_page
}  // namespace quennor
