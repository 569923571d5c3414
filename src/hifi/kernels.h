// The hi-fi renderer's inner loops, built for each instruction set a machine may have: the
// band-limited steps and the conversion to 16-bit samples. A renderer takes the fastest set the
// machine runs when it is set up; every set gives the same samples bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hifi/band_limited_step.h"

namespace zantor {

// Writes `count` levels as signed 16-bit samples: times `gain` (output per unit of level),
// clipped to the 16-bit range, rounded to the nearest, halves away from zero.
using WriteSamplesFunction = void(const double* levels, double gain, std::int16_t* out,
                                  std::size_t count);

struct HifiKernels {
    const char* name;  // the instruction set they are built for
    bool runs;         // whether this machine can run them
    AddStepsFunction* addSteps;
    WriteSamplesFunction* writeSamples;
};

// Every set this build has, the plainest first, which every machine it is built for runs.
std::span<const HifiKernels> AllHifiKernels();
// The fastest set this machine runs: the last that runs.
const HifiKernels& FastestHifiKernels();

}  // namespace zantor
