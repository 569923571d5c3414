// The loudness fc14 info tells: one pass of the tune, rendered and measured (EBU R128) in each
// sound the command line asks for.
#pragma once

#include <span>
#include <vector>

#include "command_line.h"
#include "load_module.h"
#include "loudness_meter.h"

namespace fc14tool {

struct SoundLoudness {
    zantor_output_format sound;  // the sound measured
    Loudness loudness;           // everything measured; a mono sound as one speaker plays it
};

// The sounds `request` has info measure: the exact sound, and after it the hi-fi sound it
// describes when it asks for one; none where this build measures no loudness.
std::vector<zantor_output_format> SoundsToMeasure(const Request& request);

// Renders one pass of the module (at most an hour, as every pass of the tool) in each of
// `sounds` and measures it; a sound there is no memory to render or measure is left out. The
// meter's true peak, oversampled, costs most: some 70 ms for a minute of the exact sound, 0.3 s
// for a minute of the hi-fi sound at its defaults (bench/loudness_benchmark.cpp).
std::vector<SoundLoudness> MeasurePass(const LoadedModule& module,
                                       std::span<const zantor_output_format> sounds);

}  // namespace fc14tool
