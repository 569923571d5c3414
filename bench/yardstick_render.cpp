// The yardstick as a whole program, to time fc14 render against from outside: SECONDS of its
// samples (an hour unless given) in calls of 16384, written raw to standard output as
// `fc14 render --raw -o -` writes a module's. Usage: yardstick_render [SECONDS]
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "yardstick.h"

int main(int argc, char** argv) {
    constexpr std::uint64_t kRate = 22050;
    const std::uint64_t seconds = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3600;
    static std::array<std::int16_t, 16384> samples;
    for (std::uint64_t left = seconds * kRate; left > 0;) {
        const std::size_t n =
            left < samples.size() ? static_cast<std::size_t>(left) : samples.size();
        fc14bench::MixYardstick({samples.data(), n});
        if (std::fwrite(samples.data(), sizeof samples[0], n, stdout) != n) {
            return 1;
        }
        left -= n;
    }
    return 0;
}
