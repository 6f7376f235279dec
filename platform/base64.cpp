/*
 * Turns bytes into padded Base64 text three at a time, and works out from the length and padding
 * of such text how many bytes it stands for, without decoding it.
 */
#include "platform/base64.h"

namespace quennor::base64 {

std::string encode(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += DIGITS[(group >> 18) & 63];
        text += DIGITS[(group >> 12) & 63];
        text += DIGITS[(group >> 6) & 63];
        text += DIGITS[group & 63];
    }
    std::size_t left = bytes.size() - i;
    // One byte left gives two digits and "==", two give three digits and one "="; the low bits not
    // filled stay zero. The single byte 0x4D becomes "TQ==".
    if (left > 0) {
        std::uint32_t group = bytes[i] << 16;
        if (left == 2) {
            group |= bytes[i + 1] << 8;
        }
        text += DIGITS[(group >> 18) & 63];
        text += DIGITS[(group >> 12) & 63];
        text += left == 2 ? DIGITS[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::size_t decoded_size(const std::string& text) {
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) {
        ++padding;
    }
    std::size_t size = text.size() / 4 * 3;
    // "TQ==" gives 3 - 2 = 1. The guard keeps a text like "==" (size 0, padding 2) from wrapping
    // round.
    return size >= padding ? size - padding : 0;
}

}  // namespace quennor::base64
