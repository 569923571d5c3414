// The step kernels of x86 machines: SSE2, which every x86-64 processor has and the 32-bit
// Windows programs require, and AVX2, taken where the processor and the system have it.
#include <array>

#include "hifi/step_kernel.h"

namespace zantor {

namespace {

__attribute__((target("sse2"))) void AddStepsSse2(float* differences, const StepTable& table,
                                                  const PlacedStep* steps, std::size_t count) {
    AddStepsOfWidth<4>(differences, table, steps, count);
}

__attribute__((target("avx2"))) void AddStepsAvx2(float* differences, const StepTable& table,
                                                  const PlacedStep* steps, std::size_t count) {
    AddStepsOfWidth<8>(differences, table, steps, count);
}

}  // namespace

std::span<const StepKernel> StepKernels() {
    static const std::array<StepKernel, 2> kernels = [] {
        // The features are read here, not by a constructor, so that a caller's own constructors
        // may render too.
        __builtin_cpu_init();
        return std::array<StepKernel, 2>{{
            {"sse2", true, AddStepsSse2},
            {"avx2", __builtin_cpu_supports("avx2") != 0, AddStepsAvx2},
        }};
    }();
    return kernels;
}

}  // namespace zantor
