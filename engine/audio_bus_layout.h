#pragma once
// Which audio buses exist and where each one's sound goes: a list of buses, each with a name and the bus
// it feeds (none for a bus that goes straight to the output). The engine knows no bus names; the game
// gives its layout at start-up, read from a packaged file of the form
//   {"buses": [{"name": "Master"}, {"name": "Music", "send": "Master"}, ...]}
// A bus may only feed a bus listed before it, so a layout never loops.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace quennor::engine {

class AudioBusLayout {
public:
    struct Bus {
        std::string name;
        // Empty: the output.
        std::string send;
    };

    // Bus names longer than this are refused (in code points).
    static constexpr std::size_t MAX_NAME_LENGTH = 64;
    static constexpr std::size_t MAX_BUSES = 64;

    // nullopt with an error line naming the path for a missing, unreadable or invalid file.
    [[nodiscard]] static std::optional<AudioBusLayout> load(std::string_view path);
    // origin names the source in error lines.
    [[nodiscard]] static std::optional<AudioBusLayout> from_json(const Json& document, std::string_view origin);

    // False (with an error line) for an empty, over-long or repeated name, or a send to a bus not yet added.
    bool add(std::string name, std::string send = "");

    [[nodiscard]] const std::vector<Bus>& buses() const { return _buses; }
    // -1 when the layout has no bus of that name.
    [[nodiscard]] int index_of(std::string_view name) const;

private:
    [[nodiscard]] std::optional<std::string> refusal(std::string_view name, std::string_view send) const;

    std::vector<Bus> _buses;
};

}  // namespace quennor::engine
