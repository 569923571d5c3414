// The hi-fi render loop: the tick clock at 50 a second, each channel's staircase of bytes on the
// channel clock, the band-limited steps summed into each side's level, the output filters, the
// stereo mix and the conversion to 16 bits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hifi/hifi.h"
#include "zantor/zantor.h"

namespace zantor {

namespace {

constexpr double kChannelClock = 3579546.0;
constexpr std::uint32_t kOneByte = 32768;  // a byte in the registers' positions and lengths
constexpr std::uint32_t kOneWord = 65536;
// Voices 1 and 4 are wired to the left output, 2 and 3 to the right.
constexpr std::array<std::size_t, 4> kSideOfChannel{0, 1, 1, 0};

// Takes the channels' writes since the last look: after a reset every channel holds the silent
// word; a switch-on restarts its channel from the segment it latched; a period written sets it
// going.
void TakeWrites(const Channels& channels, HifiState& state) {
    const ChannelChanges changes = ChannelsTakeWrites(channels, state.places);
    if (changes.reset) {
        state.held.fill(true);
    }
    for (std::size_t n = 0; n < state.held.size(); ++n) {
        if ((changes.periodsWritten >> n) & 1) {
            state.held[n] = false;
        }
    }
}

void RunTick(const Channels& channels, HifiState& state) {
    if (state.tickCallback != nullptr) {
        state.tickCallback(state.tickContext);
        TakeWrites(channels, state);
    }
    for (HifiVoice& voice : state.voices) {
        voice.silentThisTick = false;
    }
    const std::uint32_t due = state.format.rate + state.tickRemainder;
    state.framesToTick = due / ZANTOR_TICK_RATE;
    state.tickRemainder = due % ZANTOR_TICK_RATE;
}

// The level of the byte at `position` of a channel's current segment, times its volume.
float LevelAt(const ChannelRegisters& registers, const ChannelPlace& place,
              std::uint32_t position) {
    const auto byte = static_cast<std::int8_t>(place.data[position >> 15]);
    return static_cast<float>(static_cast<std::int32_t>(byte) *
                              static_cast<std::int32_t>(registers.volume));
}

// Steps into one buffer of differences, placed as they come and added in batches, in their order.
struct StepBatch {
    float* differences;
    std::uint32_t count;
    std::array<PlacedStep, 64> steps;
};

void AddBatch(const HifiState& state, StepBatch& batch) {
    state.kernels->addSteps(batch.differences, *state.stepTable, batch.steps.data(), batch.count);
    batch.count = 0;
}

[[gnu::always_inline]] inline void AddStep(const HifiState& state, StepBatch& batch, double at,
                                           float height) {
    batch.steps[batch.count++] = PlaceStep(at, height);
    if (batch.count == batch.steps.size()) {
        AddBatch(state, batch);
    }
}

// One channel's steps in a heard block: to its side's differences, and with a filter to the
// differences half a frame later too; with the voices apart, to the voice's own as well.
struct ChannelSteps {
    StepBatch levels;
    StepBatch halfway;
    StepBatch voiceLevels;
    StepBatch voiceHalfway;
    bool filtered;
};

// Moves a voice to `level` at `at` frames into the block, by a band-limited step when the block
// is heard (when there are `steps` to take it), and with kApart by a step of the voice's own too.
// The voice's own line needs no true level of its own: the sum of its steps is its level.
template <bool kApart>
[[gnu::always_inline]] inline void MoveLevel(HifiState& state, std::size_t channel, double at,
                                             float level, ChannelSteps* steps) {
    HifiVoice& voice = state.voices[channel];
    if (level == voice.level) {
        return;
    }
    const float height = level - voice.level;
    if (steps != nullptr) {
        AddStep(state, steps->levels, at, height);
        if (steps->filtered) {
            AddStep(state, steps->halfway, at + 0.5, height);
        }
        if constexpr (kApart) {
            AddStep(state, steps->voiceLevels, at, height);
            if (steps->filtered) {
                AddStep(state, steps->voiceHalfway, at + 0.5, height);
            }
        }
    }
    state.trueLevel[kSideOfChannel[channel]] += height;
    voice.level = level;
}

// One channel over a block of n frames: a byte fetched at every period's end, its level held
// until the next; the latched segment taken over where a segment ends. Its steps go to `steps`
// when the block is heard.
template <bool kApart>
void PlayChannel(const Channels& channels, HifiState& state, std::size_t channel, std::uint32_t n,
                 ChannelSteps* steps) {
    const ChannelRegisters& registers = channels.registers[channel];
    ChannelPlace& place = state.places.channels[channel];
    HifiVoice& voice = state.voices[channel];
    if (registers.active == 0 || voice.silentThisTick) {
        MoveLevel<kApart>(state, channel, 0.0, 0.0f, steps);
        voice.untilFetch = 0.0;
        return;
    }
    if (state.held[channel]) {
        // Parked at a one-shot's end: as in the exact mixer, the latched segment's first byte is
        // held (none when that segment is empty) until a period is written.
        MoveLevel<kApart>(state, channel, 0.0,
                          place.length == 0 ? 0.0f : LevelAt(registers, place, place.position),
                          steps);
        voice.untilFetch = 0.0;
        return;
    }
    // The true period, not clamped at 1279 as the exact mixer's step table is; below 80 the
    // channels' floor.
    const auto period = static_cast<double>(std::max(registers.period, kChannelLowestPeriod));
    const double end = static_cast<double>(n) * state.clocksPerFrame;
    // The position and the clock in locals, so that the steps' stores do not make every fetch
    // wait for them to go through memory.
    std::uint32_t position = place.position;
    double untilFetch = voice.untilFetch;
    while (untilFetch < end) {
        // A segment's end is taken when the byte after its last is due; an empty segment still
        // plays its first byte, as the exact mixer reads before it tests.
        if (position >= place.length && position != 0) {
            const bool loops = registers.latchedLength > kOneWord;
            place.data = registers.latchedData;
            place.length = registers.latchedLength;
            position = 0;
            if (!loops) {
                place.position = 0;
                state.held[channel] = true;
                voice.silentThisTick = true;
                MoveLevel<kApart>(state, channel, untilFetch * state.framesPerClock, 0.0f, steps);
                voice.untilFetch = 0.0;
                return;
            }
        }
        MoveLevel<kApart>(state, channel, untilFetch * state.framesPerClock,
                          LevelAt(registers, place, position), steps);
        position += kOneByte;
        untilFetch += period;
    }
    place.position = position;
    voice.untilFetch = untilFetch - end;
}

// Sums both sides' differences into their levels, the two running sums side by side so that
// neither waits on the other's additions, and moves the steps' tails to the front.
void SumDifferences(HifiDifferences& differences, std::array<double, 2>& summed,
                    const std::array<double, 2>& trueLevel, double (*levels)[kHifiBlock],
                    std::uint32_t n) {
    const float* const left = differences[0].data();
    const float* const right = differences[1].data();
    double sumLeft = summed[0];
    double sumRight = summed[1];
    for (std::uint32_t k = 0; k < n; ++k) {
        sumLeft += left[k];
        sumRight += right[k];
        levels[0][k] = sumLeft;
        levels[1][k] = sumRight;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        float* const tails = differences[side].data();
        std::memmove(tails, tails + n, kStepTaps * sizeof(float));
        std::fill(tails + kStepTaps, tails + kStepTaps + n, 0.0f);
        // The differences are floats: whatever their sum misses of the true level is put back
        // here, a tiny fraction of a level at a time, so that it can never build up. The true
        // level is a sum of whole numbers, exact in a double.
        double tail = 0.0;
        for (std::size_t k = 0; k < kStepTaps; ++k) {
            tail += tails[k];
        }
        summed[side] = trueLevel[side] - tail;
    }
}

// Puts a side at rest at its true level, as after a silent block: no steps in flight, the
// filters settled. The voices apart likewise.
void SettleSides(HifiState& state) {
    for (std::size_t side = 0; side < 2; ++side) {
        state.differences[side].fill(0.0f);
        state.halfwayDifferences[side].fill(0.0f);
        state.summed[side] = state.halfwaySummed[side] = state.trueLevel[side];
        OutputFiltersSettle(state.filters[side], state.trueLevel[side]);
    }
    if (HifiVoiceParts* const parts = state.voiceParts) {
        for (std::size_t v = 0; v < 4; ++v) {
            const double level = state.voices[v].level;
            parts->differences[v / 2][v % 2].fill(0.0f);
            parts->halfwayDifferences[v / 2][v % 2].fill(0.0f);
            parts->summed[v / 2][v % 2] = parts->halfwaySummed[v / 2][v % 2] = level;
            OutputFiltersSettle(parts->filters[v], level);
        }
    }
}

// Each voice's n frames of a block into voices[v] (or the voices' kept block when voices is
// null): its steps summed, its filters, the mix's gain.
void RenderVoices(const HifiState& state, std::int16_t* const* voices, std::uint32_t n,
                  bool filtered) {
    HifiVoiceParts& parts = *state.voiceParts;
    double levels[4][kHifiBlock];
    double halfway[4][kHifiBlock];
    for (std::size_t pair = 0; pair < 2; ++pair) {
        const std::array<double, 2> trueLevel = {state.voices[2 * pair].level,
                                                 state.voices[2 * pair + 1].level};
        SumDifferences(parts.differences[pair], parts.summed[pair], trueLevel, levels + 2 * pair,
                       n);
        if (filtered) {
            SumDifferences(parts.halfwayDifferences[pair], parts.halfwaySummed[pair], trueLevel,
                           halfway + 2 * pair, n);
        }
    }
    for (std::size_t v = 0; v < 4; ++v) {
        if (filtered) {
            OutputFiltersRun(parts.filters[v], halfway[v], levels[v], n);
        }
        state.kernels->writeSamples(levels[v], state.outputGain,
                                    voices != nullptr ? voices[v] : parts.kept[v].data(), n);
    }
}

// One block of n frames into `out` (and the voices apart into `voices`), or moved on silently
// when out is null.
void RenderBlock(const Channels& channels, HifiState& state, std::int16_t* out,
                 std::int16_t* const* voices, std::uint32_t n) {
    // Both sides' filters are alike.
    const bool filtered = state.filters[0].on;
    HifiVoiceParts* const parts = state.voiceParts;
    ChannelSteps steps;
    steps.levels.count = 0;
    steps.halfway.count = 0;
    steps.voiceLevels.count = 0;
    steps.voiceHalfway.count = 0;
    steps.filtered = filtered;
    for (std::size_t channel = 0; channel < 4; ++channel) {
        const std::size_t side = kSideOfChannel[channel];
        steps.levels.differences = state.differences[side].data();
        steps.halfway.differences = state.halfwayDifferences[side].data();
        if (parts != nullptr) {
            steps.voiceLevels.differences = parts->differences[channel / 2][channel % 2].data();
            steps.voiceHalfway.differences =
                parts->halfwayDifferences[channel / 2][channel % 2].data();
        }
        ChannelSteps* const heard = out != nullptr ? &steps : nullptr;
        if (parts != nullptr) {
            PlayChannel<true>(channels, state, channel, n, heard);
        } else {
            PlayChannel<false>(channels, state, channel, n, heard);
        }
        if (out != nullptr) {
            AddBatch(state, steps.levels);
            AddBatch(state, steps.halfway);
            if (parts != nullptr) {
                AddBatch(state, steps.voiceLevels);
                AddBatch(state, steps.voiceHalfway);
            }
        }
    }
    if (out == nullptr) {
        SettleSides(state);
        return;
    }
    if (parts != nullptr) {
        RenderVoices(state, voices, n, filtered);
    }
    double levels[2][kHifiBlock];
    SumDifferences(state.differences, state.summed, state.trueLevel, levels, n);
    if (filtered) {
        double halfway[2][kHifiBlock];
        SumDifferences(state.halfwayDifferences, state.halfwaySummed, state.trueLevel, halfway, n);
        for (std::size_t side = 0; side < 2; ++side) {
            OutputFiltersRun(state.filters[side], halfway[side], levels[side], n);
        }
    }
    // The output's levels in the order of its samples, then the samples.
    double mixed[2 * kHifiBlock];
    if (state.format.channels == 1) {
        for (std::uint32_t k = 0; k < n; ++k) {
            mixed[k] = 0.5 * (levels[0][k] + levels[1][k]);
        }
    } else {
        const double own = 0.5 + state.format.separation / 200.0;
        const double other = 1.0 - own;
        for (std::uint32_t k = 0; k < n; ++k) {
            mixed[2 * k] = own * levels[0][k] + other * levels[1][k];
            mixed[2 * k + 1] = other * levels[0][k] + own * levels[1][k];
        }
    }
    state.kernels->writeSamples(mixed, state.outputGain, out,
                                std::size_t{n} * state.format.channels);
}

// Blocks start at every tick and every kHifiBlock frames after it, wherever calls begin and
// end, so that the sound does not depend on the calls: a call that ends inside a block renders
// the whole block and keeps the rest for the next call. Without `out` whole blocks pass in
// silence; a block cut by the end is rendered all the same, so that what follows is heard.
// `voices`, when not null, takes the voices apart frame for frame beside `out`.
void Run(const Channels& channels, HifiState& state, std::int16_t* out, std::int16_t* const* voices,
         std::uint32_t frames) {
    const std::size_t sides = state.format.channels;
    std::uint32_t done = 0;
    TakeWrites(channels, state);
    while (done < frames) {
        const std::uint32_t left = frames - done;
        if (state.keptTaken < state.keptFrames) {
            const std::uint32_t take = std::min(left, state.keptFrames - state.keptTaken);
            if (out != nullptr) {
                std::copy_n(state.kept.data() + state.keptTaken * sides, take * sides,
                            out + std::size_t{done} * sides);
            }
            if (voices != nullptr) {
                for (std::size_t v = 0; v < 4; ++v) {
                    std::copy_n(state.voiceParts->kept[v].data() + state.keptTaken, take,
                                voices[v] + done);
                }
            }
            state.keptTaken += take;
            done += take;
            continue;
        }
        if (state.framesToTick == 0) {
            RunTick(channels, state);
        }
        const std::uint32_t n = std::min(state.framesToTick, kHifiBlock);
        state.framesToTick -= n;
        if (left < n) {
            RenderBlock(channels, state, state.kept.data(), nullptr, n);
            state.keptFrames = n;
            state.keptTaken = 0;
            continue;
        }
        std::int16_t* const at[4] = {
            voices == nullptr ? nullptr : voices[0] + done,
            voices == nullptr ? nullptr : voices[1] + done,
            voices == nullptr ? nullptr : voices[2] + done,
            voices == nullptr ? nullptr : voices[3] + done,
        };
        RenderBlock(channels, state, out == nullptr ? nullptr : out + std::size_t{done} * sides,
                    voices == nullptr ? nullptr : at, n);
        done += n;
    }
}

}  // namespace

bool HifiFormatValid(const HifiFormat& format) {
    return format.rate >= kHifiLowestRate && format.rate <= kHifiHighestRate &&
           (format.channels == 1 || (format.channels == 2 && format.separation <= 100)) &&
           format.filter <= HifiFilter::a1200Led && format.gain >= kHifiLowestGain &&
           format.gain <= kHifiHighestGain;
}

void HifiInit(HifiState& state, const HifiFormat& format, TickCallback tickCallback,
              void* tickContext) {
    state.format = format;
    state.tickCallback = tickCallback;
    state.tickContext = tickContext;
    ChannelPlacesReset(state.places);
    state.held.fill(true);
    state.clocksPerFrame = kChannelClock / static_cast<double>(format.rate);
    state.framesPerClock = static_cast<double>(format.rate) / kChannelClock;
    // 10^0 is exactly 1: at 0 dB the samples are kHifiGain's alone, bit for bit.
    state.outputGain = kHifiGain * std::pow(10.0, format.gain / 20.0);
    state.stepTable = &BandLimitedStepTable();
    state.kernels = &FastestHifiKernels();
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
    if (HifiVoiceParts* const parts = state.voiceParts) {
        for (auto& pair : parts->differences) {
            for (auto& voice : pair) {
                voice.fill(0.0f);
            }
        }
        for (auto& pair : parts->halfwayDifferences) {
            for (auto& voice : pair) {
                voice.fill(0.0f);
            }
        }
        parts->summed = {};
        parts->halfwaySummed = {};
        // Every voice's filters are the sides', designed once; theirs were just cleared.
        parts->filters.fill(state.filters[0]);
    }
}

void HifiRender(const Channels& channels, HifiState& state, std::int16_t* out,
                std::uint32_t frames) {
    Run(channels, state, out, nullptr, frames);
}

void HifiRenderVoices(const Channels& channels, HifiState& state, std::int16_t* out,
                      std::int16_t* const* voices, std::uint32_t frames) {
    Run(channels, state, out, state.voiceParts != nullptr ? voices : nullptr, frames);
}

void HifiSkip(const Channels& channels, HifiState& state, std::uint32_t frames) {
    Run(channels, state, nullptr, nullptr, frames);
}

}  // namespace zantor
