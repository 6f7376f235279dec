#pragma once
// What the tree tells every node besides processing: entering and leaving, and what the window and the
// operating system report.

namespace quennor::engine {

enum class Notification {
    ENTER_TREE,
    EXIT_TREE,
    WM_CLOSE_REQUEST,
    WM_FOCUS_IN,
    WM_FOCUS_OUT,
    WM_GO_BACK_REQUEST,
    WM_MOUSE_EXIT,
    // The window's canvas changed size (see Window::canvas_size).
    WM_SIZE_CHANGED,
    APPLICATION_PAUSED,
    APPLICATION_RESUMED,
};

}  // namespace quennor::engine
