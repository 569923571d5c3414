// The yardstick's sound, volume table and loop.
#include "yardstick.h"

#include <algorithm>
#include <array>

namespace fc14bench {

namespace {

// The yardstick's sound and volume table, made like the mixer's.
struct YardstickSound {
    std::array<std::uint8_t, 65536> sound{};
    std::array<std::int32_t, 65 * 256> volumeTable{};

    YardstickSound() {
        for (std::size_t i = 0; i < sound.size(); ++i) {
            // The cast keeps the low 8 bits. At i = 300 the sum is 11100 + 2 = 11102, stored as
            // 94.
            sound[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
        }
        for (std::int32_t volume = 0; volume < 65; ++volume) {
            for (std::int32_t byte = 0; byte < 256; ++byte) {
                // Bytes count as signed: at volume 48, byte 200 is -56, so entry 12488 holds
                // -2688.
                volumeTable[static_cast<std::size_t>(volume * 256 + byte)] =
                    (byte < 128 ? byte : byte - 256) * volume;
            }
        }
    }
};

}  // namespace

void MixYardstick(std::span<std::int16_t> samples) {
    // Built on the first call, which therefore also pays for filling both tables.
    static const YardstickSound yardstick;
    static constexpr std::uint32_t kSteps[4] = {25170, 16800, 12428, 8400};
    static constexpr std::size_t kVolumes[4] = {48, 40, 56, 64};
    // Every channel adds to what is there, so old samples would otherwise leak into the mix.
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    const auto count = static_cast<std::int32_t>(samples.size());
    for (int c = 0; c < 4; ++c) {
        const std::uint8_t* const data = yardstick.sound.data();
        const std::int32_t* const row = &yardstick.volumeTable[kVolumes[c] * 256];
        const std::uint32_t step = kSteps[c];
        std::int16_t* const out = samples.data();
        std::uint32_t position = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            // The volumes total 208, so the sum stays within -26624 to 26416 and the cast loses
            // nothing.
            out[i] = static_cast<std::int16_t>(out[i] + row[data[position >> 15]]);
            position += step;
        }
    }
}

}  // namespace fc14bench
