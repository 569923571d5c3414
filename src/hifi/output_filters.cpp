// The output stages as digital filters that answer as the circuits do, in level and in phase, up
// to 0.4 of the output rate.
//
// The low-passes run at twice the output rate, on the band-limited signal sampled halfway
// between the output's samples as well as at them (the renderer places every step in both). That
// signal holds nothing above half the output rate, so the analogue curve only has to be met up to
// a fifth of the filter's own rate, and nothing folds back when every other sample is dropped.
// There each low-pass keeps the circuit's own poles (the analogue poles mapped by z = e^(sT)) and
// a short numerator is fitted to the analogue response: a least-squares fit of the relative
// error, reweighted towards the largest errors, with the band above the signal held to the
// circuit by a light weight on the plain error so that nothing is raised there. The high-pass,
// 5.2 Hz, is the bilinear transform with its corner pre-warped, which is exact to a few
// thousandths of a dB this far below the rate.
#include "hifi/output_filters.h"

#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace zantor {

namespace {

using Complex = std::complex<double>;

// The fit: the band the filters must follow, as a share of their own rate (0.4 of the output
// rate), the grid it is measured on across half that rate, the weight of the band above, and
// the rounds of reweighting.
constexpr double kFittedBand = 0.2;
constexpr int kGridPoints = 120;
constexpr double kBandAboveWeight = 0.01;
constexpr int kReweightings = 12;

// The low-passes' poles, the model's and the LED's pair, as one polynomial in z^-1.
using Poles = std::array<double, 4>;

// The analogue low-pass chain of a model at `f` Hz.
Complex AnalogueLowPass(double corner, bool led, double f) {
    Complex response = 1.0 / Complex(1.0, f / corner);
    if (led) {
        const double x = f / kLedLowPassHz;
        response /= Complex(1.0 - x * x, x / kLedQ);
    }
    return response;
}

// z^-i at z = e^(j omega) for i from 0 to N - 1: powers of one turn, which spares the sines.
template <std::size_t N>
std::array<Complex, N> Delays(double omega) {
    std::array<Complex, N> delays;
    const Complex step = std::polar(1.0, -omega);
    Complex power = 1.0;
    for (Complex& delay : delays) {
        delay = power;
        power *= step;
    }
    return delays;
}

// A polynomial in z^-1 at z = e^(j omega).
template <std::size_t N>
Complex PolynomialAt(const std::array<double, N>& coefficients, double omega) {
    const std::array<Complex, N> delays = Delays<N>(omega);
    Complex sum = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
        sum += coefficients[i] * delays[i];
    }
    return sum;
}

// Solves m x = v in place by elimination with partial pivoting; x is left in v.
void Solve(std::array<std::array<double, kLowPassTaps>, kLowPassTaps>& m,
           std::array<double, kLowPassTaps>& v) {
    constexpr std::size_t n = kLowPassTaps;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r) {
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) {
                pivot = r;
            }
        }
        std::swap(m[c], m[pivot]);
        std::swap(v[c], v[pivot]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) {
                continue;
            }
            const double factor = m[r][c] / m[c][c];
            for (std::size_t j = 0; j < n; ++j) {
                m[r][j] -= factor * m[c][j];
            }
            v[r] -= factor * v[c];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        v[i] /= m[i][i];
    }
}

// The numerator over `denominator` (the poles, as a polynomial in z^-1) that comes closest to
// the analogue chain, scaled to pass a held level unchanged.
std::array<double, kLowPassTaps> FitNumerator(const Poles& denominator, double corner, bool led,
                                              double rate) {
    std::array<double, kGridPoints + 1> weights;
    weights.fill(1.0);
    std::array<double, kLowPassTaps> numerator{};
    for (int round = 0; round < kReweightings; ++round) {
        std::array<std::array<double, kLowPassTaps>, kLowPassTaps> m{};
        std::array<double, kLowPassTaps> v{};
        for (int k = 0; k <= kGridPoints; ++k) {
            const double share = 0.5 * k / kGridPoints;
            const double omega = 2.0 * std::numbers::pi * share;
            const Complex poles = PolynomialAt(denominator, omega);
            // The numerator's target, and the weight that makes its error relative in the band
            // and plain above it.
            const Complex target = AnalogueLowPass(corner, led, share * rate) * poles;
            const double weight = share <= kFittedBand
                                      ? weights[static_cast<std::size_t>(k)] / std::norm(target)
                                      : kBandAboveWeight / std::norm(poles);
            const std::array<Complex, kLowPassTaps> delays = Delays<kLowPassTaps>(omega);
            for (std::size_t i = 0; i < kLowPassTaps; ++i) {
                for (std::size_t j = 0; j < kLowPassTaps; ++j) {
                    m[i][j] += weight * std::real(std::conj(delays[i]) * delays[j]);
                }
                v[i] += weight * std::real(std::conj(delays[i]) * target);
            }
        }
        Solve(m, v);
        numerator = v;
        // Lawson's reweighting: each point of the band gains weight by its error, which drives
        // the fit towards the smallest largest error.
        double total = 0.0;
        for (int k = 0; k <= kGridPoints; ++k) {
            const double share = 0.5 * k / kGridPoints;
            if (share > kFittedBand) {
                continue;
            }
            const double omega = 2.0 * std::numbers::pi * share;
            const Complex fitted =
                PolynomialAt(numerator, omega) / PolynomialAt(denominator, omega);
            const double error =
                std::abs(fitted / AnalogueLowPass(corner, led, share * rate) - 1.0);
            auto& w = weights[static_cast<std::size_t>(k)];
            w *= error + 1e-12;
            total += w;
        }
        // Scaled to sum to the grid's size, which keeps the band above at its light weight.
        for (double& w : weights) {
            w *= (kGridPoints + 1) / total;
        }
    }
    double poles = 0.0;
    for (const double c : denominator) {
        poles += c;
    }
    double zeros = 0.0;
    for (const double c : numerator) {
        zeros += c;
    }
    for (double& c : numerator) {
        c *= poles / zeros;
    }
    return numerator;
}

void SetLowPasses(OutputFilters& f, double corner, double rate) {
    f.pole = std::exp(-2.0 * std::numbers::pi * corner / rate);
    // The LED stage's poles, -w0 / (2Q) +/- j w0 sqrt(1 - 1 / (4 Q^2)), mapped to e^(sT).
    const double w0 = 2.0 * std::numbers::pi * kLedLowPassHz;
    const Complex s =
        w0 * Complex(-1.0 / (2.0 * kLedQ), std::sqrt(1.0 - 1.0 / (4.0 * kLedQ * kLedQ)));
    const Complex z = std::exp(s / rate);
    f.ledA1 = f.led ? -2.0 * z.real() : 0.0;
    f.ledA2 = f.led ? std::norm(z) : 0.0;
    // (1 - pole z^-1)(1 + a1 z^-1 + a2 z^-2)
    const Poles denominator{1.0, f.ledA1 - f.pole, f.ledA2 - f.pole * f.ledA1, -f.pole * f.ledA2};
    f.numerator = FitNumerator(denominator, corner, f.led, rate);
}

void SetOnePoleHighPass(OutputFilters& f, double corner, double rate) {
    const double k = std::tan(std::numbers::pi * corner / rate);
    f.highB0 = 1.0 / (1.0 + k);
    f.highB1 = -f.highB0;
    f.highA1 = (k - 1.0) / (1.0 + k);
}

// One sample at twice the output rate through the low-passes.
double LowPassStep(OutputFilters& f, double x) {
    double y = f.numerator[0] * x;
    for (std::size_t i = 1; i < kLowPassTaps; ++i) {
        y += f.numerator[i] * f.inputs[i - 1];
    }
    for (std::size_t i = kLowPassTaps - 2; i > 0; --i) {
        f.inputs[i] = f.inputs[i - 1];
    }
    f.inputs[0] = x;
    y += f.pole * f.poleY;
    f.poleY = y;
    if (f.led) {
        const double led = y - f.ledA1 * f.ledY1 - f.ledA2 * f.ledY2;
        f.ledY2 = f.ledY1;
        f.ledY1 = led;
        y = led;
    }
    return y;
}

}  // namespace

void OutputFiltersInit(OutputFilters& filters, HifiFilter filter, std::uint32_t rate) {
    filters = {};
    filters.on = filter != HifiFilter::none;
    filters.led = filter == HifiFilter::a500Led || filter == HifiFilter::a1200Led;
    if (filters.on) {
        const auto r = static_cast<double>(rate);
        const bool a500 = filter == HifiFilter::a500 || filter == HifiFilter::a500Led;
        zantor::SetLowPasses(filters, a500 ? kA500LowPassHz : kA1200LowPassHz, 2.0 * r);
        zantor::SetOnePoleHighPass(filters, kHighPassHz, r);
    }
    OutputFiltersClear(filters);
}

void OutputFiltersClear(OutputFilters& f) {
    OutputFiltersSettle(f, 0.0);
}

void OutputFiltersSettle(OutputFilters& f, double level) {
    // Held for ever, every input the numerator has seen is the level, and each pole's output is
    // what that gives over its own gain at rest.
    f.inputs.fill(level);
    double held = 0.0;
    for (const double c : f.numerator) {
        held += c * level;
    }
    f.poleY = held / (1.0 - f.pole);
    f.ledY1 = f.ledY2 = level;
    f.highX = level;
    f.highY = 0.0;
}

void OutputFiltersRun(OutputFilters& filters, const double* halfway, double* samples,
                      std::uint32_t count) {
    if (!filters.on) {
        return;
    }
    // Worked on a copy: the samples could alias the state for all the compiler knows, which
    // would put every stage's feedback through memory.
    OutputFilters f = filters;
    for (std::uint32_t i = 0; i < count; ++i) {
        zantor::LowPassStep(f, halfway[i]);
        const double x = zantor::LowPassStep(f, samples[i]);
        const double high = f.highB0 * x + f.highB1 * f.highX - f.highA1 * f.highY;
        f.highX = x;
        f.highY = high;
        samples[i] = high;
    }
    // A stage ringing out in silence would otherwise sink into denormal numbers, which are slow.
    for (double* state : {&f.poleY, &f.highY, &f.ledY1, &f.ledY2}) {
        if (std::abs(*state) < 1e-12) {
            *state = 0.0;
        }
    }
    filters = f;
}

}  // namespace zantor
