// Random channel states over two blocks of noise, and the tick that rewrites them.
#include "random_channels.h"

#include <array>
#include <iterator>

#include "mixer/mixer.h"

using namespace zantor;

namespace fc14test {

namespace {

// Two blocks of noise, long enough for the longest segment, so that every sample tells which
// byte was mixed and a channel's current and latched starts can be told apart.
using Sound = std::array<std::uint8_t, 2 * 65536>;

// The same seed gives the same bytes in every run; each byte is the low eight bits of one draw.
Sound Noise(std::uint32_t seed) {
    Sound sound{};
    std::mt19937 random(seed);
    for (std::uint8_t& byte : sound) {
        byte = static_cast<std::uint8_t>(random());
    }
    return sound;
}

const Sound soundA = Noise(1);
const Sound soundB = Noise(2);

// Shared by all ticks and carried over from run to run, so it must be seeded again before each run
// that is to be compared.
std::mt19937 registerWrites;

// One word is too short to count as looping in the reference mixer; 65535 words are 131070 bytes,
// just inside a block of 131072.
std::uint16_t SomeWords(std::mt19937& random) {
    static constexpr std::uint16_t kWords[] = {0, 1, 2, 3, 4, 7, 16, 32, 100, 4000, 65535};
    return kWords[random() % std::size(kWords)];
}

const std::uint8_t* SomeSound(std::mt19937& random) {
    return random() % 2 == 0 ? soundA.data() : soundB.data();
}

// Half the draws, 4 to 7, leave the channel alone. The number of draws depends on their values, so
// two runs stay in step only if they tick equally often.
void RandomTick(void* context) {
    Tune& tune = *static_cast<Tune*>(context);
    for (std::int32_t channel = 0; channel < 4; ++channel) {
        switch (registerWrites() % 8) {
            case 0:
                MixerSetData(tune.channels, channel, SomeSound(registerWrites));
                MixerSetLength(tune.channels, channel, SomeWords(registerWrites));
                break;
            case 1:
                // Bit 15 chooses on or off: channel 2 gets 0x8004 or 0x0004.
                MixerControl(tune.channels, static_cast<std::uint16_t>(
                                                (registerWrites() % 2) * 0x8000 | (1u << channel)));
                break;
            case 2:
                MixerSetPeriod(tune.channels, channel,
                               static_cast<std::uint16_t>(registerWrites() % 3500));
                break;
            case 3:
                MixerSetVolume(tune.channels, channel, static_cast<std::uint8_t>(registerWrites()));
                break;
            default:
                break;
        }
    }
}

}  // namespace

void StartRandomChannels(Tune& tune, std::mt19937& random, std::uint32_t rate,
                         std::uint32_t tickRate) {
    ChannelsReset(tune.channels);
    MixerInit(tune.mixer, RandomTick, &tune, tickRate, rate);
    for (std::int32_t channel = 0; channel < 4; ++channel) {
        MixerSetData(tune.channels, channel, SomeSound(random));
        MixerSetLength(tune.channels, channel, SomeWords(random));
        MixerControl(tune.channels, static_cast<std::uint16_t>(0x8000 | (1u << channel)));
        // Written after the switch-on, so this pair waits as the next segment while the first pair
        // plays.
        MixerSetData(tune.channels, channel, SomeSound(random));
        MixerSetLength(tune.channels, channel, SomeWords(random));
        MixerSetPeriod(tune.channels, channel, static_cast<std::uint16_t>(random() % 3500));
        MixerSetVolume(tune.channels, channel, static_cast<std::uint8_t>(random()));
    }
    // Needs the samplesPerTick that MixerInit set. The remainder stays below it: at 441 a tick,
    // 400 leaves 41 samples to the first tick.
    tune.mixer.tickSampleCount = random() % tune.mixer.samplesPerTick;
}

void SeedRegisterWrites(std::uint32_t seed) {
    registerWrites.seed(seed);
}

}  // namespace fc14test
