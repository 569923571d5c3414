// ReplayGain 2.0 through libebur128.
#include "replay_gain.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fc14tool {

namespace {

constexpr double kReferenceLufs = -18.0;

}  // namespace

struct ReplayGainMeter {
    ebur128_state* state;
    std::uint32_t channels;
};

ReplayGainMeter* StartReplayGain(std::uint32_t rate, std::uint32_t channels) {
    ebur128_state* state = ebur128_init(channels, rate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK);
    if (state == nullptr) {
        return nullptr;
    }
    if (channels == 1) {
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    }
    return new ReplayGainMeter{state, channels};
}

void MeasureReplayGain(ReplayGainMeter* meter, std::span<const std::int16_t> samples) {
    ebur128_add_frames_short(meter->state, samples.data(), samples.size() / meter->channels);
}

std::vector<std::pair<std::string, std::string>> ReplayGainTags(ReplayGainMeter* meter) {
    double loudness = 0;
    if (ebur128_loudness_global(meter->state, &loudness) != EBUR128_SUCCESS ||
        !std::isfinite(loudness)) {
        return {};
    }
    double peak = 0;
    for (std::uint32_t channel = 0; channel < meter->channels; ++channel) {
        double channelPeak = 0;
        ebur128_sample_peak(meter->state, channel, &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    char gain[32];
    char peakText[32];
    std::snprintf(gain, sizeof gain, "%+.2f dB", kReferenceLufs - loudness);
    std::snprintf(peakText, sizeof peakText, "%.6f", peak);
    return {{"REPLAYGAIN_TRACK_GAIN", gain}, {"REPLAYGAIN_TRACK_PEAK", peakText}};
}

void EndReplayGain(ReplayGainMeter* meter) {
    if (meter != nullptr) {
        ebur128_destroy(&meter->state);
        delete meter;
    }
}

}  // namespace fc14tool
