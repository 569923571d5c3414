// The loops of the hi-fi kernels: the files that build them for each instruction set include
// them. Always inlined, so that they are built for the instruction set of the kernel that calls
// them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hifi/band_limited_step.h"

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

// The vectors of `Width` lanes the conversion passes through, written out for each width: the
// compiler does not carry a vector size that depends on a template through its conversions.
template <std::size_t Width>
struct SampleVectors;
template <>
struct SampleVectors<2> {
    typedef double Levels __attribute__((vector_size(16)));
    typedef std::int64_t Bits __attribute__((vector_size(16)));
    typedef std::int32_t Whole __attribute__((vector_size(8)));
    typedef std::int16_t Samples __attribute__((vector_size(4)));
};
template <>
struct SampleVectors<4> {
    typedef double Levels __attribute__((vector_size(32)));
    typedef std::int64_t Bits __attribute__((vector_size(32)));
    typedef std::int32_t Whole __attribute__((vector_size(16)));
    typedef std::int16_t Samples __attribute__((vector_size(8)));
};

// Writes levels as samples with vectors of `Width` doubles (1: plain doubles), as
// WriteSamplesFunction says. Rounding halves away from zero takes no branch and no library call:
// a conversion truncates, and scaled - 0.5 below zero rounds just as 0.5 - scaled does; the 0.5
// takes the level's sign bit.
template <std::size_t Width>
[[gnu::always_inline]] inline void WriteSamplesOfWidth(const double* levels, double gain,
                                                       std::int16_t* out, std::size_t count) {
    std::size_t i = 0;
    if constexpr (Width > 1) {
        using Levels = typename SampleVectors<Width>::Levels;
        using Bits = typename SampleVectors<Width>::Bits;
        using Whole = typename SampleVectors<Width>::Whole;
        using Samples = typename SampleVectors<Width>::Samples;
        // x - 0 is x: broadcasts. A cast between vectors of one size keeps the bits.
        const Levels gains = gain - Levels{};
        const Levels highest = 32767.0 - Levels{};
        const Levels lowest = -32768.0 - Levels{};
        const Bits sign = (Bits)(-0.0 - Levels{});
        const Bits half = (Bits)(0.5 - Levels{});
        for (; i + Width <= count; i += Width) {
            Levels scaled;
            std::memcpy(&scaled, levels + i, sizeof(Levels));
            scaled *= gains;
            scaled = scaled > highest ? highest : scaled;
            scaled = scaled < lowest ? lowest : scaled;
            const Levels rounded = scaled + (Levels)(((Bits)scaled & sign) | half);
            const Samples samples =
                __builtin_convertvector(__builtin_convertvector(rounded, Whole), Samples);
            std::memcpy(out + i, &samples, sizeof(Samples));
        }
    }
    for (; i < count; ++i) {
        const double scaled = std::min(std::max(levels[i] * gain, -32768.0), 32767.0);
        out[i] = static_cast<std::int16_t>(
            static_cast<std::int32_t>(scaled + std::copysign(0.5, scaled)));
    }
}

}  // namespace zantor
