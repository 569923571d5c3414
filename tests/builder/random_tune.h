// Pseudo-random tunes from the module builder, for tests that hold a service to the replay over
// many shapes of tune.
#pragma once

#include <random>

#include "builder/module_builder.h"

namespace fc14build {

// Short sequences of patterns whose rows end at random, 0xC9 and other notes among them, speeds
// of 0 to 6 and, in the bytes that voices 1 to 3 read for the speed, small numbers; some rows
// name patterns that do not exist. The notes play two waveforms with vibrato, a pitch bend,
// holds and jumps, under random transposes and sound transposes.
ModuleParts RandomTune(std::mt19937& random);

}  // namespace fc14build
