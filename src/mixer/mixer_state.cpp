// The mixer's state: the volume and step tables that replace a multiplication and a division per
// sample, the start-over that begins every module, and how the channels' writes are taken.
#include <new>

#include "mixer/mixer.h"
#include "mixer/tick_clock.h"

namespace zantor {

namespace {

constexpr std::uint32_t kLowestSampleRate = 5000;
// 50066, not 50000: the upper clamp of the channel emulation this mixer follows.
constexpr std::uint32_t kHighestSampleRate = 50066;
constexpr std::uint32_t kLowestTickRate = 10;
constexpr std::uint32_t kHighestTickRate = 500;
// The channel clock, 3579546 Hz, times 32768: one step unit is 1/32768 of a sample byte.
constexpr double kClockTimesStepUnit = 117294563328.0;

void FillVolumeTable(std::int32_t* table) {
    for (std::int32_t volume = 0; volume < static_cast<std::int32_t>(kMixerVolumeRows); ++volume) {
        for (std::int32_t byte = 0; byte < 256; ++byte) {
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
        table[i] =
            static_cast<std::uint32_t>(perSample / static_cast<double>(kMixerLowestPeriod + i));
    }
}

std::uint32_t StepOfPeriod(const MixerState& mixer, std::uint32_t period) {
    // Every period from 1280 up plays at the speed of 1279.
    if (period < kMixerLowestPeriod) {
        period = kMixerLowestPeriod;
    } else if (period >= kMixerLowestPeriod + kMixerStepPeriods) {
        period = kMixerLowestPeriod + kMixerStepPeriods - 1;
    }
    return mixer.stepTable[period - kMixerLowestPeriod];
}

// A new module may lie where the last one did: no copy of the last one's segments is kept.
void ForgetLoopCopies(MixerState& mixer) {
    for (MixerLoopCopy& copy : mixer.loopCopies) {
        copy.segment = nullptr;
        copy.length = 0;
        copy.filled = 0;
    }
}

}  // namespace

int MixerInit(MixerState& mixer, TickCallback tickCallback, void* tickContext,
              std::uint32_t tickRate, std::uint32_t sampleRate) {
    if (sampleRate < kLowestSampleRate) {
        sampleRate = kLowestSampleRate;
    } else if (sampleRate > kHighestSampleRate) {
        sampleRate = kHighestSampleRate;
    }
    mixer.sampleRate = sampleRate;
    mixer.tickCallback = tickCallback;
    mixer.tickContext = tickContext;
    if (tickRate > kHighestTickRate) {
        tickRate = kHighestTickRate;
    } else if (tickRate < kLowestTickRate) {
        tickRate = kLowestTickRate;
    }
    mixer.samplesPerTick = sampleRate / tickRate;

    MixerFree(mixer);
    mixer.volumeTable = new (std::nothrow) std::int32_t[std::size_t{kMixerVolumeRows} * 256];
    mixer.stepTable = new (std::nothrow) std::uint32_t[kMixerStepPeriods];
    if (mixer.volumeTable == nullptr || mixer.stepTable == nullptr) {
        MixerFree(mixer);
        return 0;
    }
    FillVolumeTable(mixer.volumeTable);
    FillStepTable(mixer.stepTable, sampleRate);
    MixerReset(mixer);
    return 1;
}

void MixerReset(MixerState& mixer) {
    ChannelPlacesReset(mixer.places);
    mixer.steps.fill(0);
    mixer.tickSampleCount = 0;
    ForgetLoopCopies(mixer);
}

void MixerFree(MixerState& mixer) {
    delete[] mixer.volumeTable;
    mixer.volumeTable = nullptr;
    delete[] mixer.stepTable;
    mixer.stepTable = nullptr;
}

void MixerTakeWrites(MixerState& mixer, const Channels& channels) {
    const ChannelChanges changes = ChannelsTakeWrites(channels, mixer.places);
    if (changes.reset) {
        mixer.steps.fill(0);
        mixer.tickSampleCount = 0;
        ForgetLoopCopies(mixer);
    }
    for (std::size_t n = 0; n < mixer.steps.size(); ++n) {
        if ((changes.periodsWritten >> n) & 1) {
            mixer.steps[n] = StepOfPeriod(mixer, channels.registers[n].period);
        }
    }
}

}  // namespace zantor
