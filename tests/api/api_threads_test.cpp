// Two tunes on two threads at once: each gives exactly the sound it gives alone, seeks and mutes
// included, one of them with its voices apart, and the same summary text, pattern rows and voice
// states. Under the ThreadSanitizer build (preset tsan) this is also the proof that tunes
// share nothing they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "builder/module_builder.h"
#include "open_tune.h"
#include "zantor/zantor.h"

namespace {

using namespace fc14build;

constexpr std::uint64_t kSecond = ZANTOR_EXACT_RATE;

// Four voices of square and saw waves at their own pitches and speeds, with a vibrato on voice
// 1: a tune unlike the demo in every part the replayer runs.
std::vector<std::uint8_t> BuiltModule() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}, .speed = 2}, {.pattern = {3, 2, 1, 0}}};
    const std::uint8_t notes[4] = {26, 33, 38, 45};
    for (std::uint8_t v = 0; v < 4; ++v) {
        parts.patterns.push_back(
            {{notes[v], v}, {}, {}, {static_cast<std::uint8_t>(notes[v] + 5), v}});
        parts.volumeSequences.push_back({.speed = 1,
                                         .freqSeq = v,
                                         .vibSpeed = static_cast<std::uint8_t>(v == 1 ? 4 : 0),
                                         .vibDepth = static_cast<std::uint8_t>(v == 1 ? 6 : 0),
                                         .data = {static_cast<std::uint8_t>(30 + 8 * v), 0xE1}});
        parts.freqSequences.push_back({0xE2, static_cast<std::uint8_t>(10 + v), 0x00, 0xE1});
    }
    for (std::size_t w = 0; w < 4; ++w) {
        std::vector<std::uint8_t> saw;
        for (int i = 0; i < 32; ++i) {
            saw.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(4 * i - 64)));
        }
        parts.waveforms[w] = w % 2 == 0 ? Square(8 + 4 * w, 50) : saw;
    }
    return BuildModule(parts).bytes;
}

// What one thread does with its tune: renders in calls of an awkward size and, at a turn,
// changes the mutes and seeks.
struct Script {
    std::vector<std::uint8_t> module;
    std::size_t callSize;
    std::uint64_t samples;  // rendered in all
    std::uint64_t turnAt;   // samples before the turn; `samples` for none
    std::uint64_t seekTo;
    unsigned mutesAfter;
    bool voicesApart;  // renders with each voice's samples beside the mix
};

struct Outcome {
    std::vector<std::int16_t> samples;
    std::array<std::vector<std::int16_t>, 4> voices;
    zantor_pass_length pass = ZANTOR_PASS_LENGTH_INIT;
    std::uint32_t rows;
    std::string summaryText;
    std::vector<std::uint8_t> patterns;      // every pattern row of every sequence row and voice
    std::vector<zantor_voice_state> states;  // at the last frame of each call
};

void RenderInto(zantor_tune* tune, Outcome& outcome, std::uint64_t count, std::size_t callSize,
                bool voicesApart) {
    std::vector<std::int16_t>& samples = outcome.samples;
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t ask = std::min<std::uint64_t>(callSize, count - done);
        const std::size_t start = samples.size();
        samples.resize(start + ask);
        std::size_t written = 0;
        if (voicesApart) {
            std::int16_t* voices[4];
            for (std::size_t v = 0; v < 4; ++v) {
                outcome.voices[v].resize(start + ask);
                voices[v] = outcome.voices[v].data() + start;
            }
            ASSERT_EQ(zantor_render_voices(tune, samples.data() + start, voices, ask, &written),
                      ZANTOR_OK);
        } else {
            ASSERT_EQ(zantor_render(tune, samples.data() + start, ask, &written), ZANTOR_OK);
        }
        ASSERT_EQ(written, ask);
        done += written;
        zantor_voice_states states = ZANTOR_VOICE_STATES_INIT;
        ASSERT_EQ(zantor_voice_states_at(tune, zantor_position(tune) - 1, &states), ZANTOR_OK);
        outcome.states.insert(outcome.states.end(), std::begin(states.voices),
                              std::end(states.voices));
    }
}

// Everything the pattern calls give for the tune, byte by byte.
std::vector<std::uint8_t> PatternBytes(zantor_tune* tune, std::uint32_t rows) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t row = 0; row < rows; ++row) {
        zantor_sequence_row sequenceRow = ZANTOR_SEQUENCE_ROW_INIT;
        EXPECT_EQ(zantor_sequence_row_at(tune, row, &sequenceRow), ZANTOR_OK);
        bytes.insert(bytes.end(), std::begin(sequenceRow.patterns), std::end(sequenceRow.patterns));
        bytes.insert(bytes.end(), std::begin(sequenceRow.transposes),
                     std::end(sequenceRow.transposes));
        bytes.insert(bytes.end(), std::begin(sequenceRow.sound_transposes),
                     std::end(sequenceRow.sound_transposes));
        bytes.push_back(sequenceRow.speed);
        for (std::uint32_t voice = 0; voice < 4; ++voice) {
            zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
            EXPECT_EQ(zantor_pattern_at(tune, row, voice, &view), ZANTOR_OK);
            // Bytes and a size only: no padding.
            const auto* at = reinterpret_cast<const std::uint8_t*>(&view);
            bytes.insert(bytes.end(), at, at + sizeof view);
        }
    }
    return bytes;
}

bool SameStates(const std::vector<zantor_voice_state>& a,
                const std::vector<zantor_voice_state>& b) {
    const auto fields = [](const zantor_voice_state& s) {
        return std::tie(s.sequence_row, s.pattern_row, s.on, s.note, s.volume, s.period,
                        s.instrument, s.pack_entry, s.volume_sequence, s.frequency_sequence,
                        s.portamento_parameter, s.vibrato_speed, s.vibrato_depth, s.bend_speed,
                        s.bend_time, s.slide_speed, s.slide_time);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const auto& x, const auto& y) { return fields(x) == fields(y); });
}

Outcome Play(const Script& script) {
    Outcome outcome{};
    zantor_tune* tune = nullptr;
    EXPECT_EQ(zantor_open(script.module.data(), script.module.size(), &tune), ZANTOR_OK);
    if (tune == nullptr) {
        return outcome;
    }
    // The services that replay or examine the module on their own, at the same time as well.
    EXPECT_EQ(zantor_measure_passes(tune, 1, &outcome.pass), ZANTOR_OK);
    zantor_summary summary = ZANTOR_SUMMARY_INIT;
    EXPECT_EQ(zantor_summary_of(tune, &summary), ZANTOR_OK);
    outcome.rows = summary.rows;
    const char* text = nullptr;
    EXPECT_EQ(zantor_summary_text(tune, &text), ZANTOR_OK);
    outcome.summaryText = text == nullptr ? "" : text;
    outcome.patterns = PatternBytes(tune, summary.rows);

    RenderInto(tune, outcome, script.turnAt, script.callSize, script.voicesApart);
    if (script.turnAt < script.samples) {
        EXPECT_EQ(zantor_set_mutes(tune, script.mutesAfter), ZANTOR_OK);
        EXPECT_EQ(zantor_seek(tune, script.seekTo), ZANTOR_OK);
        RenderInto(tune, outcome, script.samples - script.turnAt, script.callSize,
                   script.voicesApart);
    }
    zantor_close(&tune);
    return outcome;
}

TEST(TwoThreads, EachTuneGivesTheSoundItGivesAlone) {
    const std::vector<std::uint8_t> demo = DemoModule();
    ASSERT_FALSE(demo.empty()) << DEMO_MODULE;
    const Script scripts[2] = {
        {.module = demo,
         .callSize = 997,
         .samples = 30 * kSecond,
         .turnAt = 30 * kSecond,
         .seekTo = 0,
         .mutesAfter = 0,
         .voicesApart = false},
        {.module = BuiltModule(),
         .callSize = 1733,
         .samples = 30 * kSecond,
         .turnAt = 17 * kSecond + 123,
         .seekTo = 5 * kSecond + 7,
         .mutesAfter = 0b0010,
         .voicesApart = true},
    };
    Outcome alone[2];
    for (int i = 0; i < 2; ++i) {
        alone[i] = Play(scripts[i]);
        ASSERT_EQ(alone[i].samples.size(), scripts[i].samples) << "tune " << i;
        ASSERT_NE(alone[i].samples, std::vector<std::int16_t>(scripts[i].samples, 0));
    }
    // The turn is heard: after it the built tune plays from 5 s on with voice 2 muted.
    const auto turn = alone[1].samples.begin() + static_cast<long>(scripts[1].turnAt);
    const auto seekTarget = alone[1].samples.begin() + static_cast<long>(scripts[1].seekTo);
    EXPECT_FALSE(std::equal(turn, turn + static_cast<long>(kSecond), seekTarget));

    Outcome together[2];
    std::latch start(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            together[i] = Play(scripts[i]);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(together[i].samples == alone[i].samples) << "tune " << i;
        EXPECT_EQ(together[i].pass.ticks, alone[i].pass.ticks) << "tune " << i;
        EXPECT_EQ(together[i].rows, alone[i].rows) << "tune " << i;
        EXPECT_EQ(together[i].summaryText, alone[i].summaryText) << "tune " << i;
        EXPECT_TRUE(together[i].patterns == alone[i].patterns) << "tune " << i;
        EXPECT_TRUE(SameStates(together[i].states, alone[i].states)) << "tune " << i;
        EXPECT_TRUE(together[i].voices == alone[i].voices) << "tune " << i;
    }
}

}  // namespace
