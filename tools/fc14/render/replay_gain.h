// ReplayGain 2.0 of a sound as it is written: its EBU R128 integrated loudness against the
// reference of -18 LUFS, and its sample peak, as a loudness meter measured them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "loudness_meter.h"

namespace fc14tool {

// A meter for the ReplayGain of a sound of `channels` channels at `rate`, or null when there is
// no memory for one. A mono sound is measured as both speakers play it (dual mono), as music
// players play it.
LoudnessMeter* StartReplayGain(std::uint32_t rate, std::uint32_t channels);

// The Vorbis comments of what was measured: REPLAYGAIN_TRACK_GAIN ("-3.21 dB") and
// REPLAYGAIN_TRACK_PEAK ("0.912345", full scale 1), or none for a silent sound, which has no
// loudness to bring to the reference.
std::vector<std::pair<std::string, std::string>> ReplayGainTags(const Loudness& loudness);

}  // namespace fc14tool
