#pragma once
// What a feedback report tells of the machine: the operating system's version, the device model, the
// rendering method and video adapter, the display and window sizes, whether a touch screen is there.

#include <string>
#include <utility>

namespace quennor::engine {

class Window;

struct DeviceFacts {
    std::string os_version;
    std::string model;
    std::string renderer;
    std::string gpu;
    std::pair<int, int> screen_size{0, 0};
    std::pair<int, int> window_size{0, 0};
    bool touch = false;
};

// Without a window: the system facts only, sizes 0.
[[nodiscard]] DeviceFacts read_device_facts(const Window* window);

}  // namespace quennor::engine
