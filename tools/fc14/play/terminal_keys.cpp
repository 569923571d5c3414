// The bytes a terminal sends for the player's keys, the same on every terminal emulator in use.
#include "terminal.h"

namespace fc14tool {

namespace {

// Turns a run of bytes into player keys in one pass from left to right, keeping their order and
// holding nothing over from one call to the next.
constexpr char kEscape = '\x1b';

}  // namespace

std::vector<PlayerKey> DecodeKeys(std::string_view bytes) {
    std::vector<PlayerKey> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // The length test comes before the two bytes are looked at, so an escape near the end
        // never reads past the view. Such an escape goes on to the switch, which ignores it.
        if (c == kEscape && i + 2 < bytes.size() && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            if (bytes[i + 2] == 'C') {
                keys.push_back(PlayerKey::forward);
            } else if (bytes[i + 2] == 'D') {
                keys.push_back(PlayerKey::back);
            } else if (bytes[i + 2] == 'A') {
                keys.push_back(PlayerKey::forwardMinute);
            } else if (bytes[i + 2] == 'B') {
                keys.push_back(PlayerKey::backMinute);
            }
            // Together with the loop's own step this moves past all three bytes. Otherwise the
            // last one would be read as a key of its own, as the 3 in ESC [ 3 ~ would be.
            i += 2;
            continue;
        }
        switch (c) {
            case ' ':
                keys.push_back(PlayerKey::pause);
                break;
            case 'n':
            case 'N':
            case '>':
                keys.push_back(PlayerKey::next);
                break;
            case 'p':
            case 'P':
            case '<':
                keys.push_back(PlayerKey::previous);
                break;
            case '+':
            case '=':
            case '0':
                keys.push_back(PlayerKey::louder);
                break;
            case '-':
            case '9':
                keys.push_back(PlayerKey::quieter);
                break;
            case 'm':
            case 'M':
                keys.push_back(PlayerKey::muteAll);
                break;
            case 'v':
            case 'V':
                keys.push_back(PlayerKey::view);
                break;
            case 'q':
            case 'Q':
                keys.push_back(PlayerKey::quit);
                break;
            case '1':
            case '2':
            case '3':
            case '4':
                // The digit's distance from '1' is added to mute1, so '4' gives mute1 + 3, which
                // is mute4. The four mute values must stay together and in this order in the enum.
                keys.push_back(
                    static_cast<PlayerKey>(static_cast<int>(PlayerKey::mute1) + (c - '1')));
                break;
            default:
                break;
        }
    }
    return keys;
}

}  // namespace fc14tool
