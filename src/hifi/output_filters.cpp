// The output stages as digital filters. Each analogue stage is mapped by the bilinear transform
// with its corner pre-warped, so that the corner lies where the circuit has it; a corner too
// close to half the output rate for that (the A1200's low-pass at rates below some 77 kHz) keeps
// the circuit's impulse response instead (impulse invariance), which is all but flat up there.
#include "hifi/output_filters.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace zantor {

namespace {

// The highest corner, as a share of the rate, that the pre-warped mapping takes.
constexpr double kHighestWarpedCorner = 0.45;

void SetOnePoleLowPass(OutputFilters& f, double corner, double rate) {
    if (corner < kHighestWarpedCorner * rate) {
        const double k = std::tan(std::numbers::pi * corner / rate);
        f.lowB0 = k / (1.0 + k);
        f.lowB1 = f.lowB0;
        f.lowA1 = (k - 1.0) / (1.0 + k);
        return;
    }
    const double pole = std::exp(-2.0 * std::numbers::pi * corner / rate);
    f.lowB0 = 1.0 - pole;
    f.lowB1 = 0.0;
    f.lowA1 = -pole;
}

void SetOnePoleHighPass(OutputFilters& f, double corner, double rate) {
    const double k = std::tan(std::numbers::pi * corner / rate);
    f.highB0 = 1.0 / (1.0 + k);
    f.highB1 = -f.highB0;
    f.highA1 = (k - 1.0) / (1.0 + k);
}

void SetLedLowPass(OutputFilters& f, double rate) {
    const double k = std::tan(std::numbers::pi * kLedLowPassHz / rate);
    const double norm = 1.0 / (1.0 + k / kLedQ + k * k);
    f.ledB0 = k * k * norm;
    f.ledB1 = 2.0 * f.ledB0;
    f.ledB2 = f.ledB0;
    f.ledA1 = 2.0 * (k * k - 1.0) * norm;
    f.ledA2 = (1.0 - k / kLedQ + k * k) * norm;
}

}  // namespace

void OutputFiltersInit(OutputFilters& filters, HifiFilter filter, std::uint32_t rate) {
    filters = {};
    filters.on = filter != HifiFilter::none;
    filters.led = filter == HifiFilter::a500Led || filter == HifiFilter::a1200Led;
    const auto r = static_cast<double>(rate);
    const bool a500 = filter == HifiFilter::a500 || filter == HifiFilter::a500Led;
    SetOnePoleLowPass(filters, a500 ? kA500LowPassHz : kA1200LowPassHz, r);
    SetOnePoleHighPass(filters, kHighPassHz, r);
    // The LED corner lies below 4 kHz, inside every rate from 8000 up.
    SetLedLowPass(filters, r);
    OutputFiltersClear(filters);
}

void OutputFiltersClear(OutputFilters& f) {
    f.lowX = f.lowY = f.highX = f.highY = 0.0;
    f.ledX1 = f.ledX2 = f.ledY1 = f.ledY2 = 0.0;
}

void OutputFiltersSettle(OutputFilters& f, double level) {
    f.lowX = f.lowY = level;
    f.ledX1 = f.ledX2 = f.ledY1 = f.ledY2 = level;
    f.highX = level;
    f.highY = 0.0;
}

void OutputFiltersRun(OutputFilters& f, double* samples, std::uint32_t count) {
    if (!f.on) {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        double x = samples[i];
        const double low = f.lowB0 * x + f.lowB1 * f.lowX - f.lowA1 * f.lowY;
        f.lowX = x;
        f.lowY = low;
        x = low;
        if (f.led) {
            const double led = f.ledB0 * x + f.ledB1 * f.ledX1 + f.ledB2 * f.ledX2 -
                               f.ledA1 * f.ledY1 - f.ledA2 * f.ledY2;
            f.ledX2 = f.ledX1;
            f.ledX1 = x;
            f.ledY2 = f.ledY1;
            f.ledY1 = led;
            x = led;
        }
        const double high = f.highB0 * x + f.highB1 * f.highX - f.highA1 * f.highY;
        f.highX = x;
        f.highY = high;
        samples[i] = high;
    }
    // A stage ringing out in silence would otherwise sink into denormal numbers, which are slow.
    for (double* state : {&f.lowY, &f.highY, &f.ledY1, &f.ledY2}) {
        if (std::abs(*state) < 1e-12) {
            *state = 0.0;
        }
    }
}

}  // namespace zantor
