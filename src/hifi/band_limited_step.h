// Band-limited steps: a change of level at any instant, as the output samples a low-pass that
// stops at the output's half rate would give, so that no step's harmonics fold back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zantor {

// Taps of one step's difference kernel, and the phases the table holds per output sample. A
// step lands kStepDelay samples after its instant.
inline constexpr std::size_t kStepTaps = 48;
inline constexpr std::size_t kStepPhases = 64;
inline constexpr double kStepDelay = (kStepTaps - 1) / 2.0 - 1.0;

// Adds a step of `height` at `at` output samples into a buffer of differences (sample k minus
// sample k - 1): at + kStepTaps must lie inside it. Summed up, the differences give the
// band-limited level. The kernel of each phase sums to 1, so the sum settles at the new level.
// Needs the table: call PrepareBandLimitedSteps first.
void AddBandLimitedStep(float* differences, double at, float height);
// Builds the table once (thread-safe); it is read-only after and shared by every renderer.
void PrepareBandLimitedSteps();

}  // namespace zantor
