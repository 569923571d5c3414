// ReplayGain 2.0 from a loudness meter.
#include "replay_gain.h"

#include <cstdio>

namespace fc14tool {

namespace {

// In LUFS, so the gain below is a plain difference in dB.
constexpr double kReferenceLufs = -18.0;

}  // namespace

LoudnessMeter* StartReplayGain(std::uint32_t rate, std::uint32_t channels) {
    return StartLoudnessMeter(rate, channels, LoudnessMeasures::replayGain,
                              MonoSound::bothSpeakers);
}

std::vector<std::pair<std::string, std::string>> ReplayGainTags(const Loudness& loudness) {
    // A silent sound has no integrated value, and the gain below dereferences it, so this return
    // has to come first.
    if (!loudness.integrated) {
        return {};
    }
    char gain[32];
    char peak[32];
    // The sign is written for gains too: -20.5 LUFS gives "+2.50 dB".
    std::snprintf(gain, sizeof gain, "%+.2f dB", kReferenceLufs - *loudness.integrated);
    std::snprintf(peak, sizeof peak, "%.6f", loudness.samplePeak);
    return {{"REPLAYGAIN_TRACK_GAIN", gain}, {"REPLAYGAIN_TRACK_PEAK", peak}};
}

}  // namespace fc14tool
