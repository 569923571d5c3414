// Control characters and bytes that are no UTF-8 out of names, and lines cut to a terminal's
// width: every name fc14 prints goes through here.
#include "printable.h"

namespace fc14tool {

namespace {

bool InRange(std::string_view text, std::size_t at, unsigned low, unsigned high) {
    if (at >= text.size()) {
        return false;
    }
    const auto c = static_cast<unsigned char>(text[at]);
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 where the byte there
// begins none: a stray continuation byte, a sequence cut short, an overlong form, a surrogate or
// a code point past U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        return InRange(text, at + 1, 0x80, 0xBF) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        return InRange(text, at + 1, low, high) && InRange(text, at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        return InRange(text, at + 1, low, high) && InRange(text, at + 2, 0x80, 0xBF) &&
                       InRange(text, at + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

void AppendEscapedByte(std::string& shown, char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    const auto c = static_cast<unsigned char>(byte);
    shown += "\\x";
    shown += kDigits[c >> 4];
    shown += kDigits[c & 0xF];
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            AppendEscapedByte(shown, text[i]);
        } else if (c < 0x20 || c == 0x7F ||
                   (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            shown += '?';  // C0, DEL and U+0080..U+009F: CSI (U+009B) among them
        } else {
            shown.append(text.substr(i, length));
        }
        i += length == 0 ? 1 : length;
    }
    return shown;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string ExactBytes(std::string_view text) {
    std::string exact;
    exact.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            AppendEscapedByte(exact, text[i]);
        } else if (text[i] == '\\') {
            exact += "\\\\";
        } else {
            exact.append(text.substr(i, length));
        }
        i += length == 0 ? 1 : length;
    }
    return exact;
}

std::string FitToWidth(std::string line, int width) {
    const std::size_t columns = width > 1 ? static_cast<std::size_t>(width - 1) : 1;
    if (line.size() <= columns) {
        return line;
    }
    std::size_t cut = columns;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    line.resize(cut);
    return line;
}

}  // namespace fc14tool
