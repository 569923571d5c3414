// The C interface: an opaque tune over the library's playback, pass length, summary and limits
// check. No exception leaves it and no call trusts its pointers.
#include "zantor/zantor.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/module_analysis.h"
#include "analysis/module_limits.h"
#include "analysis/summary_text.h"
#include "api/c_enum.h"
#include "api/names.h"
#include "api/sized_struct.h"
#include "length/pass_length.h"
#include "playback/playback.h"
#include "replay/module_format.h"
#include "replay/module_size_limit.h"
#include "views/note_names.h"
#include "views/pattern_view.h"

// What a handle points to. The playback is started on a view of `bytes`, and the analysis calls
// read the same view later, so the copy has to live as long as the tune. There is no destructor
// that calls PlaybackFree: whoever deletes a started tune calls it first.
struct zantor_tune {
    std::unique_ptr<std::uint8_t[]> bytes;  // the tune's own copy of the module
    std::size_t size = 0;
    zantor::Playback playback{};
    // The flag is kept apart from the list because an empty list is a valid result, that of a
    // well-formed module. Once it is set, `limits` is not changed again, so pointers into its
    // strings hold until the tune is closed.
    bool limitsFound = false;
    std::vector<std::string> limits;
    // Works as `limitsFound` does: the text is made at the first request and then kept, so that
    // the pointer handed out stays good until the tune is closed.
    bool summaryTextMade = false;
    std::string summaryText;

    std::span<const std::uint8_t> Image() const { return {bytes.get(), size}; }
};

namespace {

// The most passes one measurement may ask for; 1000 itself is accepted.
constexpr std::uint32_t kMaxPasses = 1000;
// A seek replays the tune silently from its start, a few hours of tune a second: one past some 27
// hours (the longest render fc14 writes) would keep its caller waiting, for years at the far end.
constexpr std::uint64_t kMaxSeekPosition = 0x7FFFFFFF;
// One bit for each of the four voices; a mute mask with a bit outside these is refused.
constexpr unsigned kAllVoices = 0xF;

// There is no default case, so that a compiler can warn when a result is added without a status.
// `noMemory` leaves the switch for the return at the end, which a value outside the enumeration
// would reach too.
zantor_status StatusOf(zantor::StartResult result) {
    switch (result) {
        case zantor::StartResult::started:
            return ZANTOR_OK;
        case zantor::StartResult::empty:
            return ZANTOR_ERROR_EMPTY;
        case zantor::StartResult::notAModule:
            return ZANTOR_ERROR_NOT_A_MODULE;
        case zantor::StartResult::tooShort:
            return ZANTOR_ERROR_TOO_SHORT;
        case zantor::StartResult::noWholeRow:
            return ZANTOR_ERROR_NO_WHOLE_ROW;
        case zantor::StartResult::noMemory:
            break;
    }
    return ZANTOR_ERROR_NO_MEMORY;
}

// The public header states the number by itself, and the message for ZANTOR_ERROR_TOO_SHORT quotes
// it, so the build stops if it drifts from the number the replayer uses.
static_assert(ZANTOR_MODULE_SMALLEST_SIZE == zantor::fc14::kMinimumImageSize);
// A number of the preprocessor's as the text of a message.
#define ZANTOR_TEXT_OF(number) ZANTOR_DIGITS_OF(number)
// The `#` operator takes its argument as written, without expanding it. Going through
// ZANTOR_TEXT_OF expands the macro first; used directly, this one would yield the constant's name
// instead of its digits.
#define ZANTOR_DIGITS_OF(number) #number

// The default gain has to be 0 because ReadSized puts 0 in a field that lies past the caller's
// size.
static_assert(ZANTOR_GAIN_LOWEST == zantor::kHifiLowestGain &&
              ZANTOR_GAIN_HIGHEST == zantor::kHifiHighestGain && ZANTOR_GAIN_DEFAULT == 0);

// What a caller's format comes to. `hifi` and `format` count only when `valid` is true, and with
// the exact sound `format` is left at its defaults.
struct OutputChoice {
    bool valid;
    bool hifi;
    zantor::HifiFormat format;
};

// `format` holds at least its first version.
OutputChoice OutputChoiceOf(const zantor_output_format* given) {
    // No format at all is a valid choice and means the exact sound, which is what zantor_open
    // relies on.
    if (given == nullptr) {
        return {.valid = true, .hifi = false, .format = {}};
    }
    const zantor_output_format format = zantor::ReadSized(*given);
    // The exact sound returns before another field is looked at, so a rate, filter or gain that
    // would be refused for hi-fi does no harm here.
    if (zantor::NumberIn(format.sound) == ZANTOR_SOUND_EXACT) {
        return {.valid = true, .hifi = false, .format = {}};
    }
    const zantor::FilterName* filter = zantor::FilterOfNumber(zantor::NumberIn(format.filter));
    // The filter is null when its number is not in the table, so this test has to stand before
    // `filter->hifi` is read below. A sound number that is neither of the two ends here as well.
    if (zantor::NumberIn(format.sound) != ZANTOR_SOUND_HIFI || filter == nullptr) {
        return {.valid = false, .hifi = false, .format = {}};
    }
    const zantor::HifiFormat hifi{.rate = format.rate,
                                  .channels = format.channels,
                                  .separation = format.separation,
                                  .filter = filter->hifi,
                                  .gain = format.gain};
    // The sound and filter are settled by now; the numbers for rate, channels, separation and gain
    // are left to HifiFormatValid, whose refusal reaches the caller as ZANTOR_ERROR_OUT_OF_RANGE.
    return {.valid = zantor::HifiFormatValid(hifi), .hifi = true, .format = hifi};
}

// zantor_render_float converts the 16-bit samples through a block this large on the stack.
constexpr std::size_t kFloatBlockSamples = 2048;

template <std::size_t N>
void CopyBits(const std::bitset<N>& bits, std::uint8_t* out, std::size_t first, std::size_t count) {
    // Turns each bit into a byte of 0 or 1, with bit `first` going to out[0]. Indexing a bitset
    // checks no bounds, so `first + count` must not exceed N, and `out` needs room for `count`
    // bytes.
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = bits[first + i] ? 1 : 0;
    }
}

// What every call that fills a caller's struct checks first, in this order: a tune, a struct,
// and a size that holds at least the struct's first version.
template <typename Struct>
zantor_status CheckFilling(const zantor_tune* tune, const Struct* out, std::size_t firstSize) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (out == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    // The size is read through `out`, so the null test has to come before it.
    if (!zantor::SizeHolds(*out, firstSize)) {
        return ZANTOR_ERROR_STRUCT_SIZE;
    }
    return ZANTOR_OK;
}

// What every render call does first, in this order: no frames written yet, then a tune, buffers
// for a count above 0 (`buffersGiven`), and a count the renderer takes in one call.
zantor_status CheckRendering(const zantor_tune* tune, bool buffersGiven, std::size_t count,
                             std::size_t* written) {
    // The count is cleared before the checks, so a caller who reads it after a refused call finds
    // 0 and not an old value. The pointer may be null for a caller who does not want the count.
    if (written != nullptr) {
        *written = 0;
    }
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (count > 0 && !buffersGiven) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    // The count is in frames, and the render calls multiply it by the channels. At the limit of
    // 2147483647, two channels give 4294967294 samples, which still fits in 32 bits.
    if (count > 0x7FFFFFFF) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    return ZANTOR_OK;
}

}  // namespace

extern "C" {

const char* zantor_version(void) {
    return ZANTOR_VERSION_STRING;
}

const char* zantor_status_message(zantor_status status) {
    // Without a default case a compiler can point out a status that has no message; a number that
    // is no status falls through to "unknown error".
    switch (status) {
        case ZANTOR_OK:
            return "no error";
        case ZANTOR_ERROR_EMPTY:
            return "the file is empty";
        case ZANTOR_ERROR_NOT_A_MODULE:
            return "not a Future Composer 1.4 module";
        case ZANTOR_ERROR_TOO_SHORT:
            return "too short for a Future Composer 1.4 module (its header and first row "
                   "need " ZANTOR_TEXT_OF(ZANTOR_MODULE_SMALLEST_SIZE) " bytes)";
        case ZANTOR_ERROR_NO_WHOLE_ROW:
            return "the module's sequence holds no whole row";
        case ZANTOR_ERROR_NO_MEMORY:
            return "not enough memory to play the module";
        case ZANTOR_ERROR_NULL_HANDLE:
            return "no tune: it was never opened or has been closed";
        case ZANTOR_ERROR_NULL_POINTER:
            return "a pointer the call needs is null";
        case ZANTOR_ERROR_OUT_OF_RANGE:
            return "a number is outside the range the call takes";
        case ZANTOR_ERROR_STRUCT_SIZE:
            return "a struct's size field is less than its first version";
        case ZANTOR_ERROR_CANNOT_READ:
            return "the file cannot be opened or read";
        case ZANTOR_ERROR_UNKNOWN_NAME:
            return "the name names none of the things the call takes";
    }
    return "unknown error";
}

zantor_status zantor_open(const void* data, std::size_t size, zantor_tune** tune) {
    return zantor_open_with(data, size, nullptr, tune);
}

zantor_status zantor_open_with(const void* data, std::size_t size,
                               const zantor_output_format* format, zantor_tune** tune) {
    // This is the one failure that cannot touch the handle. Past it the handle is set to null at
    // once, so every later failure leaves the caller a null handle, which zantor_close accepts.
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    *tune = nullptr;
    // Null data with a size of 0 is let through: it goes on as an empty image, and PlaybackStart
    // decides what to answer.
    if (data == nullptr && size > 0) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    // The size is checked before OutputChoiceOf, which reads the struct and expects at least its
    // first version.
    if (format != nullptr && !zantor::SizeHolds(*format, zantor::kOutputFormatFirstSize)) {
        return ZANTOR_ERROR_STRUCT_SIZE;
    }
    const OutputChoice output = OutputChoiceOf(format);
    if (!output.valid) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    // The nothrow form gives null when memory runs out, because an exception must not cross into a
    // C caller. Until `release` below, the unique_ptr frees the tune on each early return.
    std::unique_ptr<zantor_tune> opened(new (std::nothrow) zantor_tune);
    if (!opened) {
        return ZANTOR_ERROR_NO_MEMORY;
    }
    // PlaybackStart is handed no format of its own, so the choice has to be in the playback before
    // it is called.
    opened->playback.hifi = output.hifi;
    opened->playback.hifiFormat = output.format;
    // For an empty module nothing is allocated, and Image() gives an empty view over a null
    // pointer.
    if (size > 0) {
        // The module is copied, so the caller may change or free `data` as soon as the call
        // returns.
        opened->bytes.reset(new (std::nothrow) std::uint8_t[size]);
        if (!opened->bytes) {
            return ZANTOR_ERROR_NO_MEMORY;
        }
        std::memcpy(opened->bytes.get(), data, size);
        opened->size = size;
    }
    // A tune starts without an end; zantor_set_length can give it one afterwards.
    const zantor_status status =
        StatusOf(zantor::PlaybackStart(opened->playback, opened->Image(), zantor::kEndless, 0, 0));
    // A failed start still goes through PlaybackFree, and it has to happen before the return,
    // where the unique_ptr deletes the tune with the playback inside it.
    if (status != ZANTOR_OK) {
        zantor::PlaybackFree(opened->playback);
        return status;
    }
    *tune = opened.release();
    return ZANTOR_OK;
}

void zantor_close(zantor_tune** tune) {
    // Closing a null handle does nothing, and neither does closing the same variable twice, since
    // the first call sets it to null. Other copies of the handle are not reset and must not be
    // used again.
    if (tune == nullptr || *tune == nullptr) {
        return;
    }
    // The playback lies inside the tune, so it is freed before the tune is deleted.
    zantor::PlaybackFree((*tune)->playback);
    delete *tune;
    *tune = nullptr;
}

zantor_status zantor_output(const zantor_tune* tune, std::uint32_t* rate, std::uint32_t* channels) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    // Either pointer may be null, for a caller who wants only one of the two numbers.
    if (rate != nullptr) {
        *rate = zantor::PlaybackRate(tune->playback);
    }
    if (channels != nullptr) {
        *channels = zantor::PlaybackChannels(tune->playback);
    }
    return ZANTOR_OK;
}

zantor_status zantor_render(zantor_tune* tune, std::int16_t* buffer, std::size_t count,
                            std::size_t* written) {
    // `count` is in frames, so the buffer needs `count` times the channels in samples: 100 frames
    // of two channels take 200.
    if (const zantor_status refused = CheckRendering(tune, buffer != nullptr, count, written);
        refused != ZANTOR_OK) {
        return refused;
    }
    // A count of 0 is allowed with a null buffer, so no span is built over it and the playback is
    // left alone. Fewer frames than asked for is no error: the status is ZANTOR_OK and `written`
    // tells how many came.
    const std::size_t done =
        count == 0 ? 0
                   : zantor::PlaybackRead(
                         tune->playback,
                         std::span(buffer, count * zantor::PlaybackChannels(tune->playback)));
    if (written != nullptr) {
        *written = done;
    }
    return ZANTOR_OK;
}

zantor_status zantor_render_float(zantor_tune* tune, float* buffer, std::size_t count,
                                  std::size_t* written) {
    if (const zantor_status refused = CheckRendering(tune, buffer != nullptr, count, written);
        refused != ZANTOR_OK) {
        return refused;
    }
    const std::size_t channels = zantor::PlaybackChannels(tune->playback);
    std::array<std::int16_t, kFloatBlockSamples> block;
    std::size_t done = 0;
    while (done < count) {
        // `ask` is in frames and the block holds samples. With two channels a block takes 2048 / 2
        // = 1024 frames, so 3000 frames are read as 1024, 1024 and 952.
        const std::size_t ask = std::min(count - done, block.size() / channels);
        const std::size_t got =
            zantor::PlaybackRead(tune->playback, std::span(block.data(), ask * channels));
        // Both indexes count samples, not frames: after 1024 frames of two channels, the next
        // block starts at buffer[2048].
        for (std::size_t i = 0; i < got * channels; ++i) {
            // Dividing by a power of two is exact for 16-bit samples: -32768 becomes -1.0, and
            // 32767 stays just below 1.0.
            buffer[done * channels + i] = static_cast<float>(block[i]) / 32768.0f;
        }
        done += got;
        // A short block means the playback has no more to give for now. Without this exit, reads
        // of 0 frames would keep `done` below `count` and the loop would not end.
        if (got < ask) {
            break;
        }
    }
    if (written != nullptr) {
        *written = done;
    }
    return ZANTOR_OK;
}

zantor_status zantor_set_length(zantor_tune* tune, std::uint64_t samples,
                                std::uint64_t fade_samples) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    // Only the length and the fade change; the position stays where it is.
    zantor::Playback& playback = tune->playback;
    playback.length = samples;
    // An endless tune has no end to fade towards, so its fade is 0. Otherwise the fade is held to
    // the length: 1000 samples with a fade of 5000 fade over all 1000.
    playback.fadeSamples = samples == ZANTOR_ENDLESS ? 0 : std::min(fade_samples, samples);
    return ZANTOR_OK;
}

std::uint64_t zantor_position(const zantor_tune* tune) {
    // 0 stands both for a null handle and for a tune at its start; zantor_position_of tells the
    // two apart by its status.
    return tune == nullptr ? 0 : tune->playback.position;
}

zantor_status zantor_position_of(const zantor_tune* tune, std::uint64_t* position) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (position == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    *position = tune->playback.position;
    return ZANTOR_OK;
}

zantor_status zantor_seek(zantor_tune* tune, std::uint64_t position) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    // The limit itself is accepted. A refused seek leaves the tune where it was.
    if (position > kMaxSeekPosition) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    zantor::PlaybackSeek(tune->playback, position);
    return ZANTOR_OK;
}

zantor_status zantor_set_mutes(zantor_tune* tune, unsigned voices) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    // The check has to precede the cast to eight bits below: 0x100 would be cut to 0 and would
    // silently unmute every voice.
    if ((voices & ~kAllVoices) != 0) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    tune->playback.mutedVoices = static_cast<std::uint8_t>(voices);
    return ZANTOR_OK;
}

unsigned zantor_mutes(const zantor_tune* tune) {
    // As with zantor_position, 0 can mean a null handle or a tune with nothing muted;
    // zantor_mutes_of keeps them apart.
    return tune == nullptr ? 0 : tune->playback.mutedVoices;
}

zantor_status zantor_mutes_of(const zantor_tune* tune, unsigned* voices) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (voices == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    *voices = tune->playback.mutedVoices;
    return ZANTOR_OK;
}

zantor_status zantor_measure_passes(const zantor_tune* tune, std::uint32_t passes,
                                    zantor_pass_length* length) {
    // The handle, pointer and size are checked before the number of passes, so a call wrong in
    // both ways reports the first kind.
    if (const zantor_status refused = CheckFilling(tune, length, zantor::kPassLengthFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    if (passes < 1 || passes > kMaxPasses) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    // The third argument bounds the measurement. When `complete` comes back false, `ticks` is no
    // full length, and the caller sees that as a 0 in `complete`.
    const zantor::PassLength measured =
        zantor::MeasurePasses(tune->Image(), passes, zantor::kHourInTicks);
    zantor_pass_length full{};
    full.ticks = measured.ticks;
    // The conversion goes through this tune's playback, so the number belongs to the output the
    // tune was opened with.
    full.samples = zantor::PlaybackFramesOfTicks(tune->playback, measured.ticks);
    full.complete = measured.complete ? 1 : 0;
    // `full` is built in the current layout with its own size left at 0. WriteSized copies only
    // what the caller's struct has room for and puts the caller's size back.
    zantor::WriteSized(full, *length);
    return ZANTOR_OK;
}

zantor_status zantor_tick_view_at(const zantor_tune* tune, std::uint64_t sample,
                                  zantor_tick_view* view) {
    if (const zantor_status refused = CheckFilling(tune, view, zantor::kTickViewFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    // The tune is const here: looking at a tick does not move the position that rendering goes on
    // from.
    const zantor::TickView tick = zantor::TickViewAt(tune->playback, sample);
    zantor_tick_view full{};
    full.speed = tick.speed;
    for (std::size_t v = 0; v < tick.voices.size(); ++v) {
        full.voices[v] = {tick.voices[v].sequenceRow, tick.voices[v].patternRow,
                          tick.voices[v].volume, tick.voices[v].on ? 1 : 0};
    }
    zantor::WriteSized(full, *view);
    return ZANTOR_OK;
}

zantor_status zantor_summary_of(const zantor_tune* tune, zantor_summary* summary) {
    if (const zantor_status refused = CheckFilling(tune, summary, zantor::kSummaryFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    zantor::ModuleAnalysis analysis;
    // The analysis allocates as it goes and may throw, so it is caught here, before it can reach a
    // C caller. The caller's struct has not been written at that point.
    try {
        analysis = zantor::AnalyseModule(tune->Image());
    } catch (const std::bad_alloc&) {
        return ZANTOR_ERROR_NO_MEMORY;
    }
    zantor_summary full{};
    full.sequence_length = analysis.sequenceLength;
    full.rows = analysis.rows;
    full.initial_speed = analysis.initialSpeed;
    CopyBits(analysis.patternsUsed, full.patterns_used, 0, 256);
    CopyBits(analysis.volumeSequencesUsed, full.volume_sequences_used, 0, 256);
    CopyBits(analysis.frequencySequencesUsed, full.frequency_sequences_used, 0, 256);
    for (std::size_t i = 0; i < analysis.slots.size(); ++i) {
        const zantor::SampleSlotInfo& slot = analysis.slots[i];
        zantor_sample_slot& out = full.slots[i];
        out.offset = slot.offset;
        out.length = slot.length;
        out.repeat_start = slot.repeatStart;
        out.repeat_length = slot.repeatLength;
        out.holds_pack = slot.holdsPack ? 1 : 0;
        out.played = analysis.instrumentsUsed[i] ? 1 : 0;
        CopyBits(analysis.packEntriesUsed[i], out.pack_entries_used, 0, 256);
    }
    for (std::size_t w = 0; w < analysis.waveLengths.size(); ++w) {
        full.wave_lengths[w] = analysis.waveLengths[w];
    }
    // Instruments 0 to 9 are the sample slots and 10 to 89 the waveforms, so waveform 0 is read
    // from bit 10 and waveform 79 from bit 89.
    CopyBits(analysis.instrumentsUsed, full.waveforms_used, 10, 80);
    zantor::WriteSized(full, *summary);
    return ZANTOR_OK;
}

zantor_status zantor_limit_count(zantor_tune* tune, std::size_t* count) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (count == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    // The search runs once for a tune, and later calls only read the list. This is why the tune is
    // not const here, unlike in the calls that fill a struct.
    if (!tune->limitsFound) {
        try {
            tune->limits =
                zantor::FindBrokenLimits(tune->Image(), zantor::AnalyseModule(tune->Image()));
        } catch (const std::bad_alloc&) {
            return ZANTOR_ERROR_NO_MEMORY;
        }
        // Set only after the list is in place, so a call that ran out of memory leaves it unset
        // and the next call tries again.
        tune->limitsFound = true;
    }
    *count = tune->limits.size();
    return ZANTOR_OK;
}

const char* zantor_limit(zantor_tune* tune, std::size_t index) {
    std::size_t count = 0;
    // Going through zantor_limit_count makes the list if this is the first call. Null stands for a
    // failure as well as for an index past the end, so a caller can count up until null but cannot
    // tell the two apart.
    if (zantor_limit_count(tune, &count) != ZANTOR_OK || index >= count) {
        return nullptr;
    }
    return tune->limits[index].c_str();
}

zantor_status zantor_summary_text(zantor_tune* tune, const char** text) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_HANDLE;
    }
    if (text == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    if (!tune->summaryTextMade) {
        std::size_t broken = 0;
        // Called for what it leaves behind: it fills `tune->limits`, which the text below needs.
        // The count itself is not used.
        const zantor_status found = zantor_limit_count(tune, &broken);
        if (found != ZANTOR_OK) {
            return found;
        }
        try {
            tune->summaryText = zantor::SummaryText(
                zantor::AnalyseModule(tune->Image()),
                zantor::MeasurePasses(tune->Image(), 1, zantor::kHourInTicks), tune->limits);
        } catch (const std::bad_alloc&) {
            return ZANTOR_ERROR_NO_MEMORY;
        }
        // As with the limits, the flag is set last, so a failed attempt is made again at the next
        // call.
        tune->summaryTextMade = true;
    }
    *text = tune->summaryText.c_str();
    return ZANTOR_OK;
}

zantor_status zantor_sequence_row_at(const zantor_tune* tune, std::uint32_t row,
                                     zantor_sequence_row* sequence_row) {
    if (const zantor_status refused =
            CheckFilling(tune, sequence_row, zantor::kSequenceRowFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    // Rows count from 0, so with 5 rows the last one accepted is 4. SequenceRowAt is called only
    // with a row that exists.
    if (row >= zantor::SequenceRows(tune->playback.tune)) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    const zantor::SequenceRowView view = zantor::SequenceRowAt(tune->playback.tune, row);
    zantor_sequence_row full{};
    for (std::size_t v = 0; v < 4; ++v) {
        full.patterns[v] = view.patterns[v];
        full.transposes[v] = view.transposes[v];
        full.sound_transposes[v] = view.soundTransposes[v];
    }
    full.speed = view.speed;
    zantor::WriteSized(full, *sequence_row);
    return ZANTOR_OK;
}

zantor_status zantor_pattern_at(const zantor_tune* tune, std::uint32_t row, std::uint32_t voice,
                                zantor_pattern_view* view) {
    if (const zantor_status refused = CheckFilling(tune, view, zantor::kPatternViewFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    // Voices are numbered 0 to 3. One status covers both numbers, so the caller cannot tell from
    // it which was out of range.
    if (row >= zantor::SequenceRows(tune->playback.tune) || voice > 3) {
        return ZANTOR_ERROR_OUT_OF_RANGE;
    }
    const zantor::PatternView pattern = zantor::PatternAt(tune->playback.tune, row, voice);
    zantor_pattern_view full{};
    full.pattern = pattern.pattern;
    full.transpose = pattern.transpose;
    full.sound_transpose = pattern.soundTranspose;
    full.played_rows = pattern.playedRows;
    for (std::size_t r = 0; r < pattern.rows.size(); ++r) {
        const zantor::PatternRowView& in = pattern.rows[r];
        // The flags are written as std::uint8_t values because a plain `? 1 : 0` is an int, and
        // braces refuse to narrow an int that is not a constant.
        full.rows[r] = {
            .note_byte = in.noteByte,
            .info_byte = in.infoByte,
            .starts_note = in.startsNote ? std::uint8_t{1} : std::uint8_t{0},
            .note = in.note,
            .volume_sequence = in.volumeSequence,
            .frequency_sequence = in.frequencySequence,
            .portamento = static_cast<std::uint8_t>(in.portamento),
            .portamento_parameter = in.portamentoParameter,
            .clears_pitch = in.clearsPitch ? std::uint8_t{1} : std::uint8_t{0},
        };
    }
    zantor::WriteSized(full, *view);
    return ZANTOR_OK;
}

const char* zantor_note_name(unsigned note) {
    // The note is compared before it is cut to eight bits; otherwise 256 would come back as the
    // name of note 0.
    return note < zantor::kNotes ? zantor::NoteName(static_cast<std::uint8_t>(note)) : nullptr;
}

zantor_status zantor_voice_states_at(const zantor_tune* tune, std::uint64_t sample,
                                     zantor_voice_states* states) {
    if (const zantor_status refused = CheckFilling(tune, states, zantor::kVoiceStatesFirstSize);
        refused != ZANTOR_OK) {
        return refused;
    }
    // Takes the same view of the tick as zantor_tick_view_at, but hands on more of each voice. The
    // position is not moved here either.
    const zantor::TickView tick = zantor::TickViewAt(tune->playback, sample);
    zantor_voice_states full{};
    full.speed = tick.speed;
    for (std::size_t v = 0; v < tick.voices.size(); ++v) {
        const zantor::VoiceView& in = tick.voices[v];
        // Designated initialisers have to follow the order in which the struct declares its
        // fields, so a new field goes in at its declared place.
        full.voices[v] = {
            .sequence_row = in.sequenceRow,
            .pattern_row = in.patternRow,
            .on = in.on ? std::uint8_t{1} : std::uint8_t{0},
            .note = in.note,
            .volume = in.volume,
            .period = in.period,
            .instrument = in.sound.instrument,
            .pack_entry = in.sound.packEntry,
            .volume_sequence = in.volumeSequence,
            .frequency_sequence = in.frequencySequence,
            .portamento_parameter = in.portamentoParameter,
            .vibrato_speed = in.vibratoSpeed,
            .vibrato_depth = in.vibratoDepth,
            .bend_speed = in.bendSpeed,
            .bend_time = in.bendTime,
            .slide_speed = in.slideSpeed,
            .slide_time = in.slideTime,
        };
    }
    zantor::WriteSized(full, *states);
    return ZANTOR_OK;
}

zantor_status zantor_render_voices(zantor_tune* tune, std::int16_t* buffer,
                                   std::int16_t* const voices[4], std::size_t count,
                                   std::size_t* written) {
    // `voices` is tested before its elements are read. The mix and all four voice buffers are
    // needed together; one null among them refuses the call unless `count` is 0.
    const bool buffersGiven = buffer != nullptr && voices != nullptr && voices[0] != nullptr &&
                              voices[1] != nullptr && voices[2] != nullptr && voices[3] != nullptr;
    if (const zantor_status refused = CheckRendering(tune, buffersGiven, count, written);
        refused != ZANTOR_OK) {
        return refused;
    }
    // Comes before the read and also runs for a count of 0. If it fails, nothing has been rendered
    // and `written` is still 0.
    if (!zantor::PlaybackKeepVoices(tune->playback)) {
        return ZANTOR_ERROR_NO_MEMORY;
    }
    // With a count of 0 the buffers may be null, so they are not passed on.
    const std::size_t done =
        count == 0
            ? 0
            : zantor::PlaybackReadVoices(
                  tune->playback,
                  std::span(buffer, count * zantor::PlaybackChannels(tune->playback)), voices);
    if (written != nullptr) {
        *written = done;
    }
    return ZANTOR_OK;
}

}  // extern "C"
