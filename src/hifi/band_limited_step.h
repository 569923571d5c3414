// Band-limited steps: a change of level at any instant, as the output samples a low-pass that
// stops at the output's half rate would give, so that no step's harmonics fold back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zantor {

// Taps of one step's difference kernel, and the phases the table holds per output sample. A
// step lands kStepDelay samples after its instant.
inline constexpr std::size_t kStepTaps = 48;
inline constexpr std::size_t kStepPhases = 64;
inline constexpr double kStepDelay = (kStepTaps - 1) / 2.0 - 1.0;

// The widest vector a kernel adds, in floats. A kernel writes a step's taps from the vector
// boundary at or before its first, so that a later step's loads meet the earlier step's stores
// whole: a buffer of differences starts on such a boundary (kStepAlignment floats) and has
// kStepAlignment floats of room past its last step's taps.
inline constexpr std::size_t kStepAlignment = 16;

// Each phase's taps with kStepAlignment zeros on either side, so that a kernel of any width
// reads the taps shifted to its vector boundary from one row. Phase kStepPhases is a whole
// sample later than phase 0, the second end of the last phase's interpolation.
inline constexpr std::size_t kStepRow = kStepAlignment + kStepTaps + kStepAlignment;
using StepTable = std::array<std::array<float, kStepRow>, kStepPhases + 1>;

// A step ready for a kernel: the output sample of its first tap, the phase of the table it
// falls in, and its height split between that phase's row and the next's.
struct PlacedStep {
    std::uint32_t sample;
    std::uint32_t phase;
    float lower;
    float upper;
};

// Places a step of `height` at `at` output samples (at >= 0, below 2^26). at times kStepPhases
// is exact in a double, and for an instant at or after 0 truncation is the floor: no rounding call
// and no division.
inline PlacedStep PlaceStep(double at, float height) {
    constexpr std::uint32_t kPhases = kStepPhases;
    const double scaled = at * kPhases;
    const auto point = static_cast<std::uint32_t>(scaled);
    const float upper = static_cast<float>(scaled - static_cast<double>(point)) * height;
    return {point / kPhases, point % kPhases, height - upper, upper};
}

// Adds `count` placed steps, in their order, into a buffer of differences (sample k minus
// sample k - 1), aligned and with room as kStepAlignment says. Summed up, the differences give
// the band-limited level; the kernel of each phase sums to 1, so the sum settles at the new
// level. Every build of it gives the same floats bit for bit: each tap is lower * a + upper * b,
// added to the buffer, in the same order, without fused multiply-adds.
using AddStepsFunction = void(float* differences, const StepTable& table, const PlacedStep* steps,
                              std::size_t count);

// The table, built on the first call (thread-safe); it is read-only after and shared by every
// renderer.
const StepTable& BandLimitedStepTable();

}  // namespace zantor
