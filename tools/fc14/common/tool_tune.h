// What every fc14 command shares of the library: a tune that closes itself, and the one way
// lengths are shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zantor/zantor.h"

namespace fc14tool {

inline constexpr std::uint32_t kSampleRate = ZANTOR_EXACT_RATE;
inline constexpr std::uint32_t kSamplesPerTick = ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE;

struct TuneCloser {
    void operator()(zantor_tune* tune) const { zantor_close(&tune); }
};
using TunePtr = std::unique_ptr<zantor_tune, TuneCloser>;

// A length of samples as minutes and seconds, "M:SS", as the tool shows every length.
std::string Minutes(std::uint64_t samples);

// The length of `passes` passes of the tune in samples (at most an hour), and whether the hour
// cut it.
zantor_pass_length PassLength(const zantor_tune* tune, std::uint32_t passes);

}  // namespace fc14tool
