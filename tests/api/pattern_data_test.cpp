// The sequence rows, the pattern rows and the voice states a tracker-style display shows, held to
// what the fixtures were built with: each expectation is worked out by hand from the format's
// rules for the bytes the builder was given.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "builder/module_builder.h"
#include "open_tune.h"
#include "replay/module_format.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace {

using namespace fc14build;

// Two sequence rows whose patterns hold every kind of row: notes under transposes that wrap,
// 0x80, 0xC9, portamento on, off and kept, an end mark in row 5, an end mark in row 0 (played),
// and a portamento on row 31 whose parameter lies in the next pattern.
BuiltModule PatternsModule() {
    ModuleParts parts;
    parts.sequence = {
        {.pattern = {0, 1, 2, 3},
         .transpose = {0, 12, -3, 0},
         .soundTranspose = {0, 1, 0, -1},
         .speed = 5},
        {.pattern = {1, 0, 3, 2}, .transpose = {5, 0, 0, 0}, .soundTranspose = {0, 0, 2, 0}},
    };
    Pattern ending(7);
    ending[0] = {0x18, 0x01};
    ending[1] = {0x00, 0x40};
    ending[2] = {0x80, 0x85};
    ending[3] = {0x00, 0x23};
    ending[4] = {0xC9, 0x02};
    ending[5] = {fc14::kPatternEnd, 0x00};
    ending[6] = {0x18, 0x00};
    Pattern full(32);
    full[0] = {fc14::kPatternEnd, 0x00};
    full[31] = {0x7F, 0x80};
    parts.patterns = {ending, full, {{0x30, 0x3F}}, {{0x10, 0x05}, {0x11, 0x00}}};
    for (std::uint8_t m = 0; m < 8; ++m) {
        parts.volumeSequences.push_back(
            {.speed = 1, .freqSeq = static_cast<std::uint8_t>(10 + m), .data = {40, 0xE1}});
    }
    return BuildModule(parts);
}

zantor_pattern_view PatternAt(zantor_tune* tune, std::uint32_t row, std::uint32_t voice) {
    zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
    EXPECT_EQ(zantor_pattern_at(tune, row, voice, &view), ZANTOR_OK);
    return view;
}

struct RowCase {
    std::uint32_t sequenceRow;
    std::uint32_t voice;
    std::size_t patternRow;
    zantor_pattern_row expected;
};

// Each row as FcReadRow reads it: {note byte, info byte, starts a note, note with transpose,
// volume sequence, its frequency sequence, portamento, parameter, clears the pitch offset}.
TEST(PatternData, EachRowIsReadAsTheReplayerReadsIt) {
    const BuiltModule module = PatternsModule();
    OpenTune tune(module.bytes);
    constexpr std::uint8_t kKeep = ZANTOR_PORTAMENTO_KEEP;
    constexpr std::uint8_t kOff = ZANTOR_PORTAMENTO_OFF;
    constexpr std::uint8_t kOn = ZANTOR_PORTAMENTO_ON;
    const RowCase cases[] = {
        // Voice 0 in row 0 (transposes 0, 0): a note, portamento off with it.
        {0, 0, 0, {0x18, 0x01, 1, 24, 1, 11, kOff, 0, 1}},
        {0, 0, 1, {0x00, 0x40, 0, 0, 0, 0, kOff, 0, 0}},
        // 0x80 starts no note but counts as one: the offset is cleared; bit 7 takes the next
        // row's info byte as the parameter.
        {0, 0, 2, {0x80, 0x85, 0, 0, 0, 0, kOn, 0x23, 1}},
        {0, 0, 3, {0x00, 0x23, 0, 0, 0, 0, kKeep, 0, 0}},
        // 0xC9 is note 0x49 with bit 7: played.
        {0, 0, 4, {0xC9, 0x02, 1, 0x49, 2, 12, kOff, 0, 1}},
        // Voice 1 in row 0 (transpose 12, sound transpose 1): the end mark in row 0 is a note.
        {0, 1, 0, {0x49, 0x00, 1, 0x49 + 12, 1, 11, kOff, 0, 1}},
        // Note 127 + 12 wraps to 11; row 31's parameter is byte 1 of the next pattern, 0x3F.
        {0, 1, 31, {0x7F, 0x80, 1, 11, 1, 11, kOn, 0x3F, 1}},
        // Voice 3 (sound transpose -1): 5 - 1 = 4, and 0 - 1 wraps to 255.
        {0, 3, 0, {0x10, 0x05, 1, 0x10, 4, 14, kOff, 0, 1}},
        // Voice 0 in row 1 plays pattern 1 under transpose 5.
        {1, 0, 0, {0x49, 0x00, 1, 0x49 + 5, 0, 10, kOff, 0, 1}},
        // Voice 2 in row 1 plays pattern 2 under sound transpose 2.
        {1, 2, 0, {0x10, 0x05, 1, 0x10, 7, 17, kOff, 0, 1}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "sequence row " << c.sequenceRow << ", voice " << c.voice
                                        << ", pattern row " << c.patternRow);
        const zantor_pattern_view view = PatternAt(tune.get(), c.sequenceRow, c.voice);
        const zantor_pattern_row& row = view.rows[c.patternRow];
        const zantor_pattern_row& want = c.expected;
        EXPECT_EQ(row.note_byte, want.note_byte);
        EXPECT_EQ(row.info_byte, want.info_byte);
        EXPECT_EQ(row.starts_note, want.starts_note);
        EXPECT_EQ(row.note, want.note);
        EXPECT_EQ(row.volume_sequence, want.volume_sequence);
        EXPECT_EQ(row.frequency_sequence, want.frequency_sequence);
        EXPECT_EQ(row.portamento, want.portamento);
        EXPECT_EQ(row.portamento_parameter, want.portamento_parameter);
        EXPECT_EQ(row.clears_pitch, want.clears_pitch);
    }

    // Volume sequence 255 and 63 lie past the eight built: their byte 1 is whatever the file
    // holds there, or 0 past its end.
    const auto byteOfFile = [&module](std::uint64_t at) -> std::uint8_t {
        return at < module.bytes.size() ? module.bytes[at] : 0;
    };
    const std::uint64_t volumeSequences = module.layout.volumeSequences;
    const zantor_pattern_view wrapped = PatternAt(tune.get(), 0, 3);
    EXPECT_EQ(wrapped.rows[1].volume_sequence, 255);
    EXPECT_EQ(wrapped.rows[1].frequency_sequence, byteOfFile(volumeSequences + 64 * 255 + 1));
    const zantor_pattern_view third = PatternAt(tune.get(), 0, 2);
    EXPECT_EQ(third.rows[0].note, 0x30 - 3);
    EXPECT_EQ(third.rows[0].volume_sequence, 0x3F);
    EXPECT_EQ(third.rows[0].frequency_sequence, byteOfFile(volumeSequences + 64 * 0x3F + 1));
}

TEST(PatternData, APatternEndsAtTheFirstEndMarkAfterRowZeroOrAfterRow31) {
    OpenTune tune(PatternsModule().bytes);
    const zantor_pattern_view ending = PatternAt(tune.get(), 0, 0);
    EXPECT_EQ(ending.pattern, 0);
    EXPECT_EQ(ending.played_rows, 5);
    // The rows after the end are given all the same, as the file holds them.
    EXPECT_EQ(ending.rows[5].note_byte, fc14::kPatternEnd);
    EXPECT_EQ(ending.rows[6].note_byte, 0x18);
    EXPECT_EQ(ending.rows[7].note_byte, 0);
    const zantor_pattern_view full = PatternAt(tune.get(), 0, 1);
    EXPECT_EQ(full.pattern, 1);
    EXPECT_EQ(full.transpose, 12);
    EXPECT_EQ(full.sound_transpose, 1);
    EXPECT_EQ(full.played_rows, 32);
}

TEST(PatternData, SequenceRowsGiveEachVoicesPatternTransposesAndTheSpeedByte) {
    OpenTune tune(PatternsModule().bytes);
    zantor_sequence_row row = ZANTOR_SEQUENCE_ROW_INIT;
    ASSERT_EQ(zantor_sequence_row_at(tune.get(), 0, &row), ZANTOR_OK);
    const std::uint8_t patterns0[4] = {0, 1, 2, 3};
    const std::int8_t transposes0[4] = {0, 12, -3, 0};
    const std::int8_t soundTransposes0[4] = {0, 1, 0, -1};
    EXPECT_EQ(std::memcmp(row.patterns, patterns0, 4), 0);
    EXPECT_EQ(std::memcmp(row.transposes, transposes0, 4), 0);
    EXPECT_EQ(std::memcmp(row.sound_transposes, soundTransposes0, 4), 0);
    EXPECT_EQ(row.speed, 5);
    ASSERT_EQ(zantor_sequence_row_at(tune.get(), 1, &row), ZANTOR_OK);
    const std::uint8_t patterns1[4] = {1, 0, 3, 2};
    const std::int8_t soundTransposes1[4] = {0, 0, 2, 0};
    EXPECT_EQ(std::memcmp(row.patterns, patterns1, 4), 0);
    EXPECT_EQ(row.transposes[0], 5);
    EXPECT_EQ(std::memcmp(row.sound_transposes, soundTransposes1, 4), 0);
    EXPECT_EQ(row.speed, 0);
}

// The calls' refusals: rows past the sequence, voices past 3, sizes below the first version;
// a larger size is taken, and nothing past sizeof is written.
TEST(PatternData, RowsVoicesAndSizesOutsideTheirRangeAreRefused) {
    OpenTune tune(PatternsModule().bytes);
    zantor_sequence_row row = ZANTOR_SEQUENCE_ROW_INIT;
    zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
    for (const std::uint32_t past : {2u, 5041u, UINT32_MAX}) {
        EXPECT_EQ(zantor_sequence_row_at(tune.get(), past, &row), ZANTOR_ERROR_OUT_OF_RANGE);
        EXPECT_EQ(zantor_pattern_at(tune.get(), past, 0, &view), ZANTOR_ERROR_OUT_OF_RANGE);
    }
    for (const std::uint32_t voice : {4u, UINT32_MAX}) {
        EXPECT_EQ(zantor_pattern_at(tune.get(), 0, voice, &view), ZANTOR_ERROR_OUT_OF_RANGE);
    }
    EXPECT_EQ(zantor_sequence_row_at(tune.get(), 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(zantor_pattern_at(tune.get(), 0, 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(zantor_sequence_row_at(nullptr, 0, &row), ZANTOR_ERROR_NULL_HANDLE);
    EXPECT_EQ(zantor_pattern_at(nullptr, 0, 0, &view), ZANTOR_ERROR_NULL_HANDLE);

    // The first version of a sequence row ends with its speed byte, before the padding.
    for (const std::uint32_t size :
         {0u, static_cast<std::uint32_t>(offsetof(zantor_sequence_row, speed))}) {
        row.size = size;
        EXPECT_EQ(zantor_sequence_row_at(tune.get(), 0, &row), ZANTOR_ERROR_STRUCT_SIZE);
    }
    view.size = sizeof view - 1;
    EXPECT_EQ(zantor_pattern_at(tune.get(), 0, 0, &view), ZANTOR_ERROR_STRUCT_SIZE);

    // A caller built against a later, larger struct.
    struct Larger {
        zantor_pattern_view view;
        unsigned char later[16];
    } larger;
    std::memset(&larger, 0xA5, sizeof larger);
    larger.view.size = sizeof larger;
    ASSERT_EQ(zantor_pattern_at(tune.get(), 0, 0, &larger.view), ZANTOR_OK);
    EXPECT_EQ(larger.view.size, sizeof larger);
    EXPECT_EQ(larger.view.played_rows, 5);
    for (const unsigned char byte : larger.later) {
        EXPECT_EQ(byte, 0xA5);
    }
}

// A module whose pattern area lies past its end: every row reads 0, and the pattern plays 32.
TEST(PatternData, PatternsOutsideTheFileReadZero) {
    BuiltModule module = PatternsModule();
    PutBigEndian(module.bytes, fc14::kPatternOffsetField, 4, 0xFFFFFFF0);
    OpenTune tune(module.bytes);
    const zantor_pattern_view view = PatternAt(tune.get(), 1, 3);
    EXPECT_EQ(view.pattern, 2);
    EXPECT_EQ(view.played_rows, 32);
    for (const zantor_pattern_row& row : view.rows) {
        EXPECT_EQ(row.note_byte, 0);
        EXPECT_EQ(row.info_byte, 0);
        EXPECT_EQ(row.portamento, ZANTOR_PORTAMENTO_KEEP);
    }
}

// Four voices: a waveform with a vibrato and then a pitch bend; a sample pack's entry; a plain
// waveform note an octave down; no note at all.
std::vector<std::uint8_t> VoicesModule() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}, .transpose = {0, 0, -12, 0}, .speed = 3}};
    parts.patterns = {{{24, 0}}, {{30, 1}}, {{36, 2}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {50, 0xE1}},
                             {.speed = 1, .freqSeq = 1, .data = {45, 0xE1}},
                             {.speed = 1, .freqSeq = 2, .data = {40, 0xE1}}};
    parts.freqSequences = {
        {0xE2, 10, 0x00, 0xE3, 4, 6, 0x00, 0xEA, 0xFE, 20, 0x00, 0xE1},
        {0xE9, 1, 1, 0x00, 0xE1},
        {0xE2, 11, 0x00, 0xE1},
    };
    parts.samples[1] = {.data = BuildSamplePack({{.data = Square(32, 50)},
                                                 {.data = Square(16, 60), .repeatLength = 8}})};
    parts.waveforms[0] = Square(16, 64);
    parts.waveforms[1] = Square(8, 64);
    return BuildModule(parts).bytes;
}

// Each block of twelve notes by the period it plays: 0-47 rise from octave 3 to 6, 48-59 all
// repeat the top period, 60-83 lie below note 0, 84-127 repeat 0-43. Past 127 there is no note.
TEST(NoteNames, NotesAreNamedByThePitchThePeriodTablePlays) {
    struct Case {
        unsigned note;
        const char* name;  // null: not a note
    };
    const std::vector<Case> cases = {
        {0, "C-3"},
        {1, "C#3"},
        {11, "B-3"},
        {12, "C-4"},
        {36, "C-6"},
        {46, "A#6"},
        {47, "B-6"},
        {48, "B-6"},
        {59, "B-6"},
        {60, "C-2"},
        {71, "B-2"},
        {72, "C-1"},
        {83, "B-1"},
        {84, "C-3"},
        {127, "G-6"},
        {128, nullptr},
        {0x80 | 12, nullptr},
        {255, nullptr},
        {0xFFFFFFFFu, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = zantor_note_name(c.note);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.note;
        } else {
            ASSERT_NE(name, nullptr) << c.note;
            EXPECT_STREQ(name, c.name) << c.note;
        }
    }
    // Every note's name is three characters, and the same string at every call.
    for (unsigned note = 0; note < 128; ++note) {
        ASSERT_NE(zantor_note_name(note), nullptr) << note;
        EXPECT_EQ(std::strlen(zantor_note_name(note)), 3u) << note;
        EXPECT_EQ(zantor_note_name(note), zantor_note_name(note)) << note;
    }
}

TEST(VoiceStates, EachVoiceShowsItsNoteSoundPitchVolumeAndEffects) {
    OpenTune tune(VoicesModule());
    zantor_voice_states states = ZANTOR_VOICE_STATES_INIT;
    ASSERT_EQ(zantor_voice_states_at(tune.get(), 0, &states), ZANTOR_OK);
    EXPECT_EQ(states.speed, 0) << "nothing before the first render";

    std::vector<std::int16_t> samples(16384);
    ASSERT_EQ(zantor_render(tune.get(), samples.data(), samples.size(), nullptr), ZANTOR_OK);
    // Tick 12: the row was read in tick 2 (the third), the frequency sequences have run on.
    const std::uint64_t frame = 12 * (ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE) + 10;
    ASSERT_EQ(zantor_voice_states_at(tune.get(), frame, &states), ZANTOR_OK);
    EXPECT_EQ(states.speed, 3);

    const zantor_voice_state& bent = states.voices[0];
    EXPECT_EQ(bent.note, 24);
    EXPECT_EQ(bent.instrument, 10);
    EXPECT_EQ(bent.pack_entry, ZANTOR_NONE);
    EXPECT_EQ(bent.volume_sequence, 0);
    EXPECT_EQ(bent.frequency_sequence, 0);
    EXPECT_EQ(bent.vibrato_speed, 4);
    EXPECT_EQ(bent.vibrato_depth, 6);
    EXPECT_EQ(bent.bend_speed, -2);
    EXPECT_GT(bent.bend_time, 0);
    EXPECT_LT(bent.bend_time, 20);
    EXPECT_EQ(bent.volume, 50);
    EXPECT_EQ(bent.on, 1);

    const zantor_voice_state& packed = states.voices[1];
    EXPECT_EQ(packed.note, 30);
    EXPECT_EQ(packed.instrument, 1);
    EXPECT_EQ(packed.pack_entry, 1);
    EXPECT_EQ(packed.volume, 45);

    // Note 36 an octave down, with no pitch value, vibrato or bend: the period table's 428 for
    // note 24.
    const zantor_voice_state& plain = states.voices[2];
    EXPECT_EQ(plain.note, 24);
    EXPECT_EQ(plain.period, 428);
    EXPECT_EQ(plain.instrument, 11);
    EXPECT_EQ(plain.volume_sequence, 2);
    EXPECT_EQ(plain.frequency_sequence, 2);
    EXPECT_EQ(plain.volume, 40);
    EXPECT_EQ(plain.bend_time, 0);
    EXPECT_EQ(plain.portamento_parameter, 0);

    const zantor_voice_state& silent = states.voices[3];
    EXPECT_EQ(silent.note, 0);
    EXPECT_EQ(silent.instrument, ZANTOR_NONE);
    EXPECT_EQ(silent.volume_sequence, ZANTOR_NONE);
    EXPECT_EQ(silent.frequency_sequence, ZANTOR_NONE);
    EXPECT_EQ(silent.on, 0);

    // The places are the tick view's, from the same tick.
    zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
    ASSERT_EQ(zantor_tick_view_at(tune.get(), frame, &view), ZANTOR_OK);
    EXPECT_EQ(view.speed, states.speed);
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(states.voices[v].sequence_row, view.voices[v].sequence_row) << v;
        EXPECT_EQ(states.voices[v].pattern_row, view.voices[v].pattern_row) << v;
        EXPECT_EQ(states.voices[v].volume, view.voices[v].volume) << v;
        EXPECT_EQ(states.voices[v].on, view.voices[v].on) << v;
    }
}

TEST(VoiceStates, ABadArgumentIsRefusedAndLeavesTheStatesAlone) {
    OpenTune tune(VoicesModule());
    zantor_voice_states states;
    std::memset(&states, 0xA5, sizeof states);
    states.size = 0;
    EXPECT_EQ(zantor_voice_states_at(tune.get(), 0, &states), ZANTOR_ERROR_STRUCT_SIZE);
    // The first version ends with the last voice's slide_time, before the padding.
    states.size = offsetof(zantor_voice_states, voices[3].slide_time);
    EXPECT_EQ(zantor_voice_states_at(tune.get(), 0, &states), ZANTOR_ERROR_STRUCT_SIZE);
    EXPECT_EQ(states.speed, 0xA5A5);
    EXPECT_EQ(zantor_voice_states_at(tune.get(), 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
    states.size = sizeof states;
    EXPECT_EQ(zantor_voice_states_at(nullptr, 0, &states), ZANTOR_ERROR_NULL_HANDLE);
    EXPECT_EQ(states.speed, 0xA5A5);
}

}  // namespace
