// The hi-fi kernels of WebAssembly: the loops on its 128-bit SIMD, four floats and two doubles a
// vector, as SSE2's are on x86. Only this file is built with SIMD: the compiler's own
// vectorising of the rest made the hi-fi sound slower.
#include <array>

#include "hifi/kernel_loops.h"
#include "hifi/kernels.h"

namespace zantor {

namespace {

void AddStepsSimd128(float* differences, const StepTable& table, const PlacedStep* steps,
                     std::size_t count) {
    AddStepsOfWidth<4>(differences, table, steps, count);
}

void WriteSamplesSimd128(const double* levels, double gain, std::int16_t* out, std::size_t count) {
    WriteSamplesOfWidth<2>(levels, gain, out, count);
}

}  // namespace

std::span<const HifiKernels> AllHifiKernels() {
    static constexpr std::array<HifiKernels, 1> kernels{
        {{"simd128", true, AddStepsSimd128, WriteSamplesSimd128}}};
    return kernels;
}

}  // namespace zantor
