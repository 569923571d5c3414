// The listener's volume: it scales what goes to the sound device and nothing else, so that the
// render, the mutes and the seeks stay the exact sound.
#pragma once

#include <cstdint>
#include <span>

namespace fc14tool {

inline constexpr std::uint32_t kFullVolume = 100;  // percent
inline constexpr std::uint32_t kVolumeStep = 10;

// Scales each sample by percent / 100, rounding toward zero; at kFullVolume it leaves the
// samples exactly as they are.
void ScaleToVolume(std::span<std::int16_t> samples, std::uint32_t percent);

}  // namespace fc14tool
