// Fuzz target: the input is a module file, opened and played through the library's C interface
// the way its front ends use it: rendered in calls of any size, sought, muted, summarised and
// checked against the format's limits, opened from a file, rendered as floats, its pattern rows
// and voice states read, rendered with its voices apart, and handed structs of every size.
//
// Threat model: a file given to any program over the library is arbitrary bytes. zantor_open,
// every tick of the replay and the module's analysis must stay inside the tune's copy of the
// image for module data, and inside it or the silent block for sound data, whatever its offsets,
// lengths, numbers and command chains say; each tick's work must stay under a fixed bound and
// every walk of the analysis must end, so that no file can crash a program, read outside memory
// or hang it. AddressSanitizer and UndefinedBehaviorSanitizer watch the reads and the arithmetic,
// the tick-work meter turns a runaway tick into a finding instead of a time-out, and libFuzzer's
// time-out catches an analysis that does not end. The interface's promises are checked on the
// way: a refusal leaves no tune, the sound does not depend on the call sizes or on a seek, a
// length ends the render exactly, the float render is the 16-bit one over 32768, a file opens
// as its bytes do, a struct is filled within its size and refused below its first version, every
// limit line says something, the pattern rows and voice states stay in the header's ranges, and
// the voices apart give the render's mix (in the exact sound, adding up to it).
//
// The module is the whole input; its last bytes also choose how it is played (call sizes, a
// seek target within the first ten seconds, the mutes, a length and a fade, whether and how
// it is played in the hi-fi sound too and at what gain, the size of the structs it is handed,
// whether it is opened from a file as well, and a sequence row whose patterns are read), so every
// mutation of them is a new module and a new way to play it at once.
//
// Build: cmake --preset fuzz && cmake --build --preset fuzz -j4
// Run:   fuzz/run_fuzzers.sh build/fuzz -max_total_time=120
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tick_work.h"
#include "zantor/zantor.h"

namespace {

// The first render: about a second and a half, 74 ticks. Most of a run's time goes into the
// ticks of modules whose command chains run to the replayer's cut-offs, so the later ticks come
// from the seeks, half of which go up to ten seconds in.
constexpr std::uint64_t kFirstSamples = 2 * 16384;
constexpr std::uint64_t kAfterSeekSamples = 16384;
constexpr std::uint64_t kLongestSeek = 10 * ZANTOR_EXACT_RATE;
// Sizes on either side of a tick (441 samples) and of the library's own calls (16384).
constexpr std::array<std::size_t, 8> kCallSizes = {1, 7, 440, 441, 1000, 16383, 16385, 65536};

// A finding: says what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "api_fuzzer: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

// How the input's last bytes say it is played. Byte i counts from the end; an input shorter
// than the controls reads 0 for the bytes it lacks.
struct Controls {
    unsigned mutes;  // a whole byte: above 15 it must be refused
    std::size_t firstCalls;
    std::size_t laterCalls;
    std::uint64_t seekTarget;
    unsigned mutesAfter;
    std::uint64_t length;  // samples rendered after the seek's samples
    std::uint64_t fade;
    bool hifi;
    zantor_output_format hifiFormat;
    int structSize;  // what the structs' size fields say, against their own size: -n .. +n
    bool fromFile;
    std::uint32_t patternRow;  // a sequence row to read besides the first and the last
};

constexpr std::array<std::uint32_t, 8> kHifiRates = {
    ZANTOR_HIFI_LOWEST_RATE, 11025, ZANTOR_EXACT_RATE, 32000, 44100, 48000, 96000,
    ZANTOR_HIFI_HIGHEST_RATE};

Controls ReadControls(const std::uint8_t* data, std::size_t size) {
    const auto byte = [&](std::size_t i) -> unsigned { return i < size ? data[size - 1 - i] : 0; };
    // Half the seeks land where the first render has been, so that the samples they give are
    // known; the others anywhere in the first ten seconds.
    const std::uint64_t seekBits = (byte(3) & 0x7F) << 8 | byte(4);
    const std::uint64_t seekRange =
        (byte(3) & 0x80) != 0 ? kLongestSeek : kFirstSamples - kAfterSeekSamples;
    return {
        .mutes = byte(0),
        .firstCalls = kCallSizes[byte(1) % kCallSizes.size()] + byte(1) / kCallSizes.size(),
        .laterCalls = kCallSizes[byte(2) % kCallSizes.size()] + byte(2) / kCallSizes.size(),
        .seekTarget = (seekBits * seekRange) >> 15,
        .mutesAfter = byte(5) & 0xF,
        .length = std::uint64_t{byte(6)} * 100,
        .fade = std::uint64_t{byte(7)} * 50,
        .hifi = (byte(8) & 1) != 0,
        .hifiFormat = {.size = sizeof(zantor_output_format),
                       .sound = ZANTOR_SOUND_HIFI,
                       .rate = kHifiRates[(byte(8) >> 1) % kHifiRates.size()],
                       .channels = (byte(8) & 0x10) != 0 ? 2u : 1u,
                       .separation = byte(9) % 101,
                       .filter = static_cast<zantor_filter>((byte(8) >> 5) % zantor_filter_count()),
                       // -11.6 to +11.5 dB, 0 for a byte of 0: clips the loud tunes.
                       .gain = static_cast<std::int8_t>(byte(13)) / 11.0},
        .structSize = static_cast<int>(byte(10) & 0x3F) - 32,
        .fromFile = (byte(10) & 0xC0) == 0xC0,
        .patternRow = byte(11) << 8 | byte(12),
    };
}

// The next `count` frames in calls of `callSize` frames; each call writes all it is asked for, up
// to where the length ends.
std::vector<std::int16_t> Render(zantor_tune* tune, std::uint64_t count, std::size_t callSize) {
    std::uint32_t channels = 0;
    Check(zantor_output(tune, nullptr, &channels) == ZANTOR_OK && (channels == 1 || channels == 2),
          "an open tune without its output");
    std::vector<std::int16_t> samples(count * channels);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t ask = std::min<std::uint64_t>(callSize, count - done);
        std::size_t written = 0;
        Check(zantor_render(tune, samples.data() + done * channels, ask, &written) == ZANTOR_OK,
              "a render with good arguments failed");
        Check(written <= ask, "a render wrote more than it was asked for");
        if (written == 0) {
            break;
        }
        done += written;
    }
    samples.resize(done * channels);
    return samples;
}

// A struct of the interface with room past it, whose size field says `sizeChange` bytes more or
// less than the struct: a caller built against a later header, or one that sets a wrong size.
template <typename Struct>
struct Sized {
    Struct value;
    unsigned char later[32];

    explicit Sized(int sizeChange) {
        std::memset(static_cast<void*>(this), 0xA5, sizeof *this);
        value.size = static_cast<std::uint32_t>(static_cast<int>(sizeof value) + sizeChange);
    }
};

// Where a struct's first version ends (its last field, `end` bytes in): a smaller size is refused.
// True when the call refused a struct that small and left it as it was, or filled one at least
// that large within its size and kept its size field.
template <typename Struct>
bool KeptToSize(zantor_status status, const Sized<Struct>& now, const Sized<Struct>& before,
                std::size_t firstSize) {
    const auto* after = reinterpret_cast<const unsigned char*>(&now);
    const auto* then = reinterpret_cast<const unsigned char*>(&before);
    if (before.value.size < firstSize) {
        return status == ZANTOR_ERROR_STRUCT_SIZE && std::memcmp(after, then, sizeof now) == 0;
    }
    const std::size_t written = std::min<std::size_t>(before.value.size, sizeof now.value);
    return status == ZANTOR_OK && now.value.size == before.value.size &&
           std::memcmp(after + written, then + written, sizeof now - written) == 0;
}

constexpr std::size_t kTickViewFirstSize =
    offsetof(zantor_tick_view, voices) + sizeof(zantor_tick_view::voices);
constexpr std::size_t kSummaryFirstSize =
    offsetof(zantor_summary, waveforms_used) + sizeof(zantor_summary::waveforms_used);
constexpr std::size_t kSequenceRowFirstSize =
    offsetof(zantor_sequence_row, speed) + sizeof(zantor_sequence_row::speed);
constexpr std::size_t kPatternViewFirstSize =
    offsetof(zantor_pattern_view, rows) + sizeof(zantor_pattern_view::rows);
constexpr std::size_t kVoiceStatesFirstSize =
    offsetof(zantor_voice_states, voices) + sizeof(zantor_voice_states::voices);

// As Render, through zantor_render_float: every sample in [-1, 1).
std::vector<float> RenderFloat(zantor_tune* tune, std::uint64_t count, std::size_t callSize) {
    std::uint32_t channels = 0;
    zantor_output(tune, nullptr, &channels);
    std::vector<float> samples(count * channels);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t ask = std::min<std::uint64_t>(callSize, count - done);
        std::size_t written = 0;
        Check(
            zantor_render_float(tune, samples.data() + done * channels, ask, &written) == ZANTOR_OK,
            "a float render with good arguments failed");
        Check(written <= ask, "a float render wrote more than it was asked for");
        if (written == 0) {
            break;
        }
        done += written;
    }
    samples.resize(done * channels);
    for (const float sample : samples) {
        Check(sample >= -1.0f && sample < 1.0f, "a float sample outside [-1, 1)");
    }
    return samples;
}

std::vector<float> AsFloats(const std::vector<std::int16_t>& samples) {
    std::vector<float> floats;
    floats.reserve(samples.size());
    for (const std::int16_t sample : samples) {
        floats.push_back(static_cast<float>(sample) / 32768.0f);
    }
    return floats;
}

// The module written to a file and opened from it: refused as its bytes are, or a tune of the
// same length.
void CheckFile(const std::uint8_t* data, std::size_t size, zantor_status opened) {
    static const std::string path = "/tmp/api_fuzzer-" + std::to_string(getpid()) + ".fc4";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    zantor_tune* tune = reinterpret_cast<zantor_tune*>(&tune);  // anything but null
    const zantor_status fromFile = zantor_open_file(path.c_str(), nullptr, &tune);
    std::remove(path.c_str());
    Check(fromFile == opened, "a file opens otherwise than its bytes do");
    if (opened != ZANTOR_OK) {
        Check(tune == nullptr, "a refused file left a tune");
        return;
    }
    zantor_tune* fromBytes = nullptr;
    zantor_open(data, size, &fromBytes);
    zantor_pass_length file = ZANTOR_PASS_LENGTH_INIT;
    zantor_pass_length bytes = ZANTOR_PASS_LENGTH_INIT;
    Check(zantor_measure_passes(tune, 1, &file) == ZANTOR_OK &&
              zantor_measure_passes(fromBytes, 1, &bytes) == ZANTOR_OK && file.ticks == bytes.ticks,
          "a tune opened from a file is not the tune of its bytes");
    zantor_close(&tune);
    zantor_close(&fromBytes);
}

void CheckTickView(const zantor_tune* tune, std::uint64_t sample, int sizeChange) {
    Sized<zantor_tick_view> view(sizeChange);
    const Sized<zantor_tick_view> before = view;
    const zantor_status status = zantor_tick_view_at(tune, sample, &view.value);
    Check(KeptToSize(status, view, before, kTickViewFirstSize),
          "a tick view written outside its size, or not refused");
    if (status != ZANTOR_OK) {
        return;
    }
    for (const zantor_voice_view& voice : view.value.voices) {
        Check(voice.pattern_row <= 31 && voice.volume <= 64 && (voice.on == 0 || voice.on == 1),
              "a tick view outside the header's ranges");
    }
}

// The next `count` frames with each voice's apart, in calls of `callSize`; the mix must be
// `expected`, and in the exact sound (`sums`) the voices must add up to it.
void CheckVoicesApart(zantor_tune* tune, const std::vector<std::int16_t>& expected,
                      std::uint64_t count, std::size_t callSize, bool sums) {
    std::uint32_t channels = 0;
    zantor_output(tune, nullptr, &channels);
    std::vector<std::int16_t> mix(count * channels);
    std::array<std::vector<std::int16_t>, 4> voices;
    for (std::vector<std::int16_t>& voice : voices) {
        voice.resize(count);
    }
    for (std::size_t done = 0; done < count;) {
        const std::size_t ask = std::min<std::uint64_t>(callSize, count - done);
        std::int16_t* const at[4] = {voices[0].data() + done, voices[1].data() + done,
                                     voices[2].data() + done, voices[3].data() + done};
        std::size_t written = 0;
        Check(zantor_render_voices(tune, mix.data() + done * channels, at, ask, &written) ==
                      ZANTOR_OK &&
                  written == ask,
              "a render with the voices apart failed or ended");
        done += written;
    }
    Check(mix == expected, "the mix beside the voices is not the render's");
    for (std::size_t i = 0; sums && i < count; ++i) {
        Check(static_cast<std::int16_t>(voices[0][i] + voices[1][i] + voices[2][i] +
                                        voices[3][i]) == mix[i],
              "the voices apart do not add up to the mix");
    }
}

void CheckVoiceStates(const zantor_tune* tune, std::uint64_t sample, int sizeChange) {
    Sized<zantor_voice_states> states(sizeChange);
    const Sized<zantor_voice_states> before = states;
    const zantor_status status = zantor_voice_states_at(tune, sample, &states.value);
    Check(KeptToSize(status, states, before, kVoiceStatesFirstSize),
          "voice states written outside their size, or not refused");
    if (status != ZANTOR_OK) {
        return;
    }
    for (const zantor_voice_state& voice : states.value.voices) {
        Check(voice.pattern_row <= 31 && voice.volume <= 64 && voice.note <= 127 && voice.on <= 1 &&
                  (voice.instrument <= 255 || voice.instrument == ZANTOR_NONE) &&
                  (voice.pack_entry <= 255 || voice.pack_entry == ZANTOR_NONE) &&
                  (voice.volume_sequence <= 255 || voice.volume_sequence == ZANTOR_NONE) &&
                  (voice.frequency_sequence <= 255 || voice.frequency_sequence == ZANTOR_NONE),
              "voice states outside the header's ranges");
    }
}

// The first and the last sequence row and one the controls choose, every voice's pattern; and
// a row past the sequence, refused. The chosen row is read first into structs of the size the
// controls choose.
void CheckPatterns(const zantor_tune* tune, std::uint32_t rows, std::uint32_t chosen,
                   int sizeChange) {
    Sized<zantor_sequence_row> sizedRow(sizeChange);
    const Sized<zantor_sequence_row> rowBefore = sizedRow;
    Check(KeptToSize(zantor_sequence_row_at(tune, chosen % rows, &sizedRow.value), sizedRow,
                     rowBefore, kSequenceRowFirstSize),
          "a sequence row written outside its size, or not refused");
    Sized<zantor_pattern_view> sizedView(sizeChange);
    const Sized<zantor_pattern_view> viewBefore = sizedView;
    Check(KeptToSize(zantor_pattern_at(tune, chosen % rows, 0, &sizedView.value), sizedView,
                     viewBefore, kPatternViewFirstSize),
          "a pattern view written outside its size, or not refused");
    for (const std::uint32_t row : {0u, rows - 1, chosen % rows}) {
        zantor_sequence_row sequenceRow = ZANTOR_SEQUENCE_ROW_INIT;
        Check(zantor_sequence_row_at(tune, row, &sequenceRow) == ZANTOR_OK, "no sequence row");
        for (std::uint32_t voice = 0; voice < 4; ++voice) {
            zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
            Check(zantor_pattern_at(tune, row, voice, &view) == ZANTOR_OK, "no pattern rows");
            Check(view.pattern == sequenceRow.patterns[voice] && view.played_rows >= 1 &&
                      view.played_rows <= 32,
                  "a pattern view that is not its sequence row's");
            for (const zantor_pattern_row& patternRow : view.rows) {
                Check(patternRow.starts_note <= 1 && patternRow.note <= 127 &&
                          patternRow.portamento <= ZANTOR_PORTAMENTO_ON &&
                          patternRow.clears_pitch <= 1,
                      "a pattern row outside the header's ranges");
            }
        }
    }
    zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
    Check(zantor_pattern_at(tune, rows, 0, &view) == ZANTOR_ERROR_OUT_OF_RANGE,
          "a pattern past the sequence not refused");
}

void CheckSummaryAndLimits(zantor_tune* tune, int sizeChange) {
    const Sized<zantor_summary> before(sizeChange);
    Sized<zantor_summary> sized = before;
    Check(KeptToSize(zantor_summary_of(tune, &sized.value), sized, before, kSummaryFirstSize),
          "a summary written outside its size, or not refused");
    zantor_summary summary = ZANTOR_SUMMARY_INIT;
    Check(zantor_summary_of(tune, &summary) == ZANTOR_OK, "no summary of a tune that opened");
    Check(summary.rows >= 1 && summary.rows <= 5041, "a summary with rows outside 1..5041");
    std::size_t count = 0;
    Check(zantor_limit_count(tune, &count) == ZANTOR_OK, "no limits of a tune that opened");
    for (std::size_t i = 0; i < count; ++i) {
        const char* line = zantor_limit(tune, i);
        Check(line != nullptr && line[0] != '\0',
              "an empty limit line, which tells the user nothing");
    }
    Check(zantor_limit(tune, count) == nullptr, "a limit line past the count");
    const char* text = nullptr;
    Check(zantor_summary_text(tune, &text) == ZANTOR_OK && text != nullptr &&
              std::strncmp(text, "sequence rows: ", 15) == 0 && text[std::strlen(text) - 1] == '\n',
          "no summary text, or one that is not the summary's");
}

void CheckTickWork() {
    const fc14work::TickWork work = fc14work::MeasuredWork();
    // The first tick of a module reads its frequency sequences: no reads at all means that the
    // meter is not in front of the replayer and the bound says nothing.
    Check(work.ticks > 0 && work.reads > 0, "the tick-work meter saw no ticks or no reads");
    if (work.largestTickReads > fc14work::kMaxReadsPerTick) {
        std::fprintf(stderr, "a tick made %llu reads of module data, more than the bound of %llu\n",
                     static_cast<unsigned long long>(work.largestTickReads),
                     static_cast<unsigned long long>(fc14work::kMaxReadsPerTick));
        std::abort();
    }
}

// The module in the hi-fi sound the controls choose: a quarter of a second, then the same again
// from a seek to the start in other call sizes.
void PlayHifi(const std::uint8_t* data, std::size_t size, const Controls& controls) {
    const zantor_filter filter = controls.hifiFormat.filter;
    zantor_filter named = ZANTOR_FILTER_NONE;
    Check(
        zantor_filter_from_name(zantor_filter_name(filter), &named) == ZANTOR_OK && named == filter,
        "a filter's name does not name it");

    // A format whose size field is off: too small is refused, larger is read as far as it goes.
    Sized<zantor_output_format> format(controls.structSize);
    format.value = controls.hifiFormat;
    format.value.size =
        static_cast<std::uint32_t>(static_cast<int>(sizeof format.value) + controls.structSize);
    zantor_tune* tune = reinterpret_cast<zantor_tune*>(&tune);  // anything but null
    const zantor_status opened = zantor_open_with(data, size, &format.value, &tune);
    if (format.value.size < offsetof(zantor_output_format, gain) + sizeof(double)) {
        Check(opened == ZANTOR_ERROR_STRUCT_SIZE && tune == nullptr,
              "a format smaller than its first version was not refused");
        Check(zantor_open_with(data, size, &controls.hifiFormat, &tune) == ZANTOR_OK,
              "a module that opens in the exact sound refused in the hi-fi sound");
    } else {
        Check(opened == ZANTOR_OK,
              "a module that opens in the exact sound refused in the hi-fi sound");
    }
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    Check(rate == controls.hifiFormat.rate && channels == controls.hifiFormat.channels,
          "a hi-fi tune with another output than it was opened with");
    const std::uint64_t frames = rate / 4;
    const std::vector<std::int16_t> first = Render(tune, frames, controls.laterCalls);
    Check(first.size() == frames * channels, "an endless tune ended in the hi-fi sound");
    CheckTickView(tune, frames - 1, controls.structSize);
    Check(zantor_seek(tune, 0) == ZANTOR_OK, "a hi-fi seek to the start failed");
    Check(RenderFloat(tune, frames, controls.firstCalls) == AsFloats(first),
          "the hi-fi sound after a seek, in other call sizes or as floats, differs");
    Check(zantor_seek(tune, 0) == ZANTOR_OK, "a hi-fi seek to the start failed");
    CheckVoicesApart(tune, first, frames, controls.laterCalls, false);
    zantor_close(&tune);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Controls controls = ReadControls(data, size);
    zantor_tune* tune = reinterpret_cast<zantor_tune*>(&tune);  // anything but null
    const zantor_status opened = zantor_open(data, size, &tune);
    if (controls.fromFile) {
        CheckFile(data, size, opened);
    }
    if (opened != ZANTOR_OK) {
        Check(tune == nullptr, "a refused module left a tune");
        Check(std::strcmp(zantor_status_message(opened), "unknown error") != 0,
              "a refusal without its reason");
        return 0;
    }
    fc14work::ResetTickWork();

    const zantor_status muted = zantor_set_mutes(tune, controls.mutes);
    Check(controls.mutes <= 0xF ? muted == ZANTOR_OK && zantor_mutes(tune) == controls.mutes
                                : muted == ZANTOR_ERROR_OUT_OF_RANGE && zantor_mutes(tune) == 0,
          "mutes not taken or refused as the header says");
    unsigned mutes = 99;
    Check(zantor_mutes_of(tune, &mutes) == ZANTOR_OK && mutes == zantor_mutes(tune),
          "zantor_mutes_of tells other mutes than zantor_mutes");
    const std::vector<std::int16_t> first = Render(tune, kFirstSamples, controls.firstCalls);
    Check(first.size() == kFirstSamples, "an endless tune ended");
    CheckTickView(tune, kFirstSamples - 1, controls.structSize);
    CheckVoiceStates(tune, kFirstSamples - 1, controls.structSize);

    // A seek replays from the start: with the mutes as they were, the same samples again.
    Check(zantor_seek(tune, controls.seekTarget) == ZANTOR_OK, "a seek within ten seconds failed");
    const std::vector<std::int16_t> again = Render(tune, kAfterSeekSamples, controls.laterCalls);
    Check(again.size() == kAfterSeekSamples, "an endless tune ended after a seek");
    if (controls.seekTarget + kAfterSeekSamples <= kFirstSamples) {
        Check(std::equal(again.begin(), again.end(), first.begin() + controls.seekTarget),
              "the samples after a seek, or in other call sizes, differ");
    }

    Check(zantor_set_mutes(tune, controls.mutesAfter) == ZANTOR_OK, "mutes 0..15 refused");
    const std::uint64_t end = zantor_position(tune) + controls.length;
    Check(zantor_set_length(tune, end, controls.fade) == ZANTOR_OK, "a length refused");
    const std::vector<float> last = RenderFloat(tune, controls.length + 1000, controls.firstCalls);
    std::uint64_t position = 0;
    Check(last.size() == controls.length && zantor_position_of(tune, &position) == ZANTOR_OK &&
              position == end,
          "the length did not end the float render where it said");
    CheckTickView(tune, end, controls.structSize);

    CheckSummaryAndLimits(tune, controls.structSize);
    zantor_summary summary = ZANTOR_SUMMARY_INIT;
    zantor_summary_of(tune, &summary);
    CheckPatterns(tune, summary.rows, controls.patternRow, controls.structSize);
    zantor_close(&tune);
    Check(tune == nullptr, "a closed tune left its pointer");

    // The first render again, with each voice's samples apart, in the later calls' sizes.
    Check(zantor_open(data, size, &tune) == ZANTOR_OK, "a module opened once refused again");
    zantor_set_mutes(tune, controls.mutes <= 0xF ? controls.mutes : 0);
    CheckVoicesApart(tune, first, kFirstSamples, controls.laterCalls, true);
    zantor_close(&tune);
    if (controls.hifi) {
        PlayHifi(data, size, controls);
    }
    CheckTickWork();
    return 0;
}
