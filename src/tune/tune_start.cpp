// The checks that tell why a module cannot start, in the order a user would look.
#include "tune/tune_start.h"

#include "replay/module_format.h"

namespace zantor {

StartResult TuneStart(Tune& tune, std::span<const std::uint8_t> image, MixerTickCallback tick) {
    if (image.empty()) {
        return StartResult::empty;
    }
    if (!fc14::HasMagic(image, 0, fc14::kModuleMagic)) {
        return StartResult::notAModule;
    }
    if (image.size() < fc14::kMinimumImageSize) {
        return StartResult::tooShort;
    }
    if (tune.mixer.volumeTable == nullptr) {
        if (MixerInit(tune, tick, kTickRate, kSampleRate) == 0) {
            return StartResult::noMemory;
        }
    } else {
        tune.mixer.tickCallback = tick;
    }
    if (FcStart(tune, image) != 1) {
        return StartResult::noWholeRow;
    }
    return StartResult::started;
}

void TuneFree(Tune& tune) {
    MixerFree(tune);
}

}  // namespace zantor
