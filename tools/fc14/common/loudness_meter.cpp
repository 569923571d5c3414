// The loudness meter on libebur128.
#include "loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace fc14tool {

// Feeds 16-bit frames to a libebur128 state as they are rendered and turns what has gathered there
// into loudness figures. Starting a meter fixes the library's modes from the measures asked for;
// the meter keeps that choice and the channel count, because feeding and reading depend on both.
// Reading leaves the state as it is, so more frames may follow. Ending releases the library's
// state first, then the meter that holds it.
struct LoudnessMeter {
    ebur128_state* state;
    std::uint32_t channels;
    LoudnessMeasures measures;
};

namespace {

// A finite value, or none for the infinities libebur128 gives where there was nothing to measure.
std::optional<double> Finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The largest of the channels' peaks as `peakOf` reads them, full scale 1.
double LargestPeak(const LoudnessMeter* meter,
                   int (*peakOf)(ebur128_state*, unsigned int, double*)) {
    // A channel whose peak cannot be read is skipped and so counts as silent; peaks of 0.5 and 0.8
    // give 0.8.
    double peak = 0;
    for (std::uint32_t channel = 0; channel < meter->channels; ++channel) {
        double channelPeak = 0;
        if (peakOf(meter->state, channel, &channelPeak) == EBUR128_SUCCESS) {
            peak = std::max(peak, channelPeak);
        }
    }
    return peak;
}

}  // namespace

bool LoudnessMeasured() {
    return true;
}

LoudnessMeter* StartLoudnessMeter(std::uint32_t rate, std::uint32_t channels,
                                  LoudnessMeasures measures, MonoSound mono) {
    const int modes = measures == LoudnessMeasures::all
                          ? EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK
                          : EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK;
    ebur128_state* state = ebur128_init(channels, rate, modes);
    if (state == nullptr) {
        return nullptr;
    }
    // Dual mono counts the one channel twice, which raises the integrated loudness by about 3 LU.
    if (channels == 1 && mono == MonoSound::bothSpeakers) {
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    }
    return new LoudnessMeter{state, channels, measures};
}

void MeasureLoudness(LoudnessMeter* meter, std::span<const std::int16_t> samples) {
    // The library counts frames, not samples: 960 stereo samples are 480 frames.
    ebur128_add_frames_short(meter->state, samples.data(), samples.size() / meter->channels);
}

Loudness MeasuredLoudness(LoudnessMeter* meter) {
    Loudness loudness;
    double integrated = 0;
    if (ebur128_loudness_global(meter->state, &integrated) == EBUR128_SUCCESS) {
        loudness.integrated = Finite(integrated);
    }
    // The true-peak mode keeps the sample peak too.
    loudness.samplePeak = LargestPeak(meter, ebur128_sample_peak);
    if (meter->measures == LoudnessMeasures::all) {
        double range = 0;
        // Silence has no integrated loudness; without this test its range could come out as 0
        // instead of missing.
        if (loudness.integrated &&
            ebur128_loudness_range(meter->state, &range) == EBUR128_SUCCESS) {
            loudness.range = Finite(range);
        }
        const double truePeak = LargestPeak(meter, ebur128_true_peak);
        // Decibels from a linear peak: 0.5 gives about -6.02, and 0, which has no logarithm, gives
        // none.
        loudness.truePeak = truePeak > 0 ? Finite(20 * std::log10(truePeak)) : std::nullopt;
    }
    return loudness;
}

void EndLoudnessMeter(LoudnessMeter* meter) {
    if (meter != nullptr) {
        ebur128_destroy(&meter->state);
        delete meter;
    }
}

}  // namespace fc14tool
