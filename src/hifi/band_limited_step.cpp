// The table of band-limited step differences: a Kaiser-windowed sinc integrated over each output
// sample, for 64 phases of an output sample, interpolated linearly between phases.
#include "hifi/band_limited_step.h"

#include <array>
#include <cmath>
#include <numbers>

namespace zantor {

namespace {

// The low-pass the steps go through: flat to some 0.37 of the output rate (17.8 kHz at 48000),
// -6 dB at 0.4355, and 95 dB down from half the rate on: a 48-tap Kaiser window's transition band
// is 0.129 of the rate wide. 64 taps would keep 0.40 flat at a third more work per step, and
// put the busiest tunes below 500 times real time.
constexpr double kCutoff = 0.4355;
constexpr double kKaiserBeta = 9.5;

double BesselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The impulse response at x samples, x in [0, kStepTaps - 1], centred on the middle.
double Impulse(double x) {
    const double half = (kStepTaps - 1) / 2.0;
    const double u = (x - half) / half;
    if (u <= -1.0 || u >= 1.0) {
        return 0.0;
    }
    const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) / BesselI0(kKaiserBeta);
    const double arg = 2.0 * kCutoff * (x - half);
    const double sinc =
        arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    return 2.0 * kCutoff * sinc * window;
}

StepTable BuildTable() {
    // The band-limited step S(x), the integral of the impulse, at every 1/kStepPhases of a
    // sample from 0 to kStepTaps, by Simpson's rule on 8 parts of each interval.
    constexpr std::size_t kPoints = kStepTaps * kStepPhases + 1;
    std::array<double, kPoints> integral{};
    constexpr int kParts = 8;
    const double h = 1.0 / (kStepPhases * kParts);
    for (std::size_t i = 1; i < kPoints; ++i) {
        const double from = static_cast<double>(i - 1) / kStepPhases;
        double sum = Impulse(from) + Impulse(from + kParts * h);
        for (int k = 1; k < kParts; ++k) {
            sum += (k % 2 == 1 ? 4.0 : 2.0) * Impulse(from + k * h);
        }
        integral[i] = integral[i - 1] + sum * h / 3.0;
    }
    const double total = integral[kPoints - 1];
    auto stepAt = [&](std::ptrdiff_t point) {
        if (point <= 0) {
            return 0.0;
        }
        if (point >= static_cast<std::ptrdiff_t>(kPoints)) {
            return 1.0;
        }
        return integral[static_cast<std::size_t>(point)] / total;
    };
    // Phase p is a step at p / kStepPhases of a sample: difference j is S(j + 1 - f) - S(j - f).
    StepTable table{};
    for (std::size_t p = 0; p < table.size(); ++p) {
        for (std::size_t j = 0; j < kStepTaps; ++j) {
            const auto upper = static_cast<std::ptrdiff_t>((j + 1) * kStepPhases - p);
            const auto lower =
                static_cast<std::ptrdiff_t>(j * kStepPhases) - static_cast<std::ptrdiff_t>(p);
            table[p][kStepAlignment + j] = static_cast<float>(stepAt(upper) - stepAt(lower));
        }
    }
    return table;
}

}  // namespace

const StepTable& BandLimitedStepTable() {
    static const StepTable table = BuildTable();
    return table;
}

}  // namespace zantor
