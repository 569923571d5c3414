// The one way the command-line tool runs the core.
#include "render_session.h"

#include <algorithm>
#include <array>

#include "mixer/mixer.h"
#include "replay/module_format.h"
#include "replay/replay.h"

namespace fc14tool {

StartResult StartSession(std::span<const std::uint8_t> image) {
    if (!fc14::HasMagic(image, 0, fc14::kModuleMagic)) {
        return StartResult::notAModule;
    }
    if (image.size() < fc14::kMinimumImageSize) {
        return StartResult::tooShort;
    }
    if (mixer.volumeTable == nullptr && MixerInit(FcTick, kTickRate, kSampleRate) == 0) {
        return StartResult::noMemory;
    }
    return FcStart(image) == 1 ? StartResult::started : StartResult::noWholeRow;
}

void RenderSamples(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                   const std::function<bool(std::span<const std::int16_t>)>& sink) {
    if (StartSession(image) != StartResult::started) {
        return;
    }
    static std::array<std::int16_t, kRenderChunk> buffer;
    while (sampleCount > 0) {
        MixerRender(buffer.data(), kRenderChunk);
        const auto take = static_cast<std::size_t>(
            std::min<std::uint64_t>(sampleCount, static_cast<std::uint64_t>(kRenderChunk)));
        if (!sink(std::span<const std::int16_t>(buffer.data(), take))) {
            return;
        }
        sampleCount -= take;
    }
}

PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes) {
    if (StartSession(image) != StartResult::started) {
        return {0, false};
    }
    const std::uint64_t cap = static_cast<std::uint64_t>(kHourInTicks);
    for (std::uint64_t tick = 1; tick <= cap + 1; ++tick) {
        FcTick();
        if (std::all_of(sequenceLoops.begin(), sequenceLoops.end(),
                        [passes](std::uint32_t loops) { return loops >= passes; })) {
            return {static_cast<std::uint32_t>(tick - 1), true};
        }
    }
    return {kHourInTicks, false};
}

}  // namespace fc14tool
