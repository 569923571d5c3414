// POSIX terminal handling for the player: raw keys through termios, the width through ioctl.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "terminal.h"

namespace fc14tool {

namespace {

termios savedSettings{};
termios keysSettings{};      // the key-at-a-time mode made of them
bool settingsSaved = false;  // standard input is a terminal that can be read
bool keysStarted = false;    // and it is in key-at-a-time mode now

}  // namespace

int TerminalKeysStart() {
    settingsSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &savedSettings) == 0;
    keysSettings = savedSettings;
    keysSettings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keysSettings.c_cc[VMIN] = 0;
    keysSettings.c_cc[VTIME] = 0;
    return TerminalKeysResume();
}

void TerminalKeysStop() {
    if (keysStarted && TerminalInForeground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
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
    return !keysStarted || tcgetattr(STDIN_FILENO, &now) != 0 ||
           now.c_lflag != keysSettings.c_lflag || now.c_cc[VMIN] != keysSettings.c_cc[VMIN] ||
           now.c_cc[VTIME] != keysSettings.c_cc[VTIME];
}

bool TerminalInForeground() {
    const int terminal = isatty(STDIN_FILENO) != 0 ? STDIN_FILENO : STDOUT_FILENO;
    // A terminal that is not this session's controlling one has no foreground to ask about.
    const pid_t foreground = tcgetpgrp(terminal);
    return foreground < 0 || foreground == getpgrp();
}

std::vector<PlayerKey> TerminalReadKeys(int milliseconds) {
    if (!keysStarted) {
        poll(nullptr, 0, milliseconds);
        return {};
    }
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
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

int TerminalHeight() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
        return 24;
    }
    return size.ws_row;
}

}  // namespace fc14tool
