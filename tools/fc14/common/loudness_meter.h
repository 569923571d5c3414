// EBU R128 loudness of a sound as it is rendered: integrated loudness, loudness range, true peak
// and sample peak, measured with libebur128 where the build has it. A meter is used on one
// thread; a batch has one for each file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace fc14tool {

struct LoudnessMeter;

// What a meter measures: the integrated loudness and the sample peak alone (what ReplayGain
// needs), or the loudness range and the true peak as well, which cost more.
enum class LoudnessMeasures { replayGain, all };

// How a meter hears one channel: as one speaker plays it, as EBU R128 measures a mono sound; or
// as both speakers play it (dual mono), as music players play a mono file. Ignored for more
// channels.
enum class MonoSound { oneSpeaker, bothSpeakers };

// What a meter measured. Each is missing where the sound has none: no integrated loudness (nor
// range) for silence or for a sound shorter than the 400 ms of one measuring block, no true peak
// for silence.
struct Loudness {
    std::optional<double> integrated;  // LUFS
    std::optional<double> range;       // LU; only with LoudnessMeasures::all
    std::optional<double> truePeak;    // dBTP; only with LoudnessMeasures::all
    double samplePeak = 0;             // the largest sample, full scale 1
};

// Whether this build measures loudness; where it does not, StartLoudnessMeter gives null.
bool LoudnessMeasured();

// A meter of `channels` channels at `rate`, or null when libebur128 has no memory for one (or
// this build has none).
LoudnessMeter* StartLoudnessMeter(std::uint32_t rate, std::uint32_t channels,
                                  LoudnessMeasures measures, MonoSound mono);

// Measures whole frames, interleaved by channel.
void MeasureLoudness(LoudnessMeter* meter, std::span<const std::int16_t> samples);

// What was measured so far.
Loudness MeasuredLoudness(LoudnessMeter* meter);

// Releases the meter (null: nothing).
void EndLoudnessMeter(LoudnessMeter* meter);

}  // namespace fc14tool
