// libzantor.so.1 as programs built against 1.1 call it: the four calls whose structs gained their
// size in 1.2, under the symbol version ZANTOR_1 that such a program asks for, taking and
// filling the 1.1 layouts through the current calls. Only the shared library holds them: a
// program that links the archive gets the archive's own header's layouts.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "zantor/zantor.h"

namespace {

// The structs as 1.1 laid them out, without a size.
struct OutputFormat1_1 {
    zantor_sound sound;
    std::uint32_t rate;
    std::uint32_t channels;
    std::uint32_t separation;
    zantor_filter filter;
};

struct PassLength1_1 {
    std::uint64_t samples;
    std::uint32_t ticks;
    int complete;
};

struct TickView1_1 {
    std::uint16_t speed;
    zantor_voice_view voices[4];
};

struct Summary1_1 {
    std::uint32_t sequence_length;
    std::uint32_t rows;
    std::uint8_t initial_speed;
    std::uint8_t patterns_used[256];
    std::uint8_t volume_sequences_used[256];
    std::uint8_t frequency_sequences_used[256];
    zantor_sample_slot slots[10];
    std::uint8_t wave_lengths[80];
    std::uint8_t waveforms_used[80];
};

// Copies a struct's fields, one by one, between the two layouts (the arrays whole).
template <typename To, typename From>
void CopyArray(To& to, const From& from) {
    static_assert(sizeof to == sizeof from);
    for (std::size_t i = 0; i < std::size(from); ++i) {
        to[i] = from[i];
    }
}

}  // namespace

#define ZANTOR_1_1 extern "C" __attribute__((visibility("default")))

ZANTOR_1_1 zantor_status zantor_open_with_1_1(const void* data, std::size_t size,
                                              const OutputFormat1_1* format, zantor_tune** tune) {
    if (format == nullptr) {
        return zantor_open_with(data, size, nullptr, tune);
    }
    // 1.1 had no gain: its hi-fi sound is the one at 0 dB.
    const zantor_output_format current = {sizeof current,     format->sound,      format->rate,
                                          format->channels,   format->separation, format->filter,
                                          ZANTOR_GAIN_DEFAULT};
    return zantor_open_with(data, size, &current, tune);
}

ZANTOR_1_1 zantor_status zantor_measure_passes_1_1(const zantor_tune* tune, std::uint32_t passes,
                                                   PassLength1_1* length) {
    zantor_pass_length current = ZANTOR_PASS_LENGTH_INIT;
    const zantor_status status =
        zantor_measure_passes(tune, passes, length == nullptr ? nullptr : &current);
    if (status == ZANTOR_OK) {
        *length = {current.samples, current.ticks, current.complete};
    }
    return status;
}

ZANTOR_1_1 zantor_status zantor_tick_view_at_1_1(const zantor_tune* tune, std::uint64_t sample,
                                                 TickView1_1* view) {
    zantor_tick_view current = ZANTOR_TICK_VIEW_INIT;
    const zantor_status status =
        zantor_tick_view_at(tune, sample, view == nullptr ? nullptr : &current);
    if (status == ZANTOR_OK) {
        view->speed = current.speed;
        CopyArray(view->voices, current.voices);
    }
    return status;
}

ZANTOR_1_1 zantor_status zantor_summary_of_1_1(const zantor_tune* tune, Summary1_1* summary) {
    zantor_summary current = ZANTOR_SUMMARY_INIT;
    const zantor_status status = zantor_summary_of(tune, summary == nullptr ? nullptr : &current);
    if (status == ZANTOR_OK) {
        summary->sequence_length = current.sequence_length;
        summary->rows = current.rows;
        summary->initial_speed = current.initial_speed;
        CopyArray(summary->patterns_used, current.patterns_used);
        CopyArray(summary->volume_sequences_used, current.volume_sequences_used);
        CopyArray(summary->frequency_sequences_used, current.frequency_sequences_used);
        CopyArray(summary->slots, current.slots);
        CopyArray(summary->wave_lengths, current.wave_lengths);
        CopyArray(summary->waveforms_used, current.waveforms_used);
    }
    return status;
}

// A program built against 1.1 binds these names at version ZANTOR_1; the names without a version
// (the current calls) carry ZANTOR_1.2, the default, by the version script.
__asm__(".symver zantor_open_with_1_1, zantor_open_with@ZANTOR_1");
__asm__(".symver zantor_measure_passes_1_1, zantor_measure_passes@ZANTOR_1");
__asm__(".symver zantor_tick_view_at_1_1, zantor_tick_view_at@ZANTOR_1");
__asm__(".symver zantor_summary_of_1_1, zantor_summary_of@ZANTOR_1");
