// The hi-fi renderer: the tune's four channel registers played as the machine plays them, each
// channel a staircase of sample bytes held for `period` ticks of the 3579546 Hz channel clock,
// turned into output samples by band-limited steps, voices 1 and 4 on the left and 2 and 3 on
// the right, through the output filters of a chosen model, at any rate from 8000 to 192000.
//
// It reads the registers the replayer writes (period, volume, latched start and length, on) and
// calls its tick callback exactly 50 times a second of output, the fraction of a sample carried,
// so that a register write made by a tick governs from that tick on whatever the size of the
// render calls. Where it plays each channel is its own. It keeps the exact mixer's one-shot
// behaviour: at the end of a one-shot segment the channel parks at the latched start, silent for
// the rest of the tick, until a new period sets it going.
//
// Threads: a HifiState belongs to one tune and is used with it on one thread at a time. Nothing
// is allocated and no lock is taken while rendering.
#pragma once

#include <array>
#include <cstdint>

#include "channels/channels.h"
#include "hifi/band_limited_step.h"
#include "hifi/kernels.h"
#include "hifi/output_filters.h"

namespace zantor {

inline constexpr std::uint32_t kHifiLowestRate = 8000;
inline constexpr std::uint32_t kHifiHighestRate = 192000;
inline constexpr std::uint32_t kHifiDefaultRate = 48000;
// Half the difference between the sides: each side holds 3/4 of its own voices and 1/4 of the
// other side's, wide enough to place the voices and gentle on headphones.
inline constexpr std::uint32_t kHifiDefaultSeparation = 50;
// Output per unit of level (a sample byte times a volume), chosen so that the stereo sound at
// its default separation measures as loud as the exact sound (EBU R128, within 1 LU on the demo
// and on tunes of other shapes; the exact sound sums the four voices at one unit each). Two
// full-volume voices on one side reach 16384 x 21/16 = 21504, 3.7 dB below full scale, which
// leaves room for the steps' overshoot; the high-pass can swing a level held for long to nearly
// twice its height, and a sample past full scale is clipped there, never wrapped.
inline constexpr double kHifiGain = 21.0 / 16.0;
// The listener's gain on top of it, in dB: down far enough to sit under other sounds, up as far
// as a quiet tune needs before most of it clips.
inline constexpr double kHifiLowestGain = -24.0;
inline constexpr double kHifiHighestGain = 12.0;

struct HifiFormat {
    std::uint32_t rate;        // output frames a second, 8000..192000
    std::uint32_t channels;    // 2: stereo; 1: the mix of both sides
    std::uint32_t separation;  // stereo only: 0 both sides alike .. 100 hard left and right
    HifiFilter filter;
    double gain = 0.0;  // dB, kHifiLowestGain..kHifiHighestGain; 0: kHifiGain alone
};

inline constexpr HifiFormat kHifiDefaultFormat{kHifiDefaultRate, 2, kHifiDefaultSeparation,
                                               HifiFilter::none, 0.0};

// True when every field the format's output reads lies in its range: mono reads no separation.
bool HifiFormatValid(const HifiFormat& format);

// The frames rendered at most between two looks at the registers' timing.
inline constexpr std::uint32_t kHifiBlock = 512;

// What one channel's staircase is doing.
struct HifiVoice {
    float level;          // the output level being held, a sample byte times its volume
    double untilFetch;    // channel clock ticks from the block's start to the next byte
    bool silentThisTick;  // parked at a one-shot's end: silent until the next tick
};

// Both sides' level differences for a block, with room for the steps' tails past it.
using HifiDifferences = std::array<std::array<float, kHifiBlock + kStepTaps + kStepAlignment>, 2>;

// Each voice's own sound, for a caller that wants the voices apart: its band-limited steps (at
// the frames and, with a filter, half a frame before them), its level summed so far and its
// output filters, as a side has them, and the rest of the block a call ended in. The voices'
// differences go in pairs, voice v in pair v / 2 at v % 2, so that they are summed as the sides
// are.
struct HifiVoiceParts {
    alignas(kStepAlignment * sizeof(float)) std::array<HifiDifferences, 2> differences;
    alignas(kStepAlignment * sizeof(float)) std::array<HifiDifferences, 2> halfwayDifferences;
    std::array<std::array<double, 2>, 2> summed;
    std::array<std::array<double, 2>, 2> halfwaySummed;
    std::array<OutputFilters, 4> filters;
    std::array<std::array<std::int16_t, kHifiBlock>, 4> kept;
};

struct HifiState {
    HifiFormat format;
    TickCallback tickCallback;
    void* tickContext;
    // Where each channel plays, and whether it holds its byte: from a reset or a one-shot's end
    // until its next period write, as the exact mixer's step of 0 does.
    ChannelPlaces places;
    std::array<bool, 4> held;
    double clocksPerFrame;        // channel clock ticks per output frame
    double framesPerClock;        // and its inverse, so that placing a step needs no division
    std::uint32_t framesToTick;   // frames left before the next tick
    std::uint32_t tickRemainder;  // the fraction of a frame carried, in 1/50 frames
    double outputGain;            // output per unit of level: kHifiGain and the format's gain
    std::array<HifiVoice, 4> voices;
    // The band-limited steps' table, and the inner loops, the fastest the machine runs.
    const StepTable* stepTable;
    const HifiKernels* kernels;
    // Each side's level differences for a block and the steps' tails past it, on the kernels'
    // vector boundary; the level summed up so far; and the true level, to take out the float
    // rounding the differences collect.
    alignas(kStepAlignment * sizeof(float)) HifiDifferences differences;
    std::array<double, 2> summed;
    std::array<double, 2> trueLevel;
    // With a filter, the same again for the level half a frame before each frame: the filters
    // run at twice the rate.
    alignas(kStepAlignment * sizeof(float)) HifiDifferences halfwayDifferences;
    std::array<double, 2> halfwaySummed;
    std::array<OutputFilters, 2> filters;
    // The block a call ended inside: its frames before keptTaken have been handed out.
    std::array<std::int16_t, kHifiBlock * 2> kept;
    std::uint32_t keptFrames;
    std::uint32_t keptTaken;
    // Where the voices apart are made, owned by the caller; null when they are not. Init and
    // reset keep it and reset what it holds.
    HifiVoiceParts* voiceParts;
};

// Takes the format (which must be valid) and the tick, and resets: the next render begins with a
// tick. Every channel at the start of the silent word, holding it, until the channels' writes say
// otherwise.
void HifiInit(HifiState& state, const HifiFormat& format, TickCallback tickCallback,
              void* tickContext);
// Silence, channels' staircases at rest, filters cleared, tick clock at 0: as HifiInit leaves it,
// but for where the channels play.
void HifiReset(HifiState& state);
// Writes `frames` frames of signed 16-bit samples (interleaved left, right in stereo), calling
// the tick callback whenever a tick falls due, just before the frame it governs. Levels
// are scaled by the output gain, rounded to the nearest step and clipped to the 16-bit range,
// without dither. A count of 0
// does nothing.
void HifiRender(const Channels& channels, HifiState& state, std::int16_t* out,
                std::uint32_t frames);
// As HifiRender, and when the state has voiceParts, voice v's own samples into voices[v]
// (`frames` each): each voice through the steps and filters alone, at the mix's gain, before it
// is placed left or right. `voices` may be null: the voices are made all the same, so that they
// stay current; without voiceParts none are made and `voices` is not read.
void HifiRenderVoices(const Channels& channels, HifiState& state, std::int16_t* out,
                      std::int16_t* const* voices, std::uint32_t frames);
// Moves the channels and the tick clock on by `frames` frames as HifiRender would, calling the
// tick callback just as often, without making sound: a seek's silent replay. The block it ends
// in is rendered, so that the frames after it are the frames HifiRender would give, but for the
// band-limited steps and the filters, which were at rest before that block: a seek that renders
// a short stretch before the frame it wants hears exactly what a render from the start hears.
void HifiSkip(const Channels& channels, HifiState& state, std::uint32_t frames);

}  // namespace zantor
