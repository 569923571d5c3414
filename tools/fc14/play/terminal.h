// The terminal fc14 play runs on: keys read one at a time without echo, and its width.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fc14tool {

enum class PlayerKey : std::uint8_t {
    pause,          // space: pause or go on
    next,           // n, or > as other players have it
    previous,       // p, or <
    forward,        // right arrow: ten seconds on
    back,           // left arrow: ten seconds back
    forwardMinute,  // up arrow: a minute on
    backMinute,     // down arrow: a minute back
    mute1,          // 1..4: mute or unmute that voice; mute1 + v for voice v
    mute2,
    mute3,
    mute4,
    muteAll,  // m: every voice muted, or the voices as they were
    louder,   // + (or =, the same key unshifted), or 0: the volume up a step
    quieter,  // -, or 9: the volume down a step
    view,     // v: the pattern view in place of the status block, or back
    quit,
};

// The keys in bytes a terminal sent. Arrows come as ESC [ C or, in application mode,
// ESC O C; anything else is ignored. Beside fc14's own keys, those other terminal players
// use for the same things are taken too.
std::vector<PlayerKey> DecodeKeys(std::string_view bytes);

// Saves the settings of standard input, when it is a terminal, and puts it into key-at-a-time
// mode without echo where this process is in the terminal's foreground (otherwise
// TerminalKeysResume does once it is); signals such as Ctrl-C still reach the program. Returns
// 1 when keys are read from now on, or 0.
int TerminalKeysStart();
// Gives the terminal back exactly the settings it had before TerminalKeysStart, and reads no
// keys until TerminalKeysResume. In the background it leaves the terminal alone: the one in the
// foreground owns it, and touching it would stop this process with SIGTTOU.
void TerminalKeysStop();
// Puts the terminal into key-at-a-time mode again, also where a shell changed its settings
// while this process was stopped; the settings given back at the end stay those that
// TerminalKeysStart saved. Does nothing without a terminal or in the background. Returns 1
// when keys are read from now on, or 0.
int TerminalKeysResume();
// Whether the key-at-a-time mode is gone: after TerminalKeysStop, before the first
// TerminalKeysResume in the foreground, or where a shell changed the settings while this process
// was stopped. False where keys are not read from a terminal.
bool TerminalKeysLost();
// Whether this process is in the foreground of its terminal: that of standard input, or of
// standard output where standard input is none. True where there is no terminal to share.
bool TerminalInForeground();
// Waits up to `milliseconds` for keys (less when a signal comes) and returns those that came.
std::vector<PlayerKey> TerminalReadKeys(int milliseconds);

// Whether standard output is a terminal, which the status block can be drawn on.
bool TerminalOnOutput();
// Columns of the terminal on standard output, or 80 when it does not say.
int TerminalWidth();
// Rows of the terminal on standard output, or 24 when it does not say.
int TerminalHeight();

}  // namespace fc14tool
