// The plain channel loop, kept as the reference a faster mixer must match sample for sample: the
// buffer cleared, then each channel added over each chunk in turn, one compare per sample.
#pragma once

#include <cstdint>

#include "tune/tune.h"

// Renders as MixerRender must, calling the tune's tick callback on the same clock.
void ReferenceRender(zantor::Tune& tune, std::int16_t* buffer, std::int32_t count);
