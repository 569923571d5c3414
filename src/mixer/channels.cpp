// The four channel records, their register writes, the reset that begins every module, and the
// volume and step tables that replace a multiplication and a division per sample.
#include <new>

#include "mixer/mixer.h"
#include "tune/tune.h"

namespace zantor {

// Turns register-style writes into the per-channel state that a mixing loop reads, all of it held
// in the Tune passed in. Data and length writes only fill the latched fields; a switch-on through
// MixerControl copies them to the current ones and rewinds the position. Period and volume writes
// change their channel at once. MixerInit has to succeed before MixerSetPeriod is called, since
// that reads the step table.
const std::uint32_t silentWord = 0;

namespace {

constexpr std::uint32_t kLowestSampleRate = 5000;
// 50066, not 50000: the upper clamp of the channel emulation this mixer follows.
constexpr std::uint32_t kHighestSampleRate = 50066;
constexpr std::uint32_t kLowestTickRate = 10;
constexpr std::uint32_t kHighestTickRate = 500;
// The channel clock, 3579546 Hz, times 32768: one step unit is 1/32768 of a sample byte.
constexpr double kClockTimesStepUnit = 117294563328.0;
constexpr std::uint32_t kOneWord = 65536;

// Gives null for a channel outside 0 to 3, which makes each setter ignore such a write.
MixerChannel* ChannelOrNone(Tune& tune, std::int32_t channel) {
    if (channel < 0 || channel > 3) {
        return nullptr;
    }
    return &tune.mixerChannels[static_cast<std::size_t>(channel)];
}

void FillVolumeTable(std::int32_t* table) {
    for (std::int32_t volume = 0; volume < static_cast<std::int32_t>(kMixerVolumeRows); ++volume) {
        for (std::int32_t byte = 0; byte < 256; ++byte) {
            // Bytes are read as two's complement: 200 becomes -56, so at volume 64 entry 64 * 256
            // + 200 holds -3584.
            const std::int32_t sample = byte < 128 ? byte : byte - 256;
            table[volume * 256 + byte] = sample * volume;
        }
    }
}

void FillStepTable(std::uint32_t* table, std::uint32_t sampleRate) {
    // The constant is divided by the rate first and the result by the period, in double
    // precision; at 22050 no quotient lies near a whole number, so the truncation is stable.
    const double perSample = kClockTimesStepUnit / static_cast<double>(sampleRate);
    for (std::uint32_t i = 0; i < kMixerStepPeriods; ++i) {
        // At 22050 and period 80 the quotient is about 66493.5, stored as 66493, or roughly 2.03
        // bytes per output sample.
        table[i] =
            static_cast<std::uint32_t>(perSample / static_cast<double>(kMixerLowestPeriod + i));
    }
}

}  // namespace

int MixerInit(Tune& tune, MixerTickCallback tickCallback, std::uint32_t tickRate,
              std::uint32_t sampleRate) {
    if (sampleRate < kLowestSampleRate) {
        sampleRate = kLowestSampleRate;
    } else if (sampleRate > kHighestSampleRate) {
        sampleRate = kHighestSampleRate;
    }
    tune.mixer.sampleRate = sampleRate;
    tune.mixer.tickCallback = tickCallback;
    if (tickRate > kHighestTickRate) {
        tickRate = kHighestTickRate;
    } else if (tickRate < kLowestTickRate) {
        tickRate = kLowestTickRate;
    }
    // Both rates are clamped by now, so the divisor is not zero and the result is at least 5000 /
    // 500 = 10. The fraction is dropped: 22050 / 60 gives 367.
    tune.mixer.samplesPerTick = sampleRate / tickRate;

    // Tables from an earlier init are released before the pointers are overwritten, so on the
    // first call both must already be null.
    MixerFree(tune);
    tune.mixer.volumeTable = new (std::nothrow) std::int32_t[std::size_t{kMixerVolumeRows} * 256];
    tune.mixer.stepTable = new (std::nothrow) std::uint32_t[kMixerStepPeriods];
    // One allocation may have succeeded alone; MixerFree copes because delete[] accepts null.
    if (tune.mixer.volumeTable == nullptr || tune.mixer.stepTable == nullptr) {
        MixerFree(tune);
        return 0;
    }
    FillVolumeTable(tune.mixer.volumeTable);
    FillStepTable(tune.mixer.stepTable, sampleRate);
    MixerReset(tune);
    return 1;
}

void MixerReset(Tune& tune) {
    const auto* silent = reinterpret_cast<const std::uint8_t*>(&silentWord);
    for (MixerChannel& channel : tune.mixerChannels) {
        channel.step = 0;
        channel.period = 0;
        channel.volume = 0;
        channel.latchedData = silent;
        channel.currentData = silent;
        // One word is 2 bytes of 32768 step units each, which stays inside the four bytes of
        // silentWord.
        channel.latchedLength = kOneWord;
        channel.currentLength = kOneWord;
        channel.position = 0;
        channel.active = 0;
    }
    tune.mixer.tickSampleCount = 0;
    MixerControl(tune, 0x000F);
}

void MixerFree(Tune& tune) {
    delete[] tune.mixer.volumeTable;
    tune.mixer.volumeTable = nullptr;
    delete[] tune.mixer.stepTable;
    tune.mixer.stepTable = nullptr;
}

void MixerSetPeriod(Tune& tune, std::int32_t channel, std::uint16_t period) {
    MixerChannel* target = ChannelOrNone(tune, channel);
    if (target == nullptr) {
        return;
    }
    // The period is kept as written; only the table lookup uses the clamped value.
    target->period = period;
    // Every period from 1280 up plays at the speed of 1279.
    std::uint32_t clamped = period;
    if (clamped < kMixerLowestPeriod) {
        clamped = kMixerLowestPeriod;
    } else if (clamped >= kMixerLowestPeriod + kMixerStepPeriods) {
        clamped = kMixerLowestPeriod + kMixerStepPeriods - 1;
    }
    target->step = tune.mixer.stepTable[clamped - kMixerLowestPeriod];
}

void MixerSetVolume(Tune& tune, std::int32_t channel, std::uint8_t volume) {
    if (MixerChannel* target = ChannelOrNone(tune, channel)) {
        // The volume table's last row is 64, so a larger volume would index past it.
        target->volume = volume > 64 ? 64u : volume;
    }
}

void MixerSetData(Tune& tune, std::int32_t channel, const std::uint8_t* data) {
    if (MixerChannel* target = ChannelOrNone(tune, channel)) {
        // Only the pointer is stored, so the sample bytes must outlive their use by the channel.
        target->latchedData = data;
    }
}

void MixerSetLength(Tune& tune, std::int32_t channel, std::uint16_t words) {
    if (MixerChannel* target = ChannelOrNone(tune, channel)) {
        // The largest count, 65535 words, gives 4294901760 and still fits 32 bits.
        target->latchedLength = static_cast<std::uint32_t>(words) * kOneWord;
    }
}

// Bits 0 to 3 pick channels and bit 15 picks on or off: 0x8005 starts channels 0 and 2 and leaves
// the others alone.
void MixerControl(Tune& tune, std::uint16_t mask) {
    const bool switchOn = (mask & 0x8000) != 0;
    for (std::size_t n = 0; n < tune.mixerChannels.size(); ++n) {
        if ((mask & (1u << n)) == 0) {
            continue;
        }
        MixerChannel& channel = tune.mixerChannels[n];
        if (switchOn) {
            // A channel that is already on restarts from its latched segment too.
            channel.active = 1;
            channel.currentData = channel.latchedData;
            channel.position = 0;
            channel.currentLength = channel.latchedLength;
        } else {
            channel.active = 0;
        }
    }
}

}  // namespace zantor
