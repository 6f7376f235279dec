#pragma once
// The pointer's look over a control: the system arrow, or the pointing hand over something that acts on a
// click without looking like a button.

namespace quennor::engine {

enum class CursorShape { ARROW, POINTING_HAND };

}  // namespace quennor::engine
