// POSIX terminal handling for the player: raw keys through termios, the width through ioctl.
#include "terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace fc14tool {

namespace {

// Puts the terminal on standard input into a mode without line editing or echo, turns the bytes it
// sends into player keys, and gives the old settings back. Two flags steer this: one says that
// there are settings to return to, the other that the key mode is on. TerminalKeysStart has to run
// first, because stopping, resuming and the check for a lost mode all work from the settings it
// stores. Reading waits in poll() and passes what came to DecodeKeys.
constexpr char kEscape = '\x1b';

termios savedSettings{};
termios keysSettings{};      // the key-at-a-time mode made of them
bool settingsSaved = false;  // standard input is a terminal that can be read
bool keysStarted = false;    // and it is in key-at-a-time mode now

}  // namespace

std::vector<PlayerKey> DecodeKeys(std::string_view bytes) {
    std::vector<PlayerKey> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // An arrow needs both bytes after the escape; with fewer left, the escape falls to the
        // switch and is dropped.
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
            // Skips the third byte even when it names no arrow, so the 3 in ESC [ 3 ~ does not
            // mute a voice.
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
            case 'q':
            case 'Q':
                keys.push_back(PlayerKey::quit);
                break;
            case '1':
            case '2':
            case '3':
            case '4':
                // Relies on mute1 to mute4 being consecutive: '3' - '1' is 2, which gives mute3.
                keys.push_back(
                    static_cast<PlayerKey>(static_cast<int>(PlayerKey::mute1) + (c - '1')));
                break;
            default:
                break;
        }
    }
    return keys;
}

int TerminalKeysStart() {
    settingsSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &savedSettings) == 0;
    keysSettings = savedSettings;
    keysSettings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With both at 0, read() returns at once with whatever is there; the waiting is left to
    // poll().
    keysSettings.c_cc[VMIN] = 0;
    keysSettings.c_cc[VTIME] = 0;
    return TerminalKeysResume();
}

void TerminalKeysStop() {
    if (keysStarted && TerminalInForeground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
    // Cleared in the background too, so that TerminalKeysLost reports the mode as gone.
    keysStarted = false;
}

int TerminalKeysResume() {
    if (!settingsSaved || !TerminalInForeground()) {
        return 0;
    }
    keysStarted = tcsetattr(STDIN_FILENO, TCSANOW, &keysSettings) == 0;
    return keysStarted ? 1 : 0;
}

bool TerminalKeysLost() {
    if (!settingsSaved) {
        return false;
    }
    termios now{};
    // Compares just the settings that TerminalKeysStart changes; settings that cannot be read
    // count as lost.
    return !keysStarted || tcgetattr(STDIN_FILENO, &now) != 0 ||
           now.c_lflag != keysSettings.c_lflag || now.c_cc[VMIN] != keysSettings.c_cc[VMIN] ||
           now.c_cc[VTIME] != keysSettings.c_cc[VTIME];
}

bool TerminalInForeground() {
    const int terminal = isatty(STDIN_FILENO) != 0 ? STDIN_FILENO : STDOUT_FILENO;
    // A terminal that is not this session's controlling one has no foreground to ask about.
    const pid_t foreground = tcgetpgrp(terminal);
    // tcgetpgrp gives -1 on failure, which counts as foreground.
    return foreground < 0 || foreground == getpgrp();
}

std::vector<PlayerKey> TerminalReadKeys(int milliseconds) {
    if (!keysStarted) {
        // Without keys this is a plain sleep that a signal still cuts short, so a calling loop
        // keeps its pace.
        poll(nullptr, 0, milliseconds);
        return {};
    }
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    // 0 is a timeout and -1 a failure, such as a signal during the wait; neither brings keys.
    if (poll(&input, 1, milliseconds) <= 0) {
        return {};
    }
    char bytes[64];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) {
        return {};
    }
    if (count <= 0) {
        // Readable with nothing to read: the terminal has hung up. Stop reading it, so that the
        // player goes on without keys instead of spinning.
        TerminalKeysStop();
        // Makes TerminalKeysResume refuse and TerminalKeysLost answer false from now on, so the
        // mode is not tried again.
        settingsSaved = false;
        return {};
    }
    return DecodeKeys(std::string_view(bytes, static_cast<std::size_t>(count)));
}

bool TerminalOnOutput() {
    return isatty(STDOUT_FILENO) != 0;
}

int TerminalWidth() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return 80;
    }
    return size.ws_col;
}

}  // namespace fc14tool
