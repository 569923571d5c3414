// The hi-fi kernels of x86 machines: SSE2, which every x86-64 processor has and the 32-bit
// Windows programs require, and AVX2, taken where the processor and the system have it.
#include <array>

#include "hifi/kernel_loops.h"
#include "hifi/kernels.h"

namespace zantor {

namespace {

// The file is built for SSE2 (in 32 bits too, with its floating point in SSE2 and not the x87
// unit's wider registers), so that the plainest kernels are the SSE2 ones.

void AddStepsSse2(float* differences, const StepTable& table, const PlacedStep* steps,
                  std::size_t count) {
    AddStepsOfWidth<4>(differences, table, steps, count);
}

__attribute__((target("avx2"))) void AddStepsAvx2(float* differences, const StepTable& table,
                                                  const PlacedStep* steps, std::size_t count) {
    AddStepsOfWidth<8>(differences, table, steps, count);
}

void WriteSamplesSse2(const double* levels, double gain, std::int16_t* out, std::size_t count) {
    WriteSamplesOfWidth<2>(levels, gain, out, count);
}

__attribute__((target("avx2"))) void WriteSamplesAvx2(const double* levels, double gain,
                                                      std::int16_t* out, std::size_t count) {
    WriteSamplesOfWidth<4>(levels, gain, out, count);
}

}  // namespace

std::span<const HifiKernels> AllHifiKernels() {
    static const std::array<HifiKernels, 2> kernels = [] {
        // The features are read here, not by a constructor, so that a caller's own constructors
        // may render too.
        __builtin_cpu_init();
        return std::array<HifiKernels, 2>{{
            {"sse2", true, AddStepsSse2, WriteSamplesSse2},
            {"avx2", __builtin_cpu_supports("avx2") != 0, AddStepsAvx2, WriteSamplesAvx2},
        }};
    }();
    return kernels;
}

}  // namespace zantor
