// Starting a tune from a module's bytes, with the reason when it cannot start.
#pragma once

#include <cstdint>
#include <span>

#include "tune/tune.h"

namespace zantor {

enum class StartResult { started, empty, notAModule, tooShort, noWholeRow, noMemory };

// Readies the tune's mixer at the program's rates (once; TuneFree releases it), with `tick` and
// `context` as its tick, and starts the module from its beginning. The image must stay alive and
// unchanged while the tune plays.
StartResult TuneStart(Tune& tune, std::span<const std::uint8_t> image, TickCallback tick,
                      void* context);
// The tick of a tune that plays by itself, `tune` being the Tune: the replayer's tick over the
// tune's channels.
void TuneTick(void* tune);
// Releases what TuneStart took; the tune can be started again afterwards.
void TuneFree(Tune& tune);

}  // namespace zantor
