// Measures the replayer's work per tick from the outside: every read of module data is
// counted, and each tick's count is held against a fixed bound.
//
// Every loop the tick runs (a frequency-sequence pass, a chain of volume jumps, a row step)
// reads at least one module byte per round, so the number of reads bounds the number of rounds.
// Targets that link fc14_tick_work get the linker options that wrap two functions of the
// replayer at link time: its one accessor ModuleByte, whose calls are counted, and its tick
// FcTick, which begins and ends each tick's count. So every tick the program runs is measured,
// whoever calls it (the library's playback, a pass measure, a mixer given FcTick), and the core
// itself carries no hook.
#pragma once

#include <cstdint>

namespace fc14work {

// The most module reads one tick may make, from the core's own limits on a tick's work. A voice
// makes at most one row step (the end test, the sequence advance, the row, the portamento
// parameter and the five header bytes of a volume sequence: 13 reads); one frequency-sequence
// pass, which the replayer cuts after 32768 jumps or where it first comes back to a place: at
// most 32769 steps of 2 reads (the command and its argument), and for a walk that came back at
// most twice that many again to find the first place it came back to, then the command that ends
// the pass (5 reads: the end test, the command, two arguments, the fetch); and one volume step,
// cut at the latest at its 65th jump, so at most 66 rounds of at most 3 reads. Four voices make a
// tick.
inline constexpr std::uint64_t kRowStepReads = 13;
inline constexpr std::uint64_t kFreqPassReads = 3 * 2 * (32768 + 1) + 5;
inline constexpr std::uint64_t kVolumeStepReads = 3 * (65 + 1);
inline constexpr std::uint64_t kMaxReadsPerTick =
    4 * (kRowStepReads + kFreqPassReads + kVolumeStepReads);

// A tick callback for a mixer started by hand, `tune` being the Tune: FcTick, measured like every
// other call of it.
void CountedTick(void* tune);

// What the ticks since the last ResetTickWork did.
struct TickWork {
    std::uint64_t ticks;
    std::uint64_t reads;             // all reads of module data within ticks
    std::uint64_t largestTickReads;  // the most reads of any one tick
};
TickWork MeasuredWork();
void ResetTickWork();

}  // namespace fc14work
