// The checks that tell why a module cannot start, in the order a user would look.
#include "tune/tune_start.h"

#include "replay/module_format.h"

namespace zantor {

// The first three checks return before the tune is touched, so an image refused there leaves its
// state as it was.
StartResult TuneStart(Tune& tune, std::span<const std::uint8_t> image, TickCallback tick,
                      void* context) {
    if (image.empty()) {
        return StartResult::empty;
    }
    if (!fc14::HasMagic(image, 0, fc14::kModuleMagic)) {
        return StartResult::notAModule;
    }
    if (image.size() < fc14::kMinimumImageSize) {
        return StartResult::tooShort;
    }
    // A non-null volume table marks a mixer already set up: a restart keeps it and swaps only the
    // callback and context.
    if (tune.mixer.volumeTable == nullptr) {
        if (MixerInit(tune.mixer, tick, context, kTickRate, kSampleRate) == 0) {
            return StartResult::noMemory;
        }
    } else {
        tune.mixer.tickCallback = tick;
        tune.mixer.tickContext = context;
    }
    // The mixer is ready by now, so even after noWholeRow its tables stay held until TuneFree.
    if (FcStart(tune.replay, tune.channels, image) != 1) {
        return StartResult::noWholeRow;
    }
    return StartResult::started;
}

void TuneTick(void* tune) {
    Tune& ticked = *static_cast<Tune*>(tune);
    FcTick(ticked.replay, ticked.channels);
}

void TuneFree(Tune& tune) {
    MixerFree(tune.mixer);
}

}  // namespace zantor
