// The Amiga's analogue output stages, modelled per output side: a one-pole low-pass fixed by the
// model, the two-pole "LED" low-pass the power light switches in, and the one-pole high-pass of
// the output's coupling capacitor.
#pragma once

#include <array>
#include <cstdint>

namespace zantor {

enum class HifiFilter : std::uint8_t { none, a500, a1200, a500Led, a1200Led };

// The corners, in Hz. Published component values of the output circuits:
// - A500 low-pass: 360 ohm and 0.1 uF, 1 / (2 pi R C) = 4421 Hz.
// - A1200 low-pass: 680 ohm and 6.8 nF, 34419 Hz: above hearing, it only rounds off the top.
// - LED low-pass: a unity-gain Sallen-Key stage of two 10 kohm resistors and 6.8 nF and 3.9 nF,
//   1 / (2 pi R sqrt(C1 C2)) = 3091 Hz with Q = sqrt(C1 C2) / (2 C2) = 0.660.
// - High-pass, every model: 1390 ohm into 22 uF, 5.2 Hz.
inline constexpr double kA500LowPassHz = 4420.97;
inline constexpr double kA1200LowPassHz = 34419.0;
inline constexpr double kLedLowPassHz = 3090.5;
inline constexpr double kLedQ = 0.660;
inline constexpr double kHighPassHz = 5.2;

// Taps of the low-passes' shaping numerator, which runs at twice the output rate.
inline constexpr std::size_t kLowPassTaps = 4;

// One side's filter chain: coefficients for an output rate and the state of each stage.
struct OutputFilters {
    bool on;
    bool led;
    // The low-passes, at twice the output rate: the shaping numerator, then the model's pole,
    // y = x + pole y', then the LED's pair of poles, y = x - a1 y' - a2 y''.
    std::array<double, kLowPassTaps> numerator;
    double pole;
    double ledA1, ledA2;
    // The high-pass, at the output rate: y = b0 x + b1 x' - a1 y'.
    double highB0, highB1, highA1;
    std::array<double, kLowPassTaps - 1> inputs;  // the numerator's last inputs, newest first
    double poleY, ledY1, ledY2, highX, highY;
};

// Sets the coefficients for `filter` at `rate` samples a second and clears the state. Designs
// the low-passes anew (a small least-squares fit, about a quarter of a millisecond), so call it
// when the format is set, not for every block.
void OutputFiltersInit(OutputFilters& filters, HifiFilter filter, std::uint32_t rate);
// Clears the state only: the stages rest at silence.
void OutputFiltersClear(OutputFilters& filters);
// Puts every stage at rest as after a level held for ever: the low-passes at the level, the
// high-pass at silence.
void OutputFiltersSettle(OutputFilters& filters, double level);
// Runs `count` samples through the chain in place. The low-passes run at twice the rate:
// `halfway[k]` is the level half a sample before `samples[k]`, taken from the same band-limited
// signal. Does nothing for HifiFilter::none (and `halfway` is not read).
void OutputFiltersRun(OutputFilters& filters, const double* halfway, double* samples,
                      std::uint32_t count);

}  // namespace zantor
