// Volume scaling in whole numbers: no floating point between the render and the device.
#include "output_volume.h"

#include <algorithm>

namespace fc14tool {

void ScaleToVolume(std::span<std::int16_t> samples, std::uint32_t percent) {
    if (percent >= kFullVolume) {
        return;
    }
    const auto scale = static_cast<std::int32_t>(percent);
    const auto full = static_cast<std::int32_t>(kFullVolume);
    std::transform(samples.begin(), samples.end(), samples.begin(), [&](std::int16_t sample) {
        return static_cast<std::int16_t>(sample * scale / full);
    });
}

}  // namespace fc14tool
