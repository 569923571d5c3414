// Control characters out of names, and lines cut to a terminal's width: every name fc14 prints
// goes through here.
#include "printable.h"

namespace fc14tool {

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            shown += '?';
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            shown += '?';  // U+0080..U+009F: CSI (U+009B) among them
            ++i;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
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
