// The hi-fi render loop: the tick clock at 50 a second, each channel's staircase of bytes on the
// channel clock, the band-limited steps summed into each side's level, the output filters, the
// stereo mix and the conversion to 16 bits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hifi/hifi.h"
#include "tune/tune.h"

namespace zantor {

namespace {

constexpr double kChannelClock = 3579546.0;
constexpr std::uint32_t kOneByte = 32768;  // a byte in the registers' positions and lengths
constexpr std::uint32_t kOneWord = 65536;
// Voices 1 and 4 are wired to the left output, 2 and 3 to the right.
constexpr std::array<std::size_t, 4> kSideOfChannel{0, 1, 1, 0};

void RunTick(Tune& tune, HifiState& state) {
    if (tune.mixer.tickCallback != nullptr) {
        tune.mixer.tickCallback(tune);
    }
    for (HifiVoice& voice : state.voices) {
        voice.silentThisTick = false;
    }
    const std::uint32_t due = state.format.rate + state.tickRemainder;
    state.framesToTick = due / ZANTOR_TICK_RATE;
    state.tickRemainder = due % ZANTOR_TICK_RATE;
}

// The level of the byte a channel's registers point at, times its volume.
float LevelOf(const MixerChannel& registers) {
    const auto byte = static_cast<std::int8_t>(registers.currentData[registers.position >> 15]);
    return static_cast<float>(static_cast<std::int32_t>(byte) *
                              static_cast<std::int32_t>(registers.volume));
}

// Moves a voice to `level` at `at` frames into the block, by a band-limited step when the block
// is heard.
void MoveLevel(HifiState& state, std::size_t channel, double at, float level, bool heard) {
    HifiVoice& voice = state.voices[channel];
    if (level == voice.level) {
        return;
    }
    const float height = level - voice.level;
    const std::size_t side = kSideOfChannel[channel];
    if (heard) {
        AddBandLimitedStep(state.differences[side].data(), at, height);
        if (state.filters[side].on) {
            AddBandLimitedStep(state.halfwayDifferences[side].data(), at + 0.5, height);
        }
    }
    state.trueLevel[side] += height;
    voice.level = level;
}

// One channel over a block of n frames: a byte fetched at every period's end, its level held
// until the next; the latched segment taken over where a segment ends.
void PlayChannel(Tune& tune, HifiState& state, std::size_t channel, std::uint32_t n, bool heard) {
    MixerChannel& registers = tune.mixerChannels[channel];
    HifiVoice& voice = state.voices[channel];
    if (registers.active == 0 || voice.silentThisTick) {
        MoveLevel(state, channel, 0.0, 0.0f, heard);
        voice.untilFetch = 0.0;
        return;
    }
    if (registers.step == 0) {
        // Parked at a one-shot's end: as in the exact mixer, the latched segment's first byte is
        // held (none when that segment is empty) until a period is written.
        MoveLevel(state, channel, 0.0, registers.currentLength == 0 ? 0.0f : LevelOf(registers),
                  heard);
        voice.untilFetch = 0.0;
        return;
    }
    // The true period, not clamped at 1279 as the exact mixer's step table is; below 80 the
    // exact mixer's floor.
    const auto period = static_cast<double>(std::max(registers.period, kMixerLowestPeriod));
    const double end = static_cast<double>(n) * state.clocksPerFrame;
    while (voice.untilFetch < end) {
        // A segment's end is taken when the byte after its last is due; an empty segment still
        // plays its first byte, as the exact mixer reads before it tests.
        if (registers.position >= registers.currentLength && registers.position != 0) {
            const bool loops = registers.latchedLength > kOneWord;
            registers.currentData = registers.latchedData;
            registers.currentLength = registers.latchedLength;
            registers.position = 0;
            if (!loops) {
                registers.step = 0;
                voice.silentThisTick = true;
                MoveLevel(state, channel, voice.untilFetch * state.framesPerClock, 0.0f, heard);
                voice.untilFetch = 0.0;
                return;
            }
        }
        MoveLevel(state, channel, voice.untilFetch * state.framesPerClock, LevelOf(registers),
                  heard);
        registers.position += kOneByte;
        voice.untilFetch += period;
    }
    voice.untilFetch -= end;
}

// To the nearest sample, halves away from zero (a conversion truncates; no library call).
std::int16_t ToSample(double level) {
    const double scaled = std::clamp(level * kHifiGain, -32768.0, 32767.0);
    return static_cast<std::int16_t>(scaled >= 0.0 ? static_cast<std::int32_t>(scaled + 0.5)
                                                   : -static_cast<std::int32_t>(0.5 - scaled));
}

// Sums a side's differences into its levels and moves the steps' tails to the front.
void SumDifferences(float* differences, double& summed, double trueLevel, double* levels,
                    std::uint32_t n) {
    double sum = summed;
    for (std::uint32_t k = 0; k < n; ++k) {
        sum += differences[k];
        levels[k] = sum;
    }
    std::memmove(differences, differences + n, kStepTaps * sizeof(float));
    std::fill(differences + kStepTaps, differences + kStepTaps + n, 0.0f);
    // The differences are floats: whatever their sum misses of the true level is put back here,
    // a tiny fraction of a level at a time, so that it can never build up. The true level is a sum
    // of whole numbers, exact in a double.
    double tail = 0.0;
    for (std::size_t k = 0; k < kStepTaps; ++k) {
        tail += differences[k];
    }
    summed = trueLevel - tail;
}

// Puts a side at rest at its true level, as after a silent block: no steps in flight, the
// filters settled.
void SettleSides(HifiState& state) {
    for (std::size_t side = 0; side < 2; ++side) {
        state.differences[side].fill(0.0f);
        state.halfwayDifferences[side].fill(0.0f);
        state.summed[side] = state.halfwaySummed[side] = state.trueLevel[side];
        OutputFiltersSettle(state.filters[side], state.trueLevel[side]);
    }
}

// One block of n frames into `out`, or moved on silently when out is null.
void RenderBlock(Tune& tune, HifiState& state, std::int16_t* out, std::uint32_t n) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
        PlayChannel(tune, state, channel, n, out != nullptr);
    }
    if (out == nullptr) {
        SettleSides(state);
        return;
    }
    double levels[2][kHifiBlock];
    double halfway[2][kHifiBlock];
    for (std::size_t side = 0; side < 2; ++side) {
        SumDifferences(state.differences[side].data(), state.summed[side], state.trueLevel[side],
                       levels[side], n);
        if (state.filters[side].on) {
            SumDifferences(state.halfwayDifferences[side].data(), state.halfwaySummed[side],
                           state.trueLevel[side], halfway[side], n);
            OutputFiltersRun(state.filters[side], halfway[side], levels[side], n);
        }
    }
    if (state.format.channels == 1) {
        for (std::uint32_t k = 0; k < n; ++k) {
            out[k] = ToSample(0.5 * (levels[0][k] + levels[1][k]));
        }
        return;
    }
    const double own = 0.5 + state.format.separation / 200.0;
    const double other = 1.0 - own;
    for (std::uint32_t k = 0; k < n; ++k) {
        out[2 * k] = ToSample(own * levels[0][k] + other * levels[1][k]);
        out[2 * k + 1] = ToSample(other * levels[0][k] + own * levels[1][k]);
    }
}

// Blocks start at every tick and every kHifiBlock frames after it, wherever calls begin and
// end, so that the sound does not depend on the calls: a call that ends inside a block renders
// the whole block and keeps the rest for the next call. Without `out` whole blocks pass in
// silence; a block cut by the end is rendered all the same, so that what follows is heard.
void Run(Tune& tune, HifiState& state, std::int16_t* out, std::uint32_t frames) {
    const std::size_t channels = state.format.channels;
    while (frames > 0) {
        if (state.keptTaken < state.keptFrames) {
            const std::uint32_t take = std::min(frames, state.keptFrames - state.keptTaken);
            if (out != nullptr) {
                std::copy_n(state.kept.data() + state.keptTaken * channels, take * channels, out);
                out += take * channels;
            }
            state.keptTaken += take;
            frames -= take;
            continue;
        }
        if (state.framesToTick == 0) {
            RunTick(tune, state);
        }
        const std::uint32_t n = std::min(state.framesToTick, kHifiBlock);
        state.framesToTick -= n;
        if (frames < n) {
            RenderBlock(tune, state, state.kept.data(), n);
            state.keptFrames = n;
            state.keptTaken = 0;
            continue;
        }
        RenderBlock(tune, state, out, n);
        if (out != nullptr) {
            out += n * channels;
        }
        frames -= n;
    }
}

}  // namespace

bool HifiFormatValid(const HifiFormat& format) {
    return format.rate >= kHifiLowestRate && format.rate <= kHifiHighestRate &&
           (format.channels == 1 || (format.channels == 2 && format.separation <= 100)) &&
           format.filter <= HifiFilter::a1200Led;
}

void HifiInit(HifiState& state, const HifiFormat& format) {
    state.format = format;
    state.clocksPerFrame = kChannelClock / static_cast<double>(format.rate);
    state.framesPerClock = static_cast<double>(format.rate) / kChannelClock;
    PrepareBandLimitedSteps();
    // Both sides' filters are alike: designed once.
    OutputFiltersInit(state.filters[0], format.filter, format.rate);
    state.filters[1] = state.filters[0];
    HifiReset(state);
}

void HifiReset(HifiState& state) {
    state.framesToTick = 0;
    state.tickRemainder = 0;
    state.voices = {};
    for (auto& side : state.differences) {
        side.fill(0.0f);
    }
    for (auto& side : state.halfwayDifferences) {
        side.fill(0.0f);
    }
    state.summed = {};
    state.halfwaySummed = {};
    state.trueLevel = {};
    state.keptFrames = 0;
    state.keptTaken = 0;
    for (OutputFilters& filters : state.filters) {
        OutputFiltersClear(filters);
    }
}

void HifiRender(Tune& tune, HifiState& state, std::int16_t* out, std::uint32_t frames) {
    Run(tune, state, out, frames);
}

void HifiSkip(Tune& tune, HifiState& state, std::uint32_t frames) {
    Run(tune, state, nullptr, frames);
}

}  // namespace zantor
