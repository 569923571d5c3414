// The hi-fi kernels of machines without kernels of their own: plain loops, as the compiler
// builds them for the target.
#include <array>

#include "hifi/kernel_loops.h"
#include "hifi/kernels.h"

namespace zantor {

namespace {

void AddStepsPortable(float* differences, const StepTable& table, const PlacedStep* steps,
                      std::size_t count) {
    AddStepsOfWidth<1>(differences, table, steps, count);
}

void WriteSamplesPortable(const double* levels, double gain, std::int16_t* out, std::size_t count) {
    WriteSamplesOfWidth<1>(levels, gain, out, count);
}

}  // namespace

std::span<const HifiKernels> AllHifiKernels() {
    static constexpr std::array<HifiKernels, 1> kernels{
        {{"portable", true, AddStepsPortable, WriteSamplesPortable}}};
    return kernels;
}

}  // namespace zantor
