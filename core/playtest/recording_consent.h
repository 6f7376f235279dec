#pragma once
// The playtest recording consent rules: the answers a player can give and the form of an install id. Static
// only; the rules that change the settings' consent fields join with the recording work.

#include <array>
#include <string_view>

namespace quennor {

class RecordingConsent {
public:
    static constexpr const char* UNASKED = "unasked";
    static constexpr const char* AGREED = "agreed";
    static constexpr const char* DECLINED = "declined";
    static constexpr std::array<const char*, 3> ANSWERS{UNASKED, AGREED, DECLINED};
    // An install id is this many characters of lower-case hexadecimal.
    static constexpr std::size_t INSTALL_ID_LENGTH = 32;

    [[nodiscard]] static bool is_answer(std::string_view text);
    // Exactly INSTALL_ID_LENGTH characters, each one of 0-9 and a-f.
    [[nodiscard]] static bool is_install_id(std::string_view text);

    RecordingConsent() = delete;
};

}  // namespace quennor
