// The one way the command-line tool runs the core.
#include "render_session.h"

#include <algorithm>
#include <cstdio>

#include "mixer/mixer.h"
#include "replay/module_format.h"
#include "replay/replay.h"

namespace fc14tool {

std::uint8_t mutedVoices = 0;

namespace {

// About five seconds of ticks: more than the render runs ahead of what the listener hears.
constexpr std::uint64_t kKeptTicks = 256;

std::array<TickView, kKeptTicks> keptTicks;
std::uint64_t ticksRun = 0;  // since the module was started

TickView ViewOfTick() {
    TickView view{};
    view.speed = song.speed;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        const VoiceState& voice = voices[v];
        // Both offsets already point past what is playing: seqOffset at the next sequence row,
        // patternPos at the next pattern row once the first has been read.
        view.voices[v] = {
            .sequenceRow = static_cast<std::uint16_t>(voice.seqOffset / fc14::kRowSize - 1),
            .patternRow =
                static_cast<std::uint8_t>(voice.patternPos == 0 ? 0 : voice.patternPos / 2 - 1),
            .volume = static_cast<std::uint8_t>(mixerChannels[v].volume),
            .on = mixerChannels[v].active != 0,
        };
    }
    return view;
}

}  // namespace

StartResult StartSession(std::span<const std::uint8_t> image) {
    if (!fc14::HasMagic(image, 0, fc14::kModuleMagic)) {
        return StartResult::notAModule;
    }
    if (image.size() < fc14::kMinimumImageSize) {
        return StartResult::tooShort;
    }
    if (mixer.volumeTable == nullptr && MixerInit(SessionTick, kTickRate, kSampleRate) == 0) {
        return StartResult::noMemory;
    }
    if (FcStart(image) != 1) {
        return StartResult::noWholeRow;
    }
    ticksRun = 0;
    return StartResult::started;
}

void SessionTick() {
    FcTick();
    keptTicks[ticksRun % kKeptTicks] = ViewOfTick();
    ++ticksRun;
    // The replayer sets every channel's volume on every tick, so a voice unmuted now is heard
    // again from the next tick on.
    for (std::size_t v = 0; v < mixerChannels.size(); ++v) {
        if ((mutedVoices >> v) & 1) {
            mixerChannels[v].volume = 0;
        }
    }
}

TickView TickViewAt(std::uint64_t sample) {
    if (ticksRun == 0) {
        return {};
    }
    const std::uint64_t oldest = ticksRun > kKeptTicks ? ticksRun - kKeptTicks : 0;
    const std::uint64_t tick = std::clamp(sample / kSamplesPerTick, oldest, ticksRun - 1);
    return keptTicks[tick % kKeptTicks];
}

std::string Minutes(std::uint64_t samples) {
    const std::uint64_t seconds = samples / kSampleRate;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes) {
    return zantor::MeasurePasses(image, passes, kHourInTicks);
}

}  // namespace fc14tool
