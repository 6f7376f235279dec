#pragma once
// Key codes. The values are SDL's keycodes, so events translate without a table; the names are ours.

#include <cstdint>
#include <string>
#include <string_view>

namespace quennor::engine {

using KeyCode = std::int32_t;

namespace keys {
constexpr KeyCode scancode_key(int scancode) { return scancode | (1 << 30); }

constexpr KeyCode UNKNOWN = 0;
constexpr KeyCode ENTER = '\r';
constexpr KeyCode ESCAPE = 27;
constexpr KeyCode BACKSPACE = 8;
constexpr KeyCode TAB = '\t';
constexpr KeyCode SPACE = ' ';
constexpr KeyCode DELETE = 127;
constexpr KeyCode A = 'a';
constexpr KeyCode C = 'c';
constexpr KeyCode V = 'v';
constexpr KeyCode X = 'x';
constexpr KeyCode F1 = scancode_key(58);
constexpr KeyCode F8 = scancode_key(65);
constexpr KeyCode F12 = scancode_key(69);
constexpr KeyCode HOME = scancode_key(74);
constexpr KeyCode PAGE_UP = scancode_key(75);
constexpr KeyCode END = scancode_key(77);
constexpr KeyCode PAGE_DOWN = scancode_key(78);
constexpr KeyCode RIGHT = scancode_key(79);
constexpr KeyCode LEFT = scancode_key(80);
constexpr KeyCode DOWN = scancode_key(81);
constexpr KeyCode UP = scancode_key(82);
constexpr KeyCode KP_ENTER = scancode_key(88);
constexpr KeyCode AC_BACK = scancode_key(270);
}  // namespace keys

// The name shown for a key ("Return", "Left", "A"); empty for an unknown code.
[[nodiscard]] std::string key_name(KeyCode key);
// The key of a name, any case ("Space", "Return", "Left", "A"; "Enter" is the Return key); UNKNOWN for a name
// that names no key.
[[nodiscard]] KeyCode key_from_name(std::string_view name);
// The physical key (a USB HID usage code, as key events carry it) that gives the key on the present layout;
// 0 for none.
[[nodiscard]] int physical_key_of(KeyCode key);

}  // namespace quennor::engine
