// The step kernel of machines without a kernel of their own (WebAssembly among them): plain
// floats, as the compiler builds them for the target.
#include <array>

#include "hifi/step_kernel.h"

namespace zantor {

namespace {

void AddStepsPortable(float* differences, const StepTable& table, const PlacedStep* steps,
                      std::size_t count) {
    AddStepsOfWidth<1>(differences, table, steps, count);
}

}  // namespace

std::span<const StepKernel> StepKernels() {
    static constexpr std::array<StepKernel, 1> kernels{{{"portable", true, AddStepsPortable}}};
    return kernels;
}

}  // namespace zantor
