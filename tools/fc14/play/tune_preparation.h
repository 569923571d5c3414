// Loading a module and measuring its passes away from the player's loop: a named pipe may keep
// the load waiting for its writer, and meanwhile the tune before plays on, the keys work and a
// signal ends the program at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tool_tune.h"

namespace fc14tool {

// What every tune of a play is prepared for, as the command line asked.
struct TuneSettings {
    std::optional<std::uint64_t> samples;  // a fixed length in frames of `sound`; none: passes
    std::uint32_t loops;                   // passes; 0 for ever
    std::uint64_t fadeSamples;             // the end of the length that fades out
    zantor_output_format sound;            // the sound the device plays
};

// A tune ready to be queued to the device, with the lengths the status block shows.
struct PlayingTune {
    std::size_t index;          // in the play order
    TunePtr tune;               // its length and fade set; at 0 until the player renders it
    std::uint64_t length;       // samples to play, or ZANTOR_ENDLESS
    std::uint64_t firstPass;    // samples of the first pass
    std::uint64_t laterPasses;  // samples of each pass after it (the second pass's length)
    std::string damage;         // the line that says the file is damaged; empty for a sound one
};

struct PreparationResult {
    std::shared_ptr<PlayingTune> tune;  // null when the file cannot be played
    std::string error;                  // then: why, in one sentence naming the file
};

struct Preparation;  // one file being prepared on a thread of its own

// Starts preparing the file at `path` for play with `settings` (its length, passes, fade and
// sound). The preparation runs on its own thread, which takes none of the signals that end the
// player (the file is opened here and now, which never waits, so that one that is not there
// fails at once); the tune it makes is used by no other thread until PreparationTake hands it
// over.
std::shared_ptr<Preparation> PrepareTune(const std::string& path, std::size_t index,
                                         const TuneSettings& settings);
// The result once the preparation has finished, handed over once; nothing before, and nothing
// after it was handed over. Never waits. A preparation dropped unfinished finishes on its
// thread and frees what it made.
std::optional<PreparationResult> PreparationTake(Preparation& preparation);
// What the preparation has to tell the user meanwhile (that it waits for a pipe's writer), each
// line once.
std::vector<std::string> PreparationNotes(Preparation& preparation);
std::size_t PreparationIndex(const Preparation& preparation);

}  // namespace fc14tool
