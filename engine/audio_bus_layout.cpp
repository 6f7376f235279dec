/*
 * Builds a bus layout from a packaged JSON file or bus by bus, and refuses whatever would break
 * its rules. load reads and parses the text and hands it to from_json, which checks each entry's
 * shape and passes its names to refusal; add goes through the same refusal. Buses stay in the
 * order given, and that order is what keeps the sends free of loops.
 */
#include "engine/audio_bus_layout.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* AUDIO_BUS_LAYOUT_OWNER = "AudioBusLayout";
}

// Gives the reason a bus cannot be appended, or nullopt when it can. The send is looked up among
// the buses already held, so a bus that feeds itself is refused too: its own name is not in the
// list yet.
std::optional<std::string> AudioBusLayout::refusal(std::string_view name, std::string_view send) const {
    if (name.empty()) {
        return std::string("a bus needs a name");
    }
    if (json::text_length(name) > MAX_NAME_LENGTH) {
        return format("bus name longer than %d characters", MAX_NAME_LENGTH);
    }
    if (index_of(name) >= 0) {
        return format("bus \"%s\" is listed twice", name);
    }
    if (!send.empty() && index_of(send) < 0) {
        return format("bus \"%s\" feeds \"%s\", which is not listed before it", name, send);
    }
    if (_buses.size() >= MAX_BUSES) {
        return format("more than %d buses", MAX_BUSES);
    }
    return std::nullopt;
}

bool AudioBusLayout::add(std::string name, std::string send) {
    if (auto why = refusal(name, send)) {
        log::error(AUDIO_BUS_LAYOUT_OWNER, *why);
        return false;
    }
    _buses.push_back({std::move(name), std::move(send)});
    return true;
}

int AudioBusLayout::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < _buses.size(); ++i) {
        if (_buses[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<AudioBusLayout> AudioBusLayout::from_json(const Json& document, std::string_view origin) {
    auto fail = [origin](const std::string& why) {
        log::error(AUDIO_BUS_LAYOUT_OWNER, std::string(origin) + ": " + why);
        return std::nullopt;
    };
    if (!document.is_object() || !document.contains("buses") || !document["buses"].is_array()) {
        return fail("expected an object with a \"buses\" list");
    }
    const Json& list = document["buses"];
    if (list.size() > MAX_BUSES) {
        return fail(format("more than %d buses", MAX_BUSES));
    }
    // Filled bus by bus and returned only when every entry has passed; one bad entry drops the
    // whole layout.
    AudioBusLayout layout;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        std::string where = format("buses[%d]", i);
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            return fail(where + ": expected an object with a \"name\" text");
        }
        // Leaving "send" out is allowed, but one that is present must be text, so null fails here.
        if (entry.contains("send") && !entry["send"].is_string()) {
            return fail(where + ".send: expected a bus name");
        }
        std::string name = entry["name"].get<std::string>();
        std::string send = json::string_or(entry, "send");
        // Checked here rather than through add so that the error line carries the origin and the
        // entry, such as buses[2].
        if (auto why = layout.refusal(name, send)) {
            return fail(where + ": " + *why);
        }
        layout._buses.push_back({std::move(name), std::move(send)});
    }
    return layout;
}

std::optional<AudioBusLayout> AudioBusLayout::load(std::string_view path) {
    auto text = files::read_text(path);
    if (!text) {
        log::error(AUDIO_BUS_LAYOUT_OWNER, format("cannot read %s", path));
        return std::nullopt;
    }
    json::ParseError error;
    auto document = json::parse(*text, &error);
    if (!document) {
        log::error(AUDIO_BUS_LAYOUT_OWNER, format("%s:%d: %s", path, error.line, error.message));
        return std::nullopt;
    }
    return from_json(*document, path);
}

}  // namespace quennor::engine
