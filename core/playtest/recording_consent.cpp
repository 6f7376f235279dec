#include "core/playtest/recording_consent.h"

#include <algorithm>

namespace quennor {

bool RecordingConsent::is_answer(std::string_view text) {
    return std::any_of(ANSWERS.begin(), ANSWERS.end(), [&](const char* answer) { return text == answer; });
}

bool RecordingConsent::is_install_id(std::string_view text) {
    return text.size() == INSTALL_ID_LENGTH && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace quennor
