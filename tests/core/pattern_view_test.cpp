// The pattern view against the replay itself: over random tunes, every row a voice reads in a
// tick is the row the view gives for its sequence row, with the note, volume sequence and
// portamento the row step took from it, and a voice leaves a pattern after the rows the view
// says it plays.
#include "views/pattern_view.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "builder/random_tune.h"
#include "mixer/mixer.h"
#include "replay/module_format.h"
#include "replay/replay.h"
#include "test_tune.h"
#include "tune/tune.h"

using namespace zantor;

namespace {

constexpr int kTicks = 3000;

struct Before {
    std::uint16_t seqOffset;
    std::uint32_t sequenceLoops;
    std::uint8_t portaParam;
};

TEST(PatternView, EveryRowTheReplayReadsIsTheViewsRow) {
    std::mt19937 random(5);
    int notesSeen = 0;
    int endsSeen = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const fc14build::BuiltModule module = fc14build::BuildModule(fc14build::RandomTune(random));
        Tune played{};
        ASSERT_EQ(MixerInit(played.mixer, TuneTick, &played, 50, 22050), 1);
        ASSERT_EQ(FcStart(played.replay, played.channels, module.bytes), 1);
        // The rows each voice has read of the pattern it plays; the start's pattern does not
        // count, as its row 0 is tested for the end mark.
        std::array<int, 4> rowsRead{};
        std::array<bool, 4> fromTheStart{true, true, true, true};
        for (int tick = 0; tick < kTicks; ++tick) {
            // The tick reads a row for every voice when its count of the row's ticks runs out.
            const bool rowStep = played.replay.song.speedCounter == 1;
            std::array<Before, 4> before{};
            for (std::size_t v = 0; v < 4; ++v) {
                const VoiceState& voice = played.replay.voices[v];
                before[v] = {voice.seqOffset, played.replay.sequenceLoops[v], voice.portaParam};
            }
            FcTick(played.replay, played.channels);
            for (std::uint32_t v = 0; rowStep && v < 4; ++v) {
                const VoiceState& voice = played.replay.voices[v];
                if (voice.seqOffset != before[v].seqOffset ||
                    played.replay.sequenceLoops[v] != before[v].sequenceLoops) {
                    // It left the pattern of the sequence row it played.
                    const std::uint32_t left = before[v].seqOffset / fc14::kRowSize - 1;
                    if (!fromTheStart[v]) {
                        ASSERT_EQ(rowsRead[v], zantor::PatternAt(played, left, v).playedRows)
                            << "voice " << v << " leaving sequence row " << left;
                        ++endsSeen;
                    }
                    fromTheStart[v] = false;
                    rowsRead[v] = 0;
                }
                ++rowsRead[v];
                const std::uint32_t sequenceRow = voice.seqOffset / fc14::kRowSize - 1;
                const std::size_t patternRow = voice.patternPos / 2 - 1;
                const zantor::PatternView view = zantor::PatternAt(played, sequenceRow, v);
                ASSERT_EQ(view.transpose, voice.transpose);
                ASSERT_EQ(view.soundTranspose, voice.soundTranspose);
                const zantor::PatternRowView& row = view.rows[patternRow];
                SCOPED_TRACE(testing::Message()
                             << "tick " << tick << ", voice " << v << ", sequence row "
                             << sequenceRow << ", row " << patternRow);
                if (row.startsNote) {
                    ASSERT_EQ((voice.note + voice.transpose) & 0x7F, row.note);
                    ASSERT_EQ(voice.volData, played.replay.song.volSeqBase +
                                                 ModuleAddress{64} * row.volumeSequence +
                                                 fc14::kVolumeDataOffset);
                    ++notesSeen;
                }
                switch (row.portamento) {
                    case zantor::PortamentoChange::on:
                        ASSERT_EQ(voice.portaParam, row.portamentoParameter);
                        break;
                    case zantor::PortamentoChange::off:
                        ASSERT_EQ(voice.portaParam, 0);
                        break;
                    case zantor::PortamentoChange::keep:
                        ASSERT_EQ(voice.portaParam, before[v].portaParam);
                        break;
                }
                ASSERT_EQ(row.clearsPitch, row.noteByte != 0);
            }
        }
        MixerFree(played.mixer);
    }
    EXPECT_GT(notesSeen, 1000) << "the random tunes start too few notes to show anything";
    EXPECT_GT(endsSeen, 100) << "the random tunes end too few patterns to show anything";
}

}  // namespace
