// Renders a tune to the end of its length, one render call of the library at a time, and hands
// each piece on as it comes: the whole sound, and each voice's own samples where asked for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "zantor/zantor.h"

namespace fc14tool {

// One render call's samples, held until the next call.
struct SoundPiece {
    std::span<const std::int16_t> whole;  // frames in the tune's channels, interleaved
    // Each voice in one channel, before it is placed left or right; empty unless voices apart
    // were asked for.
    std::array<std::span<const std::int16_t>, 4> voices;
};

// Renders the tune, whose length is set, from where it is to its end, handing each piece to
// `take`, which returns false to stop there. Returns "" when the tune ended or `take` stopped,
// or the reason the library failed ("cannot render: ..."). The pieces are the caller's own, so
// that several tunes may be rendered on several threads at once.
std::string RenderPieces(zantor_tune* tune, bool voicesApart,
                         const std::function<bool(const SoundPiece&)>& take);

}  // namespace fc14tool
