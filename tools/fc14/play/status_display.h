// The status block fc14 play keeps on a terminal: what plays, where it is, and what each voice
// does, redrawn in place a few times a second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tool_tune.h"

namespace fc14tool {

inline constexpr std::size_t kStatusLines = 7;

struct PlayerStatus {
    std::string name;        // the file's name without its folder
    std::size_t fileNumber;  // from 1
    std::size_t fileCount;
    std::uint64_t heard;        // samples of the tune heard so far
    std::uint64_t passSamples;  // one pass of the tune
    std::uint32_t loops;        // the passes asked for; 0 for ever
    bool paused;
    std::uint8_t mutedVoices;
    zantor_tick_view tick;  // the tick being heard
};

// The block's lines, each cut to fit `width` columns without wrapping.
std::array<std::string, kStatusLines> FormatStatus(const PlayerStatus& status, int width);

// Draws the block on standard output: below what is there the first time, in place after that.
// The cursor is hidden while the block is shown.
void StatusDraw(const PlayerStatus& status, int width);
// Takes the block off the screen, so that a message can be printed where it stood; the next
// draw puts it back below the message.
void StatusClear();
// Leaves the block as it was last drawn and gives the cursor back, on the line below.
void StatusEnd();

}  // namespace fc14tool
