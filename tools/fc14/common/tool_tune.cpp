// Lengths as the tool shows them.
#include "tool_tune.h"

#include <cstdio>

namespace fc14tool {

// Seconds are rounded down before the split, so 90.9 seconds of samples read as 1:30. Minutes
// never turn into hours: a full hour reads 60:00, and no samples at all 0:00.
std::string Minutes(std::uint64_t samples) {
    const std::uint64_t seconds = samples / kSampleRate;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

zantor_pass_length PassLength(const zantor_tune* tune, std::uint32_t passes) {
    zantor_pass_length length = ZANTOR_PASS_LENGTH_INIT;
    zantor_measure_passes(tune, passes, &length);
    return length;
}

}  // namespace fc14tool
