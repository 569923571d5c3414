// ReplayGain 2.0 of a sound as it is written: its EBU R128 integrated loudness against the
// reference of -18 LUFS, and its sample peak, measured with libebur128. A meter is used on one
// thread; a batch has one for each file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace fc14tool {

struct ReplayGainMeter;

// A meter of `channels` channels at `rate`, or null when libebur128 has no memory for one. A
// mono sound is measured as both speakers play it (dual mono), as music players play it.
ReplayGainMeter* StartReplayGain(std::uint32_t rate, std::uint32_t channels);

// Measures whole frames, interleaved by channel.
void MeasureReplayGain(ReplayGainMeter* meter, std::span<const std::int16_t> samples);

// The Vorbis comments of what was measured: REPLAYGAIN_TRACK_GAIN ("-3.21 dB") and
// REPLAYGAIN_TRACK_PEAK ("0.912345", full scale 1), or none for a silent sound, which has no
// loudness to bring to the reference.
std::vector<std::pair<std::string, std::string>> ReplayGainTags(ReplayGainMeter* meter);

// Releases the meter (null: nothing).
void EndReplayGain(ReplayGainMeter* meter);

}  // namespace fc14tool
