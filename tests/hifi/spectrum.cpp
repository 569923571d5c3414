// A radix-2 FFT under a four-term Blackman-Harris window (side lobes 92 dB down), and the test
#include <cstdio>
// of which components a looped waveform's staircase holds.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "spectrum.h"

namespace {

constexpr double kChannelClock = 3579546.0;
// A component this many bins from a frequency counts as lying at it: the window's main lobe is
// four bins wide on either side.
constexpr double kLobeBins = 5.0;

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= unit;
            }
        }
    }
}

}  // namespace

std::vector<double> Spectrum(const std::vector<double>& samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double window =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = samples[i] * window;
    }
    Fft(a);
    std::vector<double> magnitudes(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i) {
        magnitudes[i] = std::abs(a[i]);
    }
    return magnitudes;
}

double BinFrequency(std::size_t bin, std::size_t points, double rate) {
    return static_cast<double>(bin) * rate / static_cast<double>(points);
}

std::size_t StrongestBin(const std::vector<double>& spectrum) {
    return static_cast<std::size_t>(
        std::max_element(spectrum.begin() + static_cast<std::ptrdiff_t>(kLobeBins),
                         spectrum.end()) -
        spectrum.begin());
}

double StrongestForeignComponentDb(const std::vector<double>& spectrum, double rate,
                                   std::uint32_t period, std::uint32_t bytes) {
    const std::size_t points = (spectrum.size() - 1) * 2;
    const double binWidth = rate / static_cast<double>(points);
    const double byteRate = kChannelClock / period;
    const double note = byteRate / bytes;
    std::vector<bool> genuine(spectrum.size(), false);
    auto mark = [&](double frequency) {
        const double centre = frequency / binWidth;
        for (double b = std::max(0.0, std::ceil(centre - kLobeBins));
             b <= centre + kLobeBins && b < static_cast<double>(spectrum.size()); ++b) {
            genuine[static_cast<std::size_t>(b)] = true;
        }
    };
    // The bytes are the waveform rounded to 8 bits, which gives it harmonics of its own (some
    // 55 dB down for a sine): k x byte rate +/- any harmonic is a multiple of the note.
    (void)byteRate;
    for (double harmonic = 0; harmonic <= rate / 2 + note; harmonic += note) {
        mark(harmonic);
    }
    double foreign = 0.0;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        if (!genuine[i]) {
            foreign = std::max(foreign, spectrum[i]);
        }
    }
    // Take the fundamental's own peak from its neighbourhood, wherever in the bin it fell.
    const auto at = static_cast<std::size_t>(std::lround(note / binWidth));
    double peak = 0.0;
    for (std::size_t i = at - 2; i <= at + 2; ++i) {
        peak = std::max(peak, spectrum[i]);
    }
    return 20.0 * std::log10(std::max(foreign, 1e-300) / peak);
}

std::vector<double> ChannelOf(const std::vector<std::int16_t>& frames, std::size_t channels,
                              std::size_t channel, std::size_t first, std::size_t count) {
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = frames[(first + i) * channels + channel];
    }
    return out;
}
