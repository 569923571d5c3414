// The loops of the hi-fi kernels: the files that build them for each instruction set include
// them. Always inlined, so that they are built for the instruction set of the kernel that calls
// them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hifi/hifi.h"

namespace zantor {

// Adds the steps with vectors of `Width` floats (1: plain floats). A step is written from the
// Width boundary at or before its first tap, Width floats more than its taps, the outer ones
// products of the rows' zeros: a step's loads then meet the stores of the step before whole and
// in place, which keeps the store-to-load forwarding that a shifted overlap defeats.
template <std::size_t Width>
[[gnu::always_inline]] inline void AddStepsOfWidth(float* differences, const StepTable& table,
                                                   const PlacedStep* steps, std::size_t count) {
    static_assert(kStepAlignment % Width == 0 && kStepTaps % Width == 0);
    constexpr std::size_t kWritten = Width == 1 ? kStepTaps : kStepTaps + Width;
    typedef float Vector __attribute__((vector_size(Width * sizeof(float))));
    static_assert(sizeof(Vector) == Width * sizeof(float));
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedStep& step = steps[i];
        const std::size_t offset = step.sample % Width;
        float* const out = differences + (step.sample - offset);
        const float* const a = table[step.phase].data() + kStepAlignment - offset;
        const float* const b = table[step.phase + 1].data() + kStepAlignment - offset;
        // x - 0 is x for every float, the signed zeros too: a broadcast that changes nothing.
        const Vector lower = step.lower - Vector{};
        const Vector upper = step.upper - Vector{};
        for (std::size_t j = 0; j < kWritten; j += Width) {
            Vector fromA;
            Vector fromB;
            Vector sum;
            std::memcpy(&fromA, a + j, sizeof(Vector));
            std::memcpy(&fromB, b + j, sizeof(Vector));
            std::memcpy(&sum, out + j, sizeof(Vector));
            sum += lower * fromA + upper * fromB;
            std::memcpy(out + j, &sum, sizeof(Vector));
        }
    }
}

// Halves away from zero without a branch or a library call: a conversion truncates, and
// scaled - 0.5 below zero rounds just as 0.5 - scaled does. The kernels' files are built without
// trapping maths, so that the compiler turns the clipping into vector code.
[[gnu::always_inline]] inline void WriteSamplesLoop(const double* levels, std::int16_t* out,
                                                    std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const double scaled = std::min(std::max(levels[i] * kHifiGain, -32768.0), 32767.0);
        out[i] = static_cast<std::int16_t>(
            static_cast<std::int32_t>(scaled + std::copysign(0.5, scaled)));
    }
}

}  // namespace zantor
