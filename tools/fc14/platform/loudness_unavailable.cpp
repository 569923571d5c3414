// The Windows build of fc14 has no libebur128: it measures no loudness, and info leaves the
// loudness out.
#include "loudness_meter.h"

namespace fc14tool {

bool LoudnessMeasured() {
    return false;
}

LoudnessMeter* StartLoudnessMeter(std::uint32_t, std::uint32_t, LoudnessMeasures, MonoSound) {
    return nullptr;
}

void MeasureLoudness(LoudnessMeter*, std::span<const std::int16_t>) {}

Loudness MeasuredLoudness(LoudnessMeter*) {
    return {};
}

void EndLoudnessMeter(LoudnessMeter*) {}

}  // namespace fc14tool
