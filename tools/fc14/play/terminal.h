// The terminal fc14 play runs on: keys read one at a time without echo, and its width.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fc14tool {

enum class PlayerKey : std::uint8_t {
    pause,  // space: pause or go on
    next,
    previous,
    forward,  // right arrow: ten seconds on
    back,     // left arrow: ten seconds back
    mute1,    // 1..4: mute or unmute that voice; mute1 + v for voice v
    mute2,
    mute3,
    mute4,
    louder,   // + (or =, the same key unshifted): the volume up a step
    quieter,  // -: the volume down a step
    quit,
};

// The keys in bytes a terminal sent. Arrows come as ESC [ C or, in application mode,
// ESC O C; anything else is ignored.
std::vector<PlayerKey> DecodeKeys(std::string_view bytes);

// Puts standard input, when it is a terminal, into key-at-a-time mode without echo; signals
// such as Ctrl-C still reach the program. Returns 1, or 0 when there is no terminal to read.
int TerminalKeysStart();
// Gives the terminal back exactly the settings it had before TerminalKeysStart.
void TerminalKeysStop();
// Waits up to `milliseconds` for keys (less when a signal comes) and returns those that came.
std::vector<PlayerKey> TerminalReadKeys(int milliseconds);

// Columns of the terminal on standard output, or 80 when it does not say.
int TerminalWidth();

}  // namespace fc14tool
