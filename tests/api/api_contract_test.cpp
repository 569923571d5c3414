// The C interface's promises to a careless caller: a call with no tune, a null pointer or a
// number out of range gives the status the header names, leaves its outputs and the tune as
// they were, and never crashes; and the plain uses give what the header promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "builder/module_builder.h"
#include "c_caller.h"
#include "open_tune.h"
#include "replay/module_format.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace {

using namespace fc14build;

// The integer division drops any remainder, so the sample counts built on this constant are exact
// only while the tick rate divides the exact rate evenly. The pass measurements multiply their
// ticks by it.
constexpr std::uint64_t kSamplesPerTick = ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE;
// Fills an output before a call that must leave it alone.
constexpr unsigned char kUntouched = 0xA5;

// One voice playing one note of a square wave for ever: the smallest tune that sounds.
std::vector<std::uint8_t> OneNoteModule() {
    // The single row gives voice 0 pattern 0 and the other three voices pattern 1, which is empty,
    // so they have no note to play. The numbers are indexes into the lists that follow: the volume
    // sequence's freqSeq of 0 is the first frequency sequence, so reordering a list changes what
    // the note reaches.
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 3}};
    parts.patterns = {{{24, 0}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 64);
    return BuildModule(parts).bytes;
}

// Makes a value whose bytes all hold the fill byte, so a later write of almost any other value
// shows. No constructor sets the fields, so T must be trivially copyable. In an interface struct
// the size field is filled too and reads as a very large size; a call that has to get past its
// size check with a chosen size needs the field set afterwards.
template <typename T>
T Untouched() {
    T value;
    std::memset(&value, kUntouched, sizeof value);
    return value;
}

// Compares byte by byte with a freshly filled value, so a change to any one field is noticed. A
// call that wrote the fill byte itself would not be, which is why the fill is an unusual number
// and not zero.
template <typename T>
bool IsUntouched(const T& value) {
    const T untouched = Untouched<T>();
    return std::memcmp(&value, &untouched, sizeof value) == 0;
}

// The next `count` samples of the tune in calls of `callSize`, up to where its length ends.
std::vector<std::int16_t> Render(zantor_tune* tune, std::size_t count, std::size_t callSize) {
    // The buffer has one sample for each frame asked for, so this helper fits only tunes with one
    // output channel. The last call is cut to what is left: 10000 samples in calls of 4096 are
    // asked for as 4096, 4096 and 1808.
    std::vector<std::int16_t> samples(count);
    std::size_t done = 0;
    while (done < count) {
        std::size_t written = 0;
        EXPECT_EQ(
            zantor_render(tune, samples.data() + done, std::min(callSize, count - done), &written),
            ZANTOR_OK);
        // At the end of its length a tune answers ZANTOR_OK with nothing written, so the status
        // alone cannot end the loop. Without this break, a count beyond the length would ask for
        // ever. A call that fails with nothing written also ends here, after its expectation has
        // been recorded.
        if (written == 0) {
            break;
        }
        done += written;
    }
    // The result is cut to what was really rendered, so its size tells the caller where the tune
    // stopped. An empty vector means that the tune was already at or past its length.
    samples.resize(done);
    return samples;
}

// Every call of the interface with no tune: the answer the header gives for one, and the
// outputs left alone. Each case makes its call with every other argument good.
struct NoTuneCall {
    const char* name;
    // Makes the call with the handle it is given and holds the expectations itself, since the
    // answers differ: most calls return a status, while others return a plain 0 or a null pointer.
    std::function<void(zantor_tune*)> expectRefused;
};

// A call added to the interface is covered by the null handle test only once it has an entry here;
// nothing derives this list from the header.
std::vector<NoTuneCall> NoTuneCalls() {
    return {
        {"zantor_output",
         [](zantor_tune* tune) {
             auto rate = Untouched<std::uint32_t>();
             auto channels = Untouched<std::uint32_t>();
             EXPECT_EQ(zantor_output(tune, &rate, &channels), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(rate) && IsUntouched(channels));
         }},
        {"zantor_render",
         [](zantor_tune* tune) {
             std::vector<std::int16_t> buffer(100, 7);
             // A render count is the exception to outputs being left alone: a refused render sets
             // it to 0. It starts at 99 so that the zero can only come from the call, and a caller
             // that adds it up without looking at the status stays correct.
             std::size_t written = 99;
             EXPECT_EQ(zantor_render(tune, buffer.data(), buffer.size(), &written),
                       ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_EQ(written, 0u);
             EXPECT_EQ(buffer, std::vector<std::int16_t>(100, 7));
         }},
        {"zantor_set_length",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_set_length(tune, 1000, 100), ZANTOR_ERROR_NULL_HANDLE);
         }},
        {"zantor_render_float",
         [](zantor_tune* tune) {
             std::vector<float> buffer(100, 0.5f);
             std::size_t written = 99;
             EXPECT_EQ(zantor_render_float(tune, buffer.data(), buffer.size(), &written),
                       ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_EQ(written, 0u);
             EXPECT_EQ(buffer, std::vector<float>(100, 0.5f));
         }},
        {"zantor_position", [](zantor_tune* tune) { EXPECT_EQ(zantor_position(tune), 0u); }},
        {"zantor_position_of",
         [](zantor_tune* tune) {
             // zantor_position answers 0 for no tune, which is also where a newly opened tune
             // stands. This form tells the two apart by its status, and so must not write a 0 of
             // its own.
             auto position = Untouched<std::uint64_t>();
             EXPECT_EQ(zantor_position_of(tune, &position), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(position));
         }},
        {"zantor_seek",
         [](zantor_tune* tune) { EXPECT_EQ(zantor_seek(tune, 1000), ZANTOR_ERROR_NULL_HANDLE); }},
        {"zantor_set_mutes",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_set_mutes(tune, 0b0101), ZANTOR_ERROR_NULL_HANDLE);
         }},
        {"zantor_mutes", [](zantor_tune* tune) { EXPECT_EQ(zantor_mutes(tune), 0u); }},
        {"zantor_mutes_of",
         [](zantor_tune* tune) {
             auto voices = Untouched<unsigned>();
             EXPECT_EQ(zantor_mutes_of(tune, &voices), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(voices));
         }},
        {"zantor_measure_passes",
         [](zantor_tune* tune) {
             // The filled size field reads as far larger than the struct, as from a caller with a
             // later header, so size is no ground for refusal here and the missing tune is the
             // only thing wrong.
             auto length = Untouched<zantor_pass_length>();
             EXPECT_EQ(zantor_measure_passes(tune, 1, &length), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(length));
         }},
        {"zantor_tick_view_at",
         [](zantor_tune* tune) {
             auto view = Untouched<zantor_tick_view>();
             EXPECT_EQ(zantor_tick_view_at(tune, 0, &view), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(view));
         }},
        {"zantor_summary_of",
         [](zantor_tune* tune) {
             // The summary carries ten sample slots with 256 pack entries each besides its other
             // lists, so it is kept on the heap and not in the frame of the lambda.
             auto summary = std::make_unique<zantor_summary>(Untouched<zantor_summary>());
             EXPECT_EQ(zantor_summary_of(tune, summary.get()), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(*summary));
         }},
        {"zantor_limit_count",
         [](zantor_tune* tune) {
             auto count = Untouched<std::size_t>();
             EXPECT_EQ(zantor_limit_count(tune, &count), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_TRUE(IsUntouched(count));
         }},
        {"zantor_limit", [](zantor_tune* tune) { EXPECT_EQ(zantor_limit(tune, 0), nullptr); }},
        {"zantor_summary_text",
         [](zantor_tune* tune) {
             const char* text = "untouched";
             EXPECT_EQ(zantor_summary_text(tune, &text), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_STREQ(text, "untouched");
         }},
        {"zantor_sequence_row_at",
         [](zantor_tune* tune) {
             auto row = Untouched<zantor_sequence_row>();
             // With a true size in the struct the whole no longer matches the fill pattern, so
             // IsUntouched cannot be used. One field is checked instead; being a single unsigned
             // byte, it reads as the fill byte itself when nothing wrote to it.
             row.size = sizeof row;
             EXPECT_EQ(zantor_sequence_row_at(tune, 0, &row), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_EQ(row.speed, kUntouched);
         }},
        {"zantor_pattern_at",
         [](zantor_tune* tune) {
             auto view = Untouched<zantor_pattern_view>();
             view.size = sizeof view;
             EXPECT_EQ(zantor_pattern_at(tune, 0, 0, &view), ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_EQ(view.played_rows, kUntouched);
         }},
        {"zantor_voice_states_at",
         [](zantor_tune* tune) {
             auto states = Untouched<zantor_voice_states>();
             states.size = sizeof states;
             EXPECT_EQ(zantor_voice_states_at(tune, 0, &states), ZANTOR_ERROR_NULL_HANDLE);
             // The field checked belongs to the last of the four voices, so a write that ran on
             // through the voices would be seen at the far end as well.
             EXPECT_EQ(states.voices[3].slide_time, kUntouched);
         }},
        {"zantor_render_voices",
         [](zantor_tune* tune) {
             std::vector<std::int16_t> buffer(100, 7);
             std::vector<std::int16_t> voice(100, 7);
             // The four voices may share one buffer because the refused call must write to none of
             // them; a single comparison then covers all four.
             std::int16_t* const voices[4] = {voice.data(), voice.data(), voice.data(),
                                              voice.data()};
             std::size_t written = 99;
             EXPECT_EQ(zantor_render_voices(tune, buffer.data(), voices, 100, &written),
                       ZANTOR_ERROR_NULL_HANDLE);
             EXPECT_EQ(written, 0u);
             EXPECT_EQ(buffer, std::vector<std::int16_t>(100, 7));
             EXPECT_EQ(voice, std::vector<std::int16_t>(100, 7));
         }},
        {"zantor_close",
         [](zantor_tune* tune) {
             // The lambda holds its own copy of the handle, so the close sets only that copy to
             // null. The second call passes no handle variable at all, which the interface has to
             // take without reading through the pointer.
             zantor_close(&tune);
             EXPECT_EQ(tune, nullptr);
             zantor_close(nullptr);
         }},
    };
}

// The three ways a caller ends up without a tune give the same null handle, and every call
// refuses it.
TEST(ApiContract, EveryCallRefusesATuneNeverOpenedFailedToOpenOrClosed) {
    const std::vector<std::uint8_t> demo = DemoModule();
    ASSERT_FALSE(demo.empty()) << DEMO_MODULE;
    std::vector<std::uint8_t> notAModule = demo;
    // Changes the fourth byte of the magic, turning FC14 into FC13. The rest of the image stays
    // good, so the magic alone is the reason for the refusal.
    notAModule[3] = '3';

    zantor_tune* failed = reinterpret_cast<zantor_tune*>(&notAModule);  // anything but null
    ASSERT_EQ(zantor_open(notAModule.data(), notAModule.size(), &failed),
              ZANTOR_ERROR_NOT_A_MODULE);
    // Stops the test here if the failed open left the old value in place. The loop below would
    // otherwise hand a pointer that is no tune to each call of the list.
    ASSERT_EQ(failed, nullptr);

    zantor_tune* closed = nullptr;
    ASSERT_EQ(zantor_open(demo.data(), demo.size(), &closed), ZANTOR_OK);
    ASSERT_NE(closed, nullptr);
    zantor_close(&closed);
    ASSERT_EQ(closed, nullptr);
    zantor_close(&closed);  // a second close does nothing

    // By now the assertions have shown that both handles are null, so the three rows pass the same
    // value. They differ in how the caller came to it, and the trace names that way when an
    // expectation fails.
    const struct {
        const char* how;
        zantor_tune* tune;
    } noTunes[] = {{"never opened", nullptr}, {"failed to open", failed}, {"closed", closed}};
    for (const auto& noTune : noTunes) {
        for (const NoTuneCall& call : NoTuneCalls()) {
            SCOPED_TRACE(std::string(call.name) + " on a tune " + noTune.how);
            call.expectRefused(noTune.tune);
        }
    }
}

// Refused calls on an open tune, each with one bad argument and the others good.
struct BadArgumentCall {
    const char* name;
    // Gets a tune that the whole list shares. An entry must leave its position and mutes as they
    // were, because the test checks both after each entry and later goes on rendering from the
    // same place.
    std::function<void(zantor_tune*)> expectRefused;
};

std::vector<BadArgumentCall> BadArgumentCalls() {
    // The value a C caller's -1 becomes when it is converted to an unsigned size: the largest
    // there is. A library that added to it before checking its range would wrap round to a small
    // number.
    constexpr std::size_t kMinusOne = static_cast<std::size_t>(-1);
    return {
        {"zantor_render into no buffer",
         [](zantor_tune* tune) {
             std::size_t written = 99;
             // The count of 1 matters: with a count of 0 a null buffer is allowed, as a later test
             // shows.
             EXPECT_EQ(zantor_render(tune, nullptr, 1, &written), ZANTOR_ERROR_NULL_POINTER);
             EXPECT_EQ(written, 0u);
         }},
        {"zantor_render of -1 or 2^31 samples",
         [](zantor_tune* tune) {
             std::vector<std::int16_t> buffer(100, 7);
             // 0x80000000 is one more than 0x7FFFFFFF, the longest count a render takes. The
             // buffer holds only 100 samples, so the count has to be refused before anything is
             // written, not cut down on the way.
             for (const std::size_t count : {kMinusOne, std::size_t{0x80000000}}) {
                 std::size_t written = 99;
                 EXPECT_EQ(zantor_render(tune, buffer.data(), count, &written),
                           ZANTOR_ERROR_OUT_OF_RANGE)
                     << count;
                 EXPECT_EQ(written, 0u);
                 EXPECT_EQ(buffer, std::vector<std::int16_t>(100, 7));
             }
         }},
        {"zantor_seek to -1 or past 2^31 - 1",
         [](zantor_tune* tune) {
             // The second position is 2^31, the first one beyond the range. Neither may move the
             // tune, which the test confirms through its position after this entry.
             for (const std::uint64_t position : {UINT64_MAX, std::uint64_t{0x80000000}}) {
                 EXPECT_EQ(zantor_seek(tune, position), ZANTOR_ERROR_OUT_OF_RANGE) << position;
             }
         }},
        {"zantor_set_mutes with bits above 3",
         [](zantor_tune* tune) {
             // 0x10 has only a bit above the voices, while 0x1F has the four good bits as well.
             // The second must be refused whole: taking its lower bits would leave mutes of 0b1111
             // where the test expects 0.
             for (const unsigned voices : {0x10u, 0x1Fu, UINT_MAX}) {
                 EXPECT_EQ(zantor_set_mutes(tune, voices), ZANTOR_ERROR_OUT_OF_RANGE) << voices;
             }
         }},
        {"zantor_render_float into no buffer, or of -1 or 2^31 samples",
         [](zantor_tune* tune) {
             std::size_t written = 99;
             EXPECT_EQ(zantor_render_float(tune, nullptr, 1, &written), ZANTOR_ERROR_NULL_POINTER);
             EXPECT_EQ(written, 0u);
             std::vector<float> buffer(100, 0.5f);
             for (const std::size_t count : {kMinusOne, std::size_t{0x80000000}}) {
                 written = 99;
                 EXPECT_EQ(zantor_render_float(tune, buffer.data(), count, &written),
                           ZANTOR_ERROR_OUT_OF_RANGE)
                     << count;
                 EXPECT_EQ(written, 0u);
                 EXPECT_EQ(buffer, std::vector<float>(100, 0.5f));
             }
         }},
        {"zantor_position_of and zantor_mutes_of into nothing",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_position_of(tune, nullptr), ZANTOR_ERROR_NULL_POINTER);
             EXPECT_EQ(zantor_mutes_of(tune, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_measure_passes, zantor_tick_view_at and zantor_summary_of into a struct smaller "
         "than its first version",
         [](zantor_tune* tune) {
             for (const std::uint32_t size : {0u, 4u, 15u}) {
                 auto length = Untouched<zantor_pass_length>();
                 length.size = size;
                 // The copy is taken after the size is set, so the comparison covers each byte of
                 // the struct, the size field included. The library must neither fill part of a
                 // struct it refuses nor write the size it would have wanted.
                 const zantor_pass_length before = length;
                 EXPECT_EQ(zantor_measure_passes(tune, 1, &length), ZANTOR_ERROR_STRUCT_SIZE)
                     << size;
                 EXPECT_EQ(std::memcmp(&length, &before, sizeof length), 0) << size;
             }
             // The last size is one byte short of the whole struct, the nearest miss there is; a
             // check that only looked for a missing or tiny size would let it through.
             for (const std::uint32_t size :
                  {0u, 4u, std::uint32_t{sizeof(zantor_tick_view) - 1}}) {
                 auto view = Untouched<zantor_tick_view>();
                 view.size = size;
                 const zantor_tick_view before = view;
                 EXPECT_EQ(zantor_tick_view_at(tune, 0, &view), ZANTOR_ERROR_STRUCT_SIZE) << size;
                 EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0) << size;
             }
             for (const std::uint32_t size :
                  {0u, 12u, std::uint32_t{sizeof(zantor_summary) - 80}}) {
                 auto summary = std::make_unique<zantor_summary>(Untouched<zantor_summary>());
                 summary->size = size;
                 const zantor_summary before = *summary;
                 EXPECT_EQ(zantor_summary_of(tune, summary.get()), ZANTOR_ERROR_STRUCT_SIZE)
                     << size;
                 EXPECT_EQ(std::memcmp(summary.get(), &before, sizeof before), 0) << size;
             }
         }},
        {"zantor_measure_passes into no length",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_measure_passes(tune, 1, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_measure_passes of 0, 1001 or 2^32 - 1 passes",
         [](zantor_tune* tune) {
             // The range is 1 to 1000, so 0 and 1001 stand just outside its two ends, and the
             // third is what -1 becomes in 32 bits.
             for (const std::uint32_t passes : {0u, 1001u, UINT32_MAX}) {
                 auto length = Untouched<zantor_pass_length>();
                 EXPECT_EQ(zantor_measure_passes(tune, passes, &length), ZANTOR_ERROR_OUT_OF_RANGE)
                     << passes;
                 EXPECT_TRUE(IsUntouched(length)) << passes;
             }
         }},
        {"zantor_tick_view_at into no view",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_tick_view_at(tune, 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_summary_of into no summary",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_summary_of(tune, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_limit_count into no count",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_limit_count(tune, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_summary_text into no pointer",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_summary_text(tune, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_render_voices into no buffer, no voices or a missing voice",
         [](zantor_tune* tune) {
             std::vector<std::int16_t> buffer(100, 7);
             std::vector<std::int16_t> voice(100, 7);
             std::int16_t* const all[4] = {voice.data(), voice.data(), voice.data(), voice.data()};
             // Only one pointer of the four is null, with good ones before and after it. The call
             // must look at all four before it renders: writing voices 0 and 1 and then finding
             // the gap would change the shared buffer checked below.
             std::int16_t* const third[4] = {voice.data(), voice.data(), nullptr, voice.data()};
             const struct {
                 std::int16_t* buffer;
                 std::int16_t* const* voices;
             } cases[] = {{nullptr, all}, {buffer.data(), nullptr}, {buffer.data(), third}};
             for (const auto& c : cases) {
                 std::size_t written = 99;
                 EXPECT_EQ(zantor_render_voices(tune, c.buffer, c.voices, 100, &written),
                           ZANTOR_ERROR_NULL_POINTER);
                 EXPECT_EQ(written, 0u);
             }
             EXPECT_EQ(voice, std::vector<std::int16_t>(100, 7));
         }},
        {"zantor_render_voices of -1 or 2^31 frames",
         [](zantor_tune* tune) {
             std::vector<std::int16_t> buffer(100, 7);
             // The mix and the four voices may overlap here because a count out of range must be
             // refused before any sample is written.
             std::int16_t* const voices[4] = {buffer.data(), buffer.data(), buffer.data(),
                                              buffer.data()};
             for (const std::size_t count : {kMinusOne, std::size_t{0x80000000}}) {
                 std::size_t written = 99;
                 EXPECT_EQ(zantor_render_voices(tune, buffer.data(), voices, count, &written),
                           ZANTOR_ERROR_OUT_OF_RANGE)
                     << count;
                 EXPECT_EQ(written, 0u);
             }
             EXPECT_EQ(buffer, std::vector<std::int16_t>(100, 7));
         }},
        {"zantor_sequence_row_at, zantor_pattern_at and zantor_voice_states_at into nothing",
         [](zantor_tune* tune) {
             EXPECT_EQ(zantor_sequence_row_at(tune, 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
             EXPECT_EQ(zantor_pattern_at(tune, 0, 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
             EXPECT_EQ(zantor_voice_states_at(tune, 0, nullptr), ZANTOR_ERROR_NULL_POINTER);
         }},
        {"zantor_sequence_row_at, zantor_pattern_at and zantor_voice_states_at into a struct "
         "smaller than its first version",
         [](zantor_tune* tune) {
             // The offset of speed is the size of a struct that ends just before that field. The
             // library has to refuse it and not fill the part that would fit.
             for (const std::uint32_t size :
                  {0u, 4u, std::uint32_t{offsetof(zantor_sequence_row, speed)}}) {
                 auto row = Untouched<zantor_sequence_row>();
                 row.size = size;
                 const zantor_sequence_row before = row;
                 EXPECT_EQ(zantor_sequence_row_at(tune, 0, &row), ZANTOR_ERROR_STRUCT_SIZE) << size;
                 EXPECT_EQ(std::memcmp(&row, &before, sizeof row), 0) << size;
             }
             for (const std::uint32_t size :
                  {0u, 4u, std::uint32_t{sizeof(zantor_pattern_view) - 1}}) {
                 auto view = Untouched<zantor_pattern_view>();
                 view.size = size;
                 const zantor_pattern_view before = view;
                 EXPECT_EQ(zantor_pattern_at(tune, 0, 0, &view), ZANTOR_ERROR_STRUCT_SIZE) << size;
                 EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0) << size;
             }
             // The last size stops just before slide_time of voice 3, so voices 0 to 2 would fit
             // whole. That is still less than the first version, and the states must stay
             // untouched altogether.
             for (const std::uint32_t size :
                  {0u, 4u, std::uint32_t{offsetof(zantor_voice_states, voices[3].slide_time)}}) {
                 auto states = Untouched<zantor_voice_states>();
                 states.size = size;
                 const zantor_voice_states before = states;
                 EXPECT_EQ(zantor_voice_states_at(tune, 0, &states), ZANTOR_ERROR_STRUCT_SIZE)
                     << size;
                 EXPECT_EQ(std::memcmp(&states, &before, sizeof states), 0) << size;
             }
         }},
        {"zantor_sequence_row_at past the rows, zantor_pattern_at past them or voice 3",
         [](zantor_tune* tune) {
             // Both structs start with a good size, which leaves the index as the one bad
             // argument. The demo has 8 rows, numbered 0 to 7, and 4 voices, numbered 0 to 3, so 8
             // and 4 are the first numbers past the end.
             zantor_sequence_row row = ZANTOR_SEQUENCE_ROW_INIT;
             zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
             EXPECT_EQ(zantor_sequence_row_at(tune, 8, &row), ZANTOR_ERROR_OUT_OF_RANGE);
             EXPECT_EQ(zantor_pattern_at(tune, 8, 0, &view), ZANTOR_ERROR_OUT_OF_RANGE);
             EXPECT_EQ(zantor_pattern_at(tune, 0, 4, &view), ZANTOR_ERROR_OUT_OF_RANGE);
         }},
        {"zantor_limit past the count",
         [](zantor_tune* tune) {
             // The demo breaks no limit, so its count is 0 and even index 0 is past the end.
             for (const std::size_t index : {std::size_t{0}, std::size_t{1}, kMinusOne}) {
                 EXPECT_EQ(zantor_limit(tune, index), nullptr) << index;
             }
         }},
    };
}

// Renders 5000 samples, makes the refused calls, then renders 15000 more and compares them with
// samples 5000 to 20000 of a second tune that saw no refusal. Position and mutes are checked after
// each call, but hidden playing state shows only in the sound, which is why the render goes on
// afterwards.
TEST(ApiContract, ABadArgumentIsRefusedAndLeavesTheTuneAsItWas) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune fresh(demo);
    const std::vector<std::int16_t> reference = Render(fresh.get(), 20000, 16384);

    OpenTune tune(demo);
    // An assertion and not an expectation: if the two tunes already differed here, the comparison
    // at the end would say nothing about the refused calls.
    ASSERT_EQ(Render(tune.get(), 5000, 16384),
              std::vector<std::int16_t>(reference.begin(), reference.begin() + 5000));
    for (const BadArgumentCall& call : BadArgumentCalls()) {
        SCOPED_TRACE(call.name);
        call.expectRefused(tune.get());
        EXPECT_EQ(zantor_position(tune.get()), 5000u);
        EXPECT_EQ(zantor_mutes(tune.get()), 0u);
    }
    EXPECT_EQ(Render(tune.get(), 15000, 16384),
              std::vector<std::int16_t>(reference.begin() + 5000, reference.end()));
}

// What each call does with a null pointer or a zero that the header allows.
TEST(ApiContract, TheNullPointersAndZerosTheHeaderAllowsAreTaken) {
    OpenTune tune(DemoModule());
    // Both outputs are optional, so a caller may ask for one, the other or neither. The calls that
    // follow try each of them alone.
    EXPECT_EQ(zantor_output(tune.get(), nullptr, nullptr), ZANTOR_OK);
    std::uint32_t rate = 0;
    EXPECT_EQ(zantor_output(tune.get(), &rate, nullptr), ZANTOR_OK);
    EXPECT_EQ(rate, 22050u);
    std::uint32_t channels = 0;
    EXPECT_EQ(zantor_output(tune.get(), nullptr, &channels), ZANTOR_OK);
    EXPECT_EQ(channels, 1u);

    std::size_t written = 99;
    // A count of 0 never touches the buffer, so the buffer may be null; the count written is still
    // set, here from 99 to 0. The same null with a count of 1 is refused.
    EXPECT_EQ(zantor_render(tune.get(), nullptr, 0, &written), ZANTOR_OK);
    EXPECT_EQ(written, 0u);
    std::int16_t sample = 0;
    EXPECT_EQ(zantor_render(tune.get(), &sample, 0, nullptr), ZANTOR_OK);
    EXPECT_EQ(zantor_position(tune.get()), 0u);
    // The number written may go unreported, but the tune still moves on by it: the position goes
    // from 0 to 1.
    EXPECT_EQ(zantor_render(tune.get(), &sample, 1, nullptr), ZANTOR_OK);
    EXPECT_EQ(zantor_position(tune.get()), 1u);
}

// Each image the library refuses gives the sentence fc14 prints for it after the file's name
// (tools/fc14/common/load_module.cpp), and no tune.
TEST(ApiContract, AnImageThatIsNotAModuleGivesTheReasonFc14Gives) {
    const std::vector<std::uint8_t> module = OneNoteModule();
    std::vector<std::uint8_t> notFc14 = module;
    notFc14[3] = '3';
    // One byte less than the smallest image, 192 where 193 are needed. The magic at its start is
    // intact, so the length is the reason given.
    const std::vector<std::uint8_t> tooShort(module.begin(),
                                             module.begin() + fc14::kMinimumImageSize - 1);
    std::vector<std::uint8_t> noWholeRow = module;
    // Sets the header's sequence length to one byte less than a row, 12 where a row takes 13. The
    // file keeps its full size, so this is told apart from an image that is too short.
    PutBigEndian(noWholeRow, fc14::kSequenceLengthField, 4, fc14::kRowSize - 1);
    // Ends inside the four-byte magic. It has to be called no module rather than too short, so the
    // magic is judged before the length.
    const std::uint8_t threeBytes[] = {'F', 'C', '1'};

    struct Case {
        const char* name;
        const void* data;
        std::size_t size;
        zantor_status status;
        // Compared with the message of the expected status and not with anything zantor_open
        // returns, so a wrong status and a wrong sentence show up as separate failures.
        std::string reason;
    };
    // The order of the library's checks shows in these cases. A size of 0 is an empty file even
    // when the pointer is null, while a null pointer with a size of 10 is a null pointer error.
    const Case cases[] = {
        {"no bytes", nullptr, 0, ZANTOR_ERROR_EMPTY, "the file is empty"},
        {"an empty buffer", module.data(), 0, ZANTOR_ERROR_EMPTY, "the file is empty"},
        {"FC13", notFc14.data(), notFc14.size(), ZANTOR_ERROR_NOT_A_MODULE,
         "not a Future Composer 1.4 module"},
        {"three bytes of the magic", threeBytes, sizeof threeBytes, ZANTOR_ERROR_NOT_A_MODULE,
         "not a Future Composer 1.4 module"},
        // fc14 gives the file's size in the middle of this one.
        {"192 bytes", tooShort.data(), tooShort.size(), ZANTOR_ERROR_TOO_SHORT,
         "too short for a Future Composer 1.4 module (its header and first row need 193 bytes)"},
        {"a sequence of 12 bytes", noWholeRow.data(), noWholeRow.size(), ZANTOR_ERROR_NO_WHOLE_ROW,
         "the module's sequence holds no whole row"},
        {"a null buffer of 10 bytes", nullptr, 10, ZANTOR_ERROR_NULL_POINTER,
         "a pointer the call needs is null"},
        // No block that large can be had; the bytes are never read.
        {"a size of -1", module.data(), static_cast<std::size_t>(-1), ZANTOR_ERROR_NO_MEMORY,
         "not enough memory to play the module"},
    };
    for (const Case& c : cases) {
        zantor_tune* tune = reinterpret_cast<zantor_tune*>(&notFc14);  // anything but null
        EXPECT_EQ(zantor_open(c.data, c.size, &tune), c.status) << c.name;
        EXPECT_EQ(tune, nullptr) << c.name;
        EXPECT_EQ(zantor_status_message(c.status), c.reason) << c.name;
    }
    // With nowhere to put the handle there is nothing to clear, so only the status can tell the
    // caller.
    EXPECT_EQ(zantor_open(module.data(), module.size(), nullptr), ZANTOR_ERROR_NULL_POINTER);
}

TEST(ApiContract, EveryStatusHasItsSentenceAndAnUnknownOneSaysSo) {
    // Walks the statuses as consecutive numbers and takes ZANTOR_ERROR_UNKNOWN_NAME as the last. A
    // status added after it goes unchecked until this end is moved, and the numbers tried as
    // unknown below must then change too.
    for (int status = ZANTOR_OK; status <= ZANTOR_ERROR_UNKNOWN_NAME; ++status) {
        const std::string message = zantor_status_message(static_cast<zantor_status>(status));
        // The sentence must have no final full stop, since callers set it after other words such
        // as a file's name. The fallback text also counts as a failure, because it means that the
        // status was given no sentence of its own.
        EXPECT_FALSE(message.empty() || message == "unknown error" || message.back() == '.')
            << status << ": " << message;
    }
    // 12 and 15 are the nearest values the enumeration can hold that no status has.
    for (const int unknown : {12, 15}) {
        EXPECT_STREQ(zantor_status_message(static_cast<zantor_status>(unknown)), "unknown error");
    }
}

TEST(ApiContract, TheVersionIsTheHeadersAndTheOutputIsTheExactSound) {
    // The function speaks for the library that was linked and the macro for the header that was
    // compiled in, so a mismatch between the two fails here.
    EXPECT_STREQ(zantor_version(), ZANTOR_VERSION_STRING);
    OpenTune tune(DemoModule());
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    ASSERT_EQ(zantor_output(tune.get(), &rate, &channels), ZANTOR_OK);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 1u);
}

// The library renders in its own calls of 16384 samples, whatever a caller asks for at a time.
TEST(ApiContract, TheSoundDoesNotDependOnTheCallSizes) {
    const std::vector<std::uint8_t> demo = DemoModule();
    // Long enough to cross the library's own blocks many times: 250000 is 15 blocks of 16384 and
    // 4240 samples more.
    constexpr std::size_t kCount = 250000;
    OpenTune reference(demo);
    const std::vector<std::int16_t> expected = Render(reference.get(), kCount, 16384);
    ASSERT_EQ(expected.size(), kCount);
    // Guards against an empty proof: if the demo rendered as silence, the comparisons below would
    // hold whatever the call sizes did.
    ASSERT_NE(expected, std::vector<std::int16_t>(kCount, 0));
    // Sizes of 7, 441 and 1000 do not divide 16384, so their calls straddle the library's blocks
    // at changing places. 100000 needs several blocks in one call, and 1 goes in and out of the
    // library for each sample.
    for (const std::size_t callSize : {1, 7, 441, 1000, 16384, 100000}) {
        OpenTune tune(demo);
        EXPECT_EQ(Render(tune.get(), kCount, callSize), expected) << "calls of " << callSize;
        EXPECT_EQ(zantor_position(tune.get()), kCount) << "calls of " << callSize;
    }
}

TEST(ApiContract, TheLengthEndsTheRenderAndASeekPastItRendersNothing) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune reference(demo);
    const std::vector<std::int16_t> expected = Render(reference.get(), 60000, 16384);

    OpenTune tune(demo);
    zantor_tune* t = tune.get();
    // The length is counted from the start of the tune, not from where it stands, and the last
    // argument is the fade, here none. That is why the sound up to the end must match the endless
    // reference exactly.
    ASSERT_EQ(zantor_set_length(t, 30000, 0), ZANTOR_OK);
    // A call that asks for more than the length holds writes only what it holds.
    std::vector<std::int16_t> buffer(40000, 7);
    std::size_t written = 0;
    ASSERT_EQ(zantor_render(t, buffer.data(), buffer.size(), &written), ZANTOR_OK);
    ASSERT_EQ(written, 30000u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 30000, expected.begin()));
    EXPECT_EQ(std::vector<std::int16_t>(buffer.begin() + 30000, buffer.end()),
              std::vector<std::int16_t>(10000, 7));
    EXPECT_EQ(zantor_position(t), 30000u);
    ASSERT_EQ(zantor_render(t, buffer.data(), buffer.size(), &written), ZANTOR_OK);
    EXPECT_EQ(written, 0u);
    // The longest count a call takes, with a length that ends long before it.
    ASSERT_EQ(zantor_seek(t, 29900), ZANTOR_OK);
    ASSERT_EQ(zantor_render(t, buffer.data(), 0x7FFFFFFF, &written), ZANTOR_OK);
    EXPECT_EQ(written, 100u);

    // A seek is not held to the length: the tune stands at 45000 although it ends at 30000.
    // Rendering there gives nothing and leaves the position alone.
    ASSERT_EQ(zantor_seek(t, 45000), ZANTOR_OK);
    EXPECT_EQ(zantor_position(t), 45000u);
    EXPECT_TRUE(Render(t, 100, 100).empty());
    EXPECT_EQ(zantor_position(t), 45000u);
    // A longer length goes on from where the seek went.
    ASSERT_EQ(zantor_set_length(t, 50000, 0), ZANTOR_OK);
    // Of the 10000 samples asked for only 5000 come, from 45000 up to the new length of 50000.
    // They match the reference, so the empty render before did not disturb the state that the seek
    // built.
    EXPECT_EQ(Render(t, 10000, 1000),
              std::vector<std::int16_t>(expected.begin() + 45000, expected.begin() + 50000));
    EXPECT_EQ(zantor_position(t), 50000u);
    // A shorter one stops it where it is.
    ASSERT_EQ(zantor_seek(t, 20000), ZANTOR_OK);
    // The tune stands at 20000, already past the new length. It is not pulled back to 10000: it
    // only stops rendering, and keeps its place for the next change of length.
    ASSERT_EQ(zantor_set_length(t, 10000, 0), ZANTOR_OK);
    EXPECT_TRUE(Render(t, 100, 100).empty());
    EXPECT_EQ(zantor_position(t), 20000u);
    // Endless again: on from 20000, with no fade.
    ASSERT_EQ(zantor_set_length(t, ZANTOR_ENDLESS, 5000), ZANTOR_OK);
    EXPECT_EQ(Render(t, 40000, 7),
              std::vector<std::int16_t>(expected.begin() + 20000, expected.end()));
}

TEST(ApiContract, MutesTakeTheFourVoicesAndNothingAbove) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune tune(demo);
    zantor_tune* t = tune.get();
    // Each call replaces the whole mask and does not add to it. After 0b0001, setting 0b0110 reads
    // back as 0b0110 and not 0b0111, and the final 0 gives all four voices back.
    for (const unsigned voices : {0b0001u, 0b0110u, 0b1111u, 0u}) {
        ASSERT_EQ(zantor_set_mutes(t, voices), ZANTOR_OK);
        EXPECT_EQ(zantor_mutes(t), voices);
    }
    ASSERT_EQ(zantor_set_mutes(t, 0b0011), ZANTOR_OK);
    // Bit 2 is a voice and bit 4 is not. The call is refused as a whole, so voice 2 is not muted
    // and the mask from before stays, both as read back and, below, in the sound.
    EXPECT_EQ(zantor_set_mutes(t, 0b10100), ZANTOR_ERROR_OUT_OF_RANGE);
    EXPECT_EQ(zantor_mutes(t), 0b0011u);
    const std::vector<std::int16_t> muted = Render(t, 30000, 16384);

    OpenTune again(demo);
    ASSERT_EQ(zantor_set_mutes(again.get(), 0b0011), ZANTOR_OK);
    // This tune never had the refused call, so equal sound shows that the refusal left nothing
    // behind in the first one.
    EXPECT_EQ(Render(again.get(), 30000, 16384), muted);
    ASSERT_EQ(zantor_set_mutes(again.get(), 0b1111), ZANTOR_OK);
    // The mutes are set before the seek and must survive it. With all four voices muted the output
    // is exactly zero, with no remainder of the sound played before.
    ASSERT_EQ(zantor_seek(again.get(), 0), ZANTOR_OK);
    EXPECT_EQ(Render(again.get(), 30000, 16384), std::vector<std::int16_t>(30000, 0));
}

// `fc14 info examples/demo.fc4` prints "one pass: 0:29 (1477 ticks)"; a thousand passes of it
// last more than the hour the measure stops at.
TEST(ApiContract, PassesAreMeasuredFromOneToAThousandWithoutMovingTheTune) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune reference(demo);
    const std::vector<std::int16_t> expected = Render(reference.get(), 40000, 16384);

    OpenTune tune(demo);
    zantor_tune* t = tune.get();
    ASSERT_EQ(Render(t, 20000, 16384),
              std::vector<std::int16_t>(expected.begin(), expected.begin() + 20000));
    struct Case {
        std::uint32_t passes;
        zantor_pass_length length;
    };
    // At 50 ticks a second, 1477 ticks last 29.54 seconds, the 0:29 that fc14 prints. A thousand
    // passes would be 1477000 ticks, but an hour is 3600 * 50 = 180000, so the measure stops there
    // and says through complete = 0 that it did not reach the end.
    for (const Case c :
         {Case{1, {sizeof(zantor_pass_length), 1477 * kSamplesPerTick, 1477, 1}},
          Case{1000, {sizeof(zantor_pass_length), 3600 * 50 * kSamplesPerTick, 3600 * 50, 0}}}) {
        zantor_pass_length length = ZANTOR_PASS_LENGTH_INIT;
        ASSERT_EQ(zantor_measure_passes(t, c.passes, &length), ZANTOR_OK) << c.passes;
        EXPECT_EQ(length.samples, c.length.samples) << c.passes;
        EXPECT_EQ(length.ticks, c.length.ticks) << c.passes;
        EXPECT_EQ(length.complete, c.length.complete) << c.passes;
    }
    for (const std::uint32_t passes : {0u, 1001u}) {
        zantor_pass_length length = ZANTOR_PASS_LENGTH_INIT;
        EXPECT_EQ(zantor_measure_passes(t, passes, &length), ZANTOR_ERROR_OUT_OF_RANGE) << passes;
    }
    // Measuring runs through up to an hour of the tune, so it must not use the playing state of
    // this handle. The position and the next 20000 samples show that it did not.
    EXPECT_EQ(zantor_position(t), 20000u);
    EXPECT_EQ(Render(t, 20000, 16384),
              std::vector<std::int16_t>(expected.begin() + 20000, expected.end()));
}

// The numbers `fc14 info examples/demo.fc4` prints: 8 sequence rows at 6 ticks a row, patterns
// 0-8, volume and frequency sequences 0-7, slot 0 "960 words, repeat from byte 1600 for 160
// words (played)", slot 1 "sample pack, 1214 words; entries used: 0-1", slots 2-9 empty,
// waveforms 0-2 of 16 words, every limit held.
TEST(ApiContract, TheDemosSummaryIsWhatFc14InfoPrints) {
    OpenTune tune(DemoModule());
    // The macro expands to a braced initializer, so the type name in front of it makes a temporary
    // to build the heap object from. It also sets the size, without which the call would refuse
    // the struct.
    auto summary = std::make_unique<zantor_summary>(zantor_summary ZANTOR_SUMMARY_INIT);
    ASSERT_EQ(zantor_summary_of(tune.get(), summary.get()), ZANTOR_OK);
    EXPECT_EQ(summary->sequence_length, 8 * fc14::kRowSize);
    EXPECT_EQ(summary->rows, 8u);
    EXPECT_EQ(summary->initial_speed, 6);
    // True when exactly the first entries are marked 1 and the rest 0. With a size of 256 and 9 as
    // first, it wants 1 at 0 to 8 and 0 at 9 to 255, so an extra mark fails as well as a missing
    // one.
    const auto firstOnly = [](const std::uint8_t* used, std::size_t size, std::size_t first) {
        for (std::size_t i = 0; i < size; ++i) {
            if (used[i] != (i < first ? 1 : 0)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(firstOnly(summary->patterns_used, 256, 9));
    EXPECT_TRUE(firstOnly(summary->volume_sequences_used, 256, 8));
    EXPECT_TRUE(firstOnly(summary->frequency_sequences_used, 256, 8));

    const zantor_sample_slot& strings = summary->slots[0];
    EXPECT_EQ(strings.length, 960);
    // The start is in bytes and the length in words. Byte 1600 plus 160 words of two bytes is byte
    // 1920, which is the end of the 960 words, so the repeat runs right up to the end of the
    // sample.
    EXPECT_EQ(strings.repeat_start, 1600);
    EXPECT_EQ(strings.repeat_length, 160);
    EXPECT_EQ(strings.holds_pack, 0);
    EXPECT_EQ(strings.played, 1);
    const zantor_sample_slot& drums = summary->slots[1];
    EXPECT_EQ(drums.length, 1214);
    EXPECT_EQ(drums.holds_pack, 1);
    // A slot that holds a pack is not marked as played itself; what the tune uses of it is told
    // entry by entry in pack_entries_used.
    EXPECT_EQ(drums.played, 0);
    EXPECT_TRUE(firstOnly(drums.pack_entries_used, 256, 2));
    for (std::size_t slot = 2; slot < 10; ++slot) {
        EXPECT_EQ(summary->slots[slot].length, 0) << "slot " << slot;
        EXPECT_EQ(summary->slots[slot].holds_pack, 0) << "slot " << slot;
        EXPECT_EQ(summary->slots[slot].played, 0) << "slot " << slot;
    }
    EXPECT_TRUE(firstOnly(summary->waveforms_used, 80, 3));
    for (std::size_t w = 0; w < 3; ++w) {
        EXPECT_EQ(summary->wave_lengths[w], 16) << "waveform " << w;
    }

    std::size_t count = 99;
    ASSERT_EQ(zantor_limit_count(tune.get(), &count), ZANTOR_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(zantor_limit(tune.get(), 0), nullptr);
}

// The words fc14 info printed for the demo before it asked the library for them.
TEST(ApiContract, TheDemosSummaryTextIsFc14InfosAfterItsFileLine) {
    OpenTune tune(DemoModule());
    const char* text = nullptr;
    ASSERT_EQ(zantor_summary_text(tune.get(), &text), ZANTOR_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text,
                 "sequence rows: 8\n"
                 "initial speed: 6 ticks per row\n"
                 "one pass: 0:29 (1477 ticks)\n"
                 "patterns used: 0-8\n"
                 "volume sequences used: 0-7\n"
                 "frequency sequences used: 0-7\n"
                 "sample slots:\n"
                 "  0: 960 words, repeat from byte 1600 for 160 words (played)\n"
                 "  1: sample pack, 1214 words; entries used: 0-1\n"
                 "  2: empty\n  3: empty\n  4: empty\n  5: empty\n  6: empty\n"
                 "  7: empty\n  8: empty\n  9: empty\n"
                 "waveforms used: 0 (16 words), 1 (16 words), 2 (16 words)\n"
                 "limits: well formed, every limit of the format holds\n");
    // A second variable takes the second answer, so that the two addresses can be compared. On
    // plain char pointers EXPECT_EQ compares where they point and not the characters, so this
    // requires the very same text, not an equal copy.
    const char* again = nullptr;
    ASSERT_EQ(zantor_summary_text(tune.get(), &again), ZANTOR_OK);
    EXPECT_EQ(again, text) << "the text stays where it is";
}

// One of a thing is said in the singular: a slot of 1 word repeating 1 word, a waveform of 1
// word. A damaged module's text ends with its limit lines, indented.
TEST(ApiContract, TheSummaryTextSaysOneWordAndEndsWithTheBrokenLimits) {
    // Two notes lead through two volume and two frequency sequences, so the module plays both a
    // sample slot and a waveform. Both are needed, because the text speaks of a slot as played,
    // and of a waveform at all, only when a note reaches it.
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 3}};
    parts.patterns = {{{24, 0}, {25, 1}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}},
                             {.speed = 1, .freqSeq = 1, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 0, 0x00, 0xE1}, {0xE2, 12, 0x00, 0xE1}};
    // Samples and waveforms are given in bytes but reported in words, so the two bytes here and
    // the two of waveform 2 each make the single word that the singular form is wanted for.
    parts.samples[0] = {.data = {10, 20}, .repeatStart = 0, .repeatLength = 1};
    parts.waveforms[2] = {5, 250};
    std::vector<std::uint8_t> module = BuildModule(parts).bytes;
    OpenTune wellFormed(module);
    const char* text = nullptr;
    ASSERT_EQ(zantor_summary_text(wellFormed.get(), &text), ZANTOR_OK);
    EXPECT_NE(std::string(text).find("  0: 1 word, repeat from byte 0 for 1 word (played)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(std::string(text).find("waveforms used: 2 (1 word)\n"), std::string::npos) << text;

    // Claims 100 rows where the module has one. Such a file still opens: a broken limit is
    // reported, while only an image that cannot be played at all is refused.
    PutBigEndian(module, fc14::kSequenceLengthField, 4, fc14::kRowSize * 100);
    OpenTune damaged(module);
    ASSERT_EQ(zantor_summary_text(damaged.get(), &text), ZANTOR_OK);
    std::size_t count = 0;
    ASSERT_EQ(zantor_limit_count(damaged.get(), &count), ZANTOR_OK);
    // The expected ending is built from the count and the limit lines the interface gives, so the
    // text and the two calls must agree in number, order and wording. How many limits the damage
    // breaks is not fixed here.
    std::string limits = "limits: " + std::to_string(count) + " broken, the file is damaged:\n";
    for (std::size_t i = 0; i < count; ++i) {
        limits += std::string("  ") + zantor_limit(damaged.get(), i) + "\n";
    }
    const std::string whole = text;
    // Must come before the subtraction below: on unsigned sizes a text shorter than the ending
    // would wrap to a huge start, and substr would throw instead of failing with a useful message.
    ASSERT_GE(whole.size(), limits.size());
    EXPECT_EQ(whole.substr(whole.size() - limits.size()), limits);
}

TEST(ApiContract, TheLimitsAreLinesUpToTheCountAndNullPastIt) {
    std::vector<std::uint8_t> module = OneNoteModule();
    PutBigEndian(module, fc14::kSequenceLengthField, 4, fc14::kRowSize * 100);  // rows past the end
    OpenTune tune(module);
    std::size_t count = 0;
    ASSERT_EQ(zantor_limit_count(tune.get(), &count), ZANTOR_OK);
    // Stops the test if the damage was not noticed, since the loop would then check nothing and
    // the line at index 0 would be null.
    ASSERT_GE(count, 1u);
    for (std::size_t i = 0; i < count; ++i) {
        const char* line = zantor_limit(tune.get(), i);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_GT(std::strlen(line), 0u) << i;
        // Compares addresses: asking again must give the same stored line, so a caller may keep
        // the pointer while the tune is open.
        EXPECT_EQ(zantor_limit(tune.get(), i), line) << "the line stays where it is";
    }
    EXPECT_NE(std::string(zantor_limit(tune.get(), 0)).find("past the end of the file"),
              std::string::npos)
        << zantor_limit(tune.get(), 0);
    // The count itself is the first index past the end. The largest value also shows that the
    // check does not add to the index and wrap round to a valid one.
    for (const std::size_t past : {count, count + 1, static_cast<std::size_t>(-1)}) {
        EXPECT_EQ(zantor_limit(tune.get(), past), nullptr) << past;
    }
}

// A caller built against a later header hands the library structs with fields it does not know:
// it fills and reads the fields it knows and leaves the rest, past its own struct, alone.
struct LaterFields {
    // Stands for whatever a later header might add. The bytes are filled and compared as one
    // block, so a single write past the known struct is seen.
    unsigned char bytes[32];
};

template <typename Struct>
struct Grown {
    // Must stay the first member: the library gets the address of this part, and the later fields
    // have to follow it in memory just as they would in a longer version of the same struct.
    Struct known;
    LaterFields later;
};

template <typename Struct>
Grown<Struct> GrownStruct() {
    auto grown = Untouched<Grown<Struct>>();
    // The size is that of the whole grown struct and not of the known part. This is how the
    // library learns that the caller has more room than it knows of.
    grown.known.size = sizeof grown;
    return grown;
}

template <typename Struct>
bool LaterFieldsUntouched(const Grown<Struct>& grown) {
    // The size is checked too: the library must leave the caller's own number there and not put
    // the size it knows in its place, or the caller could no longer use the struct for the next
    // call.
    return IsUntouched(grown.later) && grown.known.size == sizeof grown;
}

TEST(ApiContract, AStructLargerThanTheLibraryKnowsGetsTheFieldsItKnowsAndKeepsTheRest) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune tune(demo);
    // Moves the tune to 30000 first, so the views asked for at 20000 lie behind the playing
    // position and cannot simply be read off the current state.
    ASSERT_EQ(Render(tune.get(), 30000, 16384).size(), 30000u);

    auto length = GrownStruct<zantor_pass_length>();
    ASSERT_EQ(zantor_measure_passes(tune.get(), 1, &length.known), ZANTOR_OK);
    EXPECT_EQ(length.known.ticks, 1477u);
    EXPECT_EQ(length.known.samples, 1477 * kSamplesPerTick);
    EXPECT_EQ(length.known.complete, 1);
    EXPECT_TRUE(LaterFieldsUntouched(length));

    // The same view in a struct of the known size serves as the reference. The fields must come
    // out the same whichever size the caller gives.
    zantor_tick_view expected = ZANTOR_TICK_VIEW_INIT;
    ASSERT_EQ(zantor_tick_view_at(tune.get(), 20000, &expected), ZANTOR_OK);
    auto view = GrownStruct<zantor_tick_view>();
    ASSERT_EQ(zantor_tick_view_at(tune.get(), 20000, &view.known), ZANTOR_OK);
    EXPECT_EQ(view.known.speed, 6);
    EXPECT_EQ(std::memcmp(view.known.voices, expected.voices, sizeof expected.voices), 0);
    EXPECT_TRUE(LaterFieldsUntouched(view));

    auto summary = std::make_unique<Grown<zantor_summary>>(GrownStruct<zantor_summary>());
    ASSERT_EQ(zantor_summary_of(tune.get(), &summary->known), ZANTOR_OK);
    EXPECT_EQ(summary->known.rows, 8u);
    EXPECT_EQ(summary->known.slots[1].length, 1214);
    EXPECT_EQ(summary->known.waveforms_used[2], 1);
    EXPECT_TRUE(LaterFieldsUntouched(*summary));

    auto row = GrownStruct<zantor_sequence_row>();
    ASSERT_EQ(zantor_sequence_row_at(tune.get(), 0, &row.known), ZANTOR_OK);
    EXPECT_EQ(row.known.speed, 6);
    EXPECT_TRUE(LaterFieldsUntouched(row));

    zantor_pattern_view expectedPattern = ZANTOR_PATTERN_VIEW_INIT;
    ASSERT_EQ(zantor_pattern_at(tune.get(), 0, 0, &expectedPattern), ZANTOR_OK);
    auto pattern = GrownStruct<zantor_pattern_view>();
    ASSERT_EQ(zantor_pattern_at(tune.get(), 0, 0, &pattern.known), ZANTOR_OK);
    EXPECT_EQ(pattern.known.played_rows, expectedPattern.played_rows);
    EXPECT_EQ(std::memcmp(pattern.known.rows, expectedPattern.rows, sizeof expectedPattern.rows),
              0);
    EXPECT_TRUE(LaterFieldsUntouched(pattern));

    zantor_voice_states expectedStates = ZANTOR_VOICE_STATES_INIT;
    ASSERT_EQ(zantor_voice_states_at(tune.get(), 20000, &expectedStates), ZANTOR_OK);
    auto states = GrownStruct<zantor_voice_states>();
    ASSERT_EQ(zantor_voice_states_at(tune.get(), 20000, &states.known), ZANTOR_OK);
    EXPECT_EQ(states.known.speed, 6);
    EXPECT_EQ(std::memcmp(states.known.voices, expectedStates.voices, sizeof expectedStates.voices),
              0);
    EXPECT_TRUE(LaterFieldsUntouched(states));

    // A format is read as far as the library knows it, whatever lies past that.
    auto format = GrownStruct<zantor_output_format>();
    format.known = ZANTOR_OUTPUT_FORMAT_INIT;
    // The assignment above put the known struct's size back, so the larger one has to be set again
    // after it. The later fields keep their fill bytes, which would be nonsense as settings if the
    // library read them.
    format.known.size = sizeof format;
    format.known.rate = 44100;
    zantor_tune* hifi = nullptr;
    ASSERT_EQ(zantor_open_with(demo.data(), demo.size(), &format.known, &hifi), ZANTOR_OK);
    std::uint32_t rate = 0;
    // The rate comes back as the 44100 asked for, which shows that the known fields of the larger
    // format were really used and not replaced by defaults.
    EXPECT_EQ(zantor_output(hifi, &rate, nullptr), ZANTOR_OK);
    EXPECT_EQ(rate, 44100u);
    zantor_close(&hifi);
}

TEST(ApiContract, AFormatSmallerThanItsFirstVersionOpensNoTune) {
    const std::vector<std::uint8_t> demo = DemoModule();
    // The last size is one byte short of the first version. The rest of the format holds good
    // defaults, so the size is the only reason to refuse.
    for (const std::uint32_t size : {0u, 1u, std::uint32_t{sizeof(zantor_output_format) - 1}}) {
        zantor_output_format format = ZANTOR_OUTPUT_FORMAT_INIT;
        format.size = size;
        zantor_tune* tune = reinterpret_cast<zantor_tune*>(&format);  // anything but null
        EXPECT_EQ(zantor_open_with(demo.data(), demo.size(), &format, &tune),
                  ZANTOR_ERROR_STRUCT_SIZE)
            << size;
        EXPECT_EQ(tune, nullptr) << size;
    }
    EXPECT_STREQ(zantor_status_message(ZANTOR_ERROR_STRUCT_SIZE),
                 "a struct's size field is less than its first version");
}

// The names fc14's options take, the order of the enumerations, and nothing else.
TEST(ApiContract, TheSoundsAndFiltersAreListedAndParsedByTheirNames) {
    const std::vector<std::pair<zantor_sound, std::string>> sounds = {{ZANTOR_SOUND_EXACT, "exact"},
                                                                      {ZANTOR_SOUND_HIFI, "hifi"}};
    const std::vector<std::pair<zantor_filter, std::string>> filters = {
        {ZANTOR_FILTER_NONE, "none"},
        {ZANTOR_FILTER_A500, "a500"},
        {ZANTOR_FILTER_A1200, "a1200"},
        {ZANTOR_FILTER_A500_LED, "a500-led"},
        {ZANTOR_FILTER_A1200_LED, "a1200-led"}};
    ASSERT_EQ(zantor_sound_count(), sounds.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto& [sound, name] = sounds[i];
        // The numbers must run from 0 without gaps in the listed order, because that lets a caller
        // list the choices by counting from 0 up to the count.
        EXPECT_EQ(static_cast<std::size_t>(sound), i);
        EXPECT_EQ(zantor_sound_name(sound), name);
        // Parsed into a variable that held another sound.
        zantor_sound parsed = sounds[(i + 1) % sounds.size()].first;
        EXPECT_EQ(zantor_sound_from_name(name.c_str(), &parsed), ZANTOR_OK) << name;
        EXPECT_EQ(parsed, sound) << name;
    }
    ASSERT_EQ(zantor_filter_count(), filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const auto& [filter, name] = filters[i];
        EXPECT_EQ(static_cast<std::size_t>(filter), i);
        EXPECT_EQ(zantor_filter_name(filter), name);
        // Starts from the next filter in the list, wrapping round after the last (index 4 gives (4
        // + 1) % 5 = 0), so a call that returned ZANTOR_OK without writing would leave a wrong
        // value.
        zantor_filter parsed = filters[(i + 1) % filters.size()].first;
        EXPECT_EQ(zantor_filter_from_name(name.c_str(), &parsed), ZANTOR_OK) << name;
        EXPECT_EQ(parsed, filter) << name;
    }

    // Numbers that are none, as a C caller may pass them.
    for (const int number : {-1, 5, 1000}) {
        // 5 is the first number past the five filters, as 2 is past the two sounds below. The
        // helper takes a plain number because converting one outside the enumeration's range in
        // C++ is itself undefined.
        EXPECT_EQ(FilterNameOfNumber(number), nullptr) << number;
    }
    for (const int number : {-1, 2, 1000}) {
        EXPECT_EQ(SoundNameOfNumber(number), nullptr) << number;
    }

    // The match is exact: upper case, a space before or after, a missing hyphen and an added one
    // are all refused, as is the empty name. None of these is a name in either list, so both
    // parsers must refuse each one.
    for (const char* unknown : {"", "A500", "a500 ", " a500", "a500led", "hi-fi", "Exact", "led"}) {
        // Both variables start at the last value of their enumeration and not at 0, so a parser
        // that fell back to the first choice on failure would be caught.
        zantor_sound sound = ZANTOR_SOUND_HIFI;
        zantor_filter filter = ZANTOR_FILTER_A1200_LED;
        EXPECT_EQ(zantor_sound_from_name(unknown, &sound), ZANTOR_ERROR_UNKNOWN_NAME) << unknown;
        EXPECT_EQ(zantor_filter_from_name(unknown, &filter), ZANTOR_ERROR_UNKNOWN_NAME) << unknown;
        EXPECT_EQ(sound, ZANTOR_SOUND_HIFI) << unknown;
        EXPECT_EQ(filter, ZANTOR_FILTER_A1200_LED) << unknown;
    }
    zantor_sound sound = ZANTOR_SOUND_HIFI;
    zantor_filter filter = ZANTOR_FILTER_A500;
    EXPECT_EQ(zantor_sound_from_name(nullptr, &sound), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(zantor_sound_from_name("exact", nullptr), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(zantor_filter_from_name(nullptr, &filter), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(zantor_filter_from_name("none", nullptr), ZANTOR_ERROR_NULL_POINTER);
    EXPECT_EQ(sound, ZANTOR_SOUND_HIFI);
    EXPECT_EQ(filter, ZANTOR_FILTER_A500);
}

// A folder of files for the test, removed when it ends.
class FileFolder {
  public:
    // Must be constructed while a test is running, since current_test_info() is null outside one.
    // The test's name keeps the folders of different tests apart. The folder is removed before it
    // is made, so files left by a run that ended early cannot be taken for this one's.
    FileFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("zantor-api-test-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~FileFolder() { std::filesystem::remove_all(path_); }
    // A copy would hold the same path, and whichever object ended first would delete the folder
    // under the other.
    FileFolder(const FileFolder&) = delete;
    FileFolder& operator=(const FileFolder&) = delete;

    // Writes `bytes` to the file `name` (UTF-8) in the folder; its path in UTF-8.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path file = path_ / std::filesystem::u8path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path goes back to a caller who opens the file at once. With no bytes it still
        // creates the file, which the empty file case relies on.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    std::string Path(const std::string& name) const {
        // Only joins the names and does not look at the disk, so it also serves for a file that is
        // meant to be missing.
        return (path_ / std::filesystem::u8path(name)).string();
    }

  private:
    std::filesystem::path path_;
};

TEST(ApiContract, AFileOpensAsItsBytesDoAndOneThatCannotGivesTheReason) {
    const std::vector<std::uint8_t> demo = DemoModule();
    const FileFolder folder;
    OpenTune fromBytes(demo);
    const std::vector<std::int16_t> expected = Render(fromBytes.get(), 40000, 16384);

    for (const std::string name : {"demo.fc4", "モジュール «ü».fc4"}) {
        SCOPED_TRACE(name);
        zantor_tune* tune = nullptr;
        // The path is a temporary string that lives until the end of this full statement, so the
        // pointer from c_str() holds for the whole call but must not be stored for later.
        ASSERT_EQ(zantor_open_file(folder.Write(name, demo).c_str(), nullptr, &tune), ZANTOR_OK);
        EXPECT_EQ(Render(tune, 40000, 1000), expected);
        zantor_close(&tune);
    }
    zantor_output_format format = ZANTOR_OUTPUT_FORMAT_INIT;
    // One channel, because Render makes room for one sample a frame; two channels would write
    // twice what its buffer holds.
    format.channels = 1;
    zantor_tune* fileHifi = nullptr;
    zantor_tune* bytesHifi = nullptr;
    // Relies on demo.fc4 having been written by the first pass of the loop above. The case for a
    // format that is too small below uses the same file.
    ASSERT_EQ(zantor_open_file(folder.Path("demo.fc4").c_str(), &format, &fileHifi), ZANTOR_OK);
    ASSERT_EQ(zantor_open_with(demo.data(), demo.size(), &format, &bytesHifi), ZANTOR_OK);
    EXPECT_EQ(Render(fileHifi, 20000, 4096), Render(bytesHifi, 20000, 4096));
    zantor_close(&fileHifi);
    zantor_close(&bytesHifi);

    std::vector<std::uint8_t> notAModule = demo;
    notAModule[3] = '3';
    zantor_output_format tooSmall = ZANTOR_OUTPUT_FORMAT_INIT;
    tooSmall.size = 4;
    struct Case {
        std::string path;
        const zantor_output_format* format;
        zantor_status status;
    };
    // The files are written while this array is built, so they are in place before the loop opens
    // the first. The last case has a good file and a bad format, so the reason must come from the
    // format.
    const Case cases[] = {
        {folder.Path("missing.fc4"), nullptr, ZANTOR_ERROR_CANNOT_READ},
        {folder.Path(""), nullptr, ZANTOR_ERROR_CANNOT_READ},  // the folder itself
        {folder.Write("empty.fc4", {}), nullptr, ZANTOR_ERROR_EMPTY},
        {folder.Write("fc13.fc4", notAModule), nullptr, ZANTOR_ERROR_NOT_A_MODULE},
        {folder.Path("demo.fc4"), &tooSmall, ZANTOR_ERROR_STRUCT_SIZE},
    };
    for (const Case& c : cases) {
        zantor_tune* tune = reinterpret_cast<zantor_tune*>(&notAModule);  // anything but null
        EXPECT_EQ(zantor_open_file(c.path.c_str(), c.format, &tune), c.status) << c.path;
        EXPECT_EQ(tune, nullptr) << c.path;
    }
    EXPECT_STREQ(zantor_status_message(ZANTOR_ERROR_CANNOT_READ),
                 "the file cannot be opened or read");
    zantor_tune* tune = reinterpret_cast<zantor_tune*>(&notAModule);
    EXPECT_EQ(zantor_open_file(nullptr, nullptr, &tune), ZANTOR_ERROR_NULL_POINTER);
    // Even without a path to open, the handle is cleared, so a caller who looks only at the handle
    // does not go on with an old pointer.
    EXPECT_EQ(tune, nullptr);
    EXPECT_EQ(zantor_open_file(folder.Path("demo.fc4").c_str(), nullptr, nullptr),
              ZANTOR_ERROR_NULL_POINTER);
}

// The float render is the 16-bit one over 32768, in every call size and to the end of a length,
// in the exact sound and in stereo hi-fi.
TEST(ApiContract, TheFloatRenderIsTheSixteenBitRenderOver32768) {
    const std::vector<std::uint8_t> demo = DemoModule();
    zantor_output_format stereo = ZANTOR_OUTPUT_FORMAT_INIT;
    stereo.filter = ZANTOR_FILTER_A500;
    // The cast gives the null pointer the same type as the other element; without it the braced
    // list has no single type for the loop to go over.
    for (const zantor_output_format* format :
         {static_cast<zantor_output_format*>(nullptr), &stereo}) {
        SCOPED_TRACE(format == nullptr ? "exact" : "hi-fi stereo");
        constexpr std::size_t kFrames = 30000;
        zantor_tune* reference = nullptr;
        ASSERT_EQ(zantor_open_with(demo.data(), demo.size(), format, &reference), ZANTOR_OK);
        std::uint32_t channels = 0;
        ASSERT_EQ(zantor_output(reference, nullptr, &channels), ZANTOR_OK);
        // Counts passed to the render are frames, while the buffer is in samples, so its size is
        // frames times channels. Leaving out the factor would overrun it in stereo.
        std::vector<std::int16_t> samples(kFrames * channels);
        std::size_t written = 0;
        ASSERT_EQ(zantor_render(reference, samples.data(), kFrames, &written), ZANTOR_OK);
        ASSERT_EQ(written, kFrames);
        zantor_close(&reference);

        for (const std::size_t callSize : {1, 441, 2047, 2049, 16384, 30000}) {
            zantor_tune* tune = nullptr;
            ASSERT_EQ(zantor_open_with(demo.data(), demo.size(), format, &tune), ZANTOR_OK);
            ASSERT_EQ(zantor_set_length(tune, kFrames - 7, 0), ZANTOR_OK);
            // The last call starts at frame 29993 and still asks for a full callSize, so the
            // buffer needs that much room beyond the tune. The fill of 2.0 lies outside the range
            // of a sample, so a place that was not written can be told from sound.
            std::vector<float> floats((kFrames + callSize) * channels, 2.0f);
            std::size_t done = 0;
            // Runs until a call writes nothing, and so also covers the short call at the end: with
            // a size of 30000 the first call gives 29993 frames and the second gives 0.
            while (true) {
                ASSERT_EQ(
                    zantor_render_float(tune, floats.data() + done * channels, callSize, &written),
                    ZANTOR_OK);
                if (written == 0) {
                    break;
                }
                done += written;
            }
            EXPECT_EQ(done, kFrames - 7) << callSize;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < done * channels; ++i) {
                // Exact equality is right here: a 16-bit number fits a float without rounding, and
                // dividing by a power of two only changes the exponent. The range runs from
                // -32768, which gives -1.0, to 32767, which stays just below 1.0. Misses are
                // counted so that a fault gives one failure and not thousands.
                wrong += floats[i] != static_cast<float>(samples[i]) / 32768.0f ||
                         floats[i] < -1.0f || floats[i] >= 1.0f;
            }
            EXPECT_EQ(wrong, 0u) << callSize;
            EXPECT_EQ(floats[done * channels], 2.0f) << "past the end, the buffer is as it was";
            zantor_close(&tune);
        }
    }
}

TEST(ApiContract, PositionOfAndMutesOfTellWhatPositionAndMutesTell) {
    OpenTune tune(DemoModule());
    // Both start at 99, so the zeros expected of a new tune have to be written by the calls.
    std::uint64_t position = 99;
    unsigned voices = 99;
    ASSERT_EQ(zantor_position_of(tune.get(), &position), ZANTOR_OK);
    ASSERT_EQ(zantor_mutes_of(tune.get(), &voices), ZANTOR_OK);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(voices, 0u);
    ASSERT_EQ(Render(tune.get(), 12345, 1000).size(), 12345u);
    ASSERT_EQ(zantor_set_mutes(tune.get(), 0b1010), ZANTOR_OK);
    ASSERT_EQ(zantor_position_of(tune.get(), &position), ZANTOR_OK);
    ASSERT_EQ(zantor_mutes_of(tune.get(), &voices), ZANTOR_OK);
    EXPECT_EQ(position, 12345u);
    EXPECT_EQ(voices, 0b1010u);
    // The values are first checked against known numbers and then against the older calls, so the
    // two forms cannot agree merely by being wrong together.
    EXPECT_EQ(position, zantor_position(tune.get()));
    EXPECT_EQ(voices, zantor_mutes(tune.get()));
}

}  // namespace
