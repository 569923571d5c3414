// The status block fc14 play keeps on a terminal: what plays, where it is, and what each voice
// does, redrawn in place a few times a second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tool_tune.h"

namespace fc14tool {

inline constexpr std::size_t kStatusLines = 7;

enum class PlayState : std::uint8_t {
    playing,
    paused,
    finished,  // the last file has played to its end
    stopped,   // by a key or a signal
};

// Every count of samples is of frames of `sound`, at its rate.
struct PlayerStatus {
    std::string name;        // the file's name without its folder
    std::string title;       // the tune's title as a list gives it, or ""
    std::size_t fileNumber;  // from 1
    std::size_t fileCount;
    std::uint64_t heard;        // samples of the tune heard so far
    std::uint64_t length;       // samples it plays in all, or ZANTOR_ENDLESS
    std::uint64_t firstPass;    // samples of its first pass
    std::uint64_t laterPasses;  // samples of each pass after the first
    std::uint32_t loops;        // the passes asked for: 0 for ever, 1 also for a length in samples
    PlayState state;
    std::uint32_t volume;  // percent
    std::uint8_t mutedVoices;
    zantor_tick_view tick;       // the tick being heard
    zantor_output_format sound;  // the sound the device plays
    bool showPatterns;           // the pattern view in place of the voices' meters
    // For the pattern view: what each voice plays in the sequence row being heard, where the
    // library gave it.
    std::array<std::optional<zantor_pattern_view>, 4> patterns;
};

// The block's lines, each fitted to `width` columns without wrapping. Each line is made of
// fields, shown whole or left out: a narrower terminal drops the less needed ones (the file
// line's sound first, then the file's name beside a title, then the count), never a word in
// half; the voices' meters grow shorter instead, and only the first field of a line is ever
// cut, where it alone is too wide. The file line names the tune by its title where a list gave
// one, the file's name beside it in brackets, and ends with the sound that plays ("exact 22050
// Hz mono", "hi-fi 48000 Hz stereo 50, filter a500"). A play longer than one pass shows the time
// within the pass being heard and which pass it is; times show tenths of a second where the pass
// is shorter than ten seconds. Once the play has finished or stopped the meters are at rest.
std::array<std::string, kStatusLines> FormatStatus(const PlayerStatus& status, int width);

// A length of `frames` at `rate` frames a second as minutes and seconds, "M:SS", as the tool
// shows every length.
std::string MinutesOf(std::uint64_t frames, std::uint32_t rate);

// Draws the block on standard output, or the pattern view where the status asks for it, on a
// terminal `width` by `height`: below what is there the first time, in place after that, also
// where the one view takes the place of the other. The cursor is hidden while the block is
// shown.
void StatusDraw(const PlayerStatus& status, int width, int height);
// Takes the block off the screen, so that a message can be printed where it stood; the next
// draw puts it back below the message.
void StatusClear();
// Leaves the block as it was last drawn and gives the cursor back, on the line below.
void StatusEnd();

}  // namespace fc14tool
