#pragma once
// What a feedback report tells of the machine: the operating system's version, the device model, the
// rendering method and video adapter, the display and window sizes, whether a touch screen is there.

#include <string>
#include <utility>

namespace quennor::engine {

struct DeviceFacts {
    std::string os_version;
    std::string model;
    std::string renderer;
    std::string gpu;
    std::pair<int, int> screen_size{0, 0};
    std::pair<int, int> window_size{0, 0};
    bool touch = false;
};

// The facts as the system and SDL give them, for the window whose GL context is current on this thread.
// Without such a window: the system facts only, no renderer or adapter, sizes 0.
[[nodiscard]] DeviceFacts read_device_facts();

}  // namespace quennor::engine
