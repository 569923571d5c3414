/* A program built against the 1.1.0 header and library, run unchanged against this library: it
 * opens the module named on its command line in the exact and the hi-fi sound and calls every
 * function 1.1 had, the four whose structs have grown since among them, checking what it gets
 * against what the 1.1 header promises for examples/demo.fc4. Each struct it hands the library
 * is followed by guard bytes that no call may touch: a library that wrote a later layout into it
 * would overrun them. Prints the versions of the library and of its header. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zantor-1.1.0.h"

/* Not 0, so that zeros written past a struct show as well. */
#define GUARD_BYTE 0xA5
/* The guard has byte alignment, so it begins at the first byte after the struct with no gap
   between them. An overrun is noticed when it changes one of those 64 bytes. */
#define GUARDED(type)            \
    struct {                     \
        type value;              \
        unsigned char guard[64]; \
    }

static int failures = 0;

/* A failed check is reported and counted but does not stop the run, so one run lists every broken
   promise it reaches; main turns the count into the exit status. */
static void check(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "consumer_1_1: %s\n", what);
        ++failures;
    }
}

static int guard_whole(const unsigned char* guard, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (guard[i] != GUARD_BYTE) {
            return 0;
        }
    }
    return 1;
}

/* Gives 0 when the file cannot be opened as well as when it is empty. A file longer than room is
   cut to its first room bytes. */
static size_t read_module(const char* path, unsigned char* module, size_t room) {
    FILE* in = fopen(path, "rb");
    if (in == NULL) {
        return 0;
    }
    const size_t size = fread(module, 1, room, in);
    fclose(in);
    return size;
}

static void check_exact(const unsigned char* module, size_t size) {
    zantor_tune* tune = NULL;
    check(zantor_open(module, size, &tune) == ZANTOR_OK, "zantor_open refused the demo");
    /* The refusal has been counted by the check above; the rest needs an open tune. */
    if (tune == NULL) {
        return;
    }
    static int16_t second[ZANTOR_EXACT_RATE];
    size_t written = 0;
    check(zantor_render(tune, second, ZANTOR_EXACT_RATE, &written) == ZANTOR_OK &&
              written == ZANTOR_EXACT_RATE,
          "zantor_render gave less than a second");
    int peak = 0;
    for (size_t i = 0; i < written; ++i) {
        /* The sample is widened to int before abs, so -32768 gives 32768 without overflow. */
        peak = abs(second[i]) > peak ? abs(second[i]) : peak;
    }
    check(peak >= 256, "the first second is silent");
    check(zantor_position(tune) == ZANTOR_EXACT_RATE, "zantor_position is not after the render");

    GUARDED(zantor_pass_length) pass;
    /* The fill covers the struct as well as its guard, so a field the call leaves unwritten holds
       0xA5 bytes and fails the value checks. */
    memset(&pass, GUARD_BYTE, sizeof pass);
    check(zantor_measure_passes(tune, 1, &pass.value) == ZANTOR_OK, "zantor_measure_passes failed");
    /* A tick is 22050 / 50 = 441 samples, so 1477 ticks are 651357 samples, about 29.5 seconds. */
    check(pass.value.ticks == 1477 && pass.value.samples == 1477 * 441 && pass.value.complete == 1,
          "zantor_measure_passes gave another length than 1477 ticks");
    check(guard_whole(pass.guard, sizeof pass.guard),
          "zantor_measure_passes wrote past its struct");

    GUARDED(zantor_tick_view) view;
    memset(&view, GUARD_BYTE, sizeof view);
    /* Sample 50 lies in the first tick, samples 0 to 440, so each voice must still be at row 0 of
       its pattern and of the sequence. */
    check(zantor_tick_view_at(tune, 50, &view.value) == ZANTOR_OK, "zantor_tick_view_at failed");
    check(view.value.speed == 6, "the tick view's speed is not the demo's 6");
    for (int v = 0; v < 4; ++v) {
        const zantor_voice_view* voice = &view.value.voices[v];
        check(voice->sequence_row == 0 && voice->pattern_row == 0 && voice->volume <= 64 &&
                  (voice->on == 0 || voice->on == 1),
              "a voice of the first tick's view is not at its start");
    }
    check(guard_whole(view.guard, sizeof view.guard), "zantor_tick_view_at wrote past its struct");

    static GUARDED(zantor_summary) summary;
    memset(&summary, GUARD_BYTE, sizeof summary);
    check(zantor_summary_of(tune, &summary.value) == ZANTOR_OK, "zantor_summary_of failed");
    const zantor_summary* s = &summary.value;
    /* A sequence row is 13 bytes, three for each of four voices and one for the speed: 8 rows make
       104. */
    check(s->sequence_length == 8 * 13 && s->rows == 8 && s->initial_speed == 6,
          "the summary's sequence is not the demo's 8 rows at speed 6");
    check(s->patterns_used[8] == 1 && s->patterns_used[9] == 0, "patterns 0-8 are not used");
    /* Lengths are in words but the repeat start is in bytes: 1600 + 160 x 2 = 1920 = 960 x 2, so
       the loop ends exactly where the sample does. */
    check(s->slots[0].length == 960 && s->slots[0].repeat_start == 1600 &&
              s->slots[0].repeat_length == 160 && s->slots[0].played == 1,
          "slot 0 is not the demo's");
    check(s->slots[1].holds_pack == 1 && s->slots[1].length == 1214 &&
              s->slots[1].pack_entries_used[1] == 1 && s->slots[1].pack_entries_used[2] == 0,
          "slot 1 is not the demo's sample pack");
    check(s->wave_lengths[2] == 16 && s->waveforms_used[2] == 1 && s->waveforms_used[3] == 0,
          "the waveforms are not the demo's");
    check(guard_whole(summary.guard, sizeof summary.guard),
          "zantor_summary_of wrote past its struct");

    /* 5 is bits 0 and 2, which mutes voices 1 and 3. */
    check(zantor_set_mutes(tune, 5) == ZANTOR_OK && zantor_mutes(tune) == 5, "mutes not kept");
    /* The tune stands at 22050 after the render, so this seek goes backwards. */
    check(zantor_seek(tune, 100) == ZANTOR_OK && zantor_position(tune) == 100, "no seek");
    check(zantor_set_length(tune, 200, 10) == ZANTOR_OK, "no length");

    /* Starts at 99 so that a count the call never wrote cannot pass for 0. */
    size_t limits = 99;
    check(zantor_limit_count(tune, &limits) == ZANTOR_OK && limits == 0 &&
              zantor_limit(tune, 0) == NULL,
          "the demo breaks a limit");
    zantor_close(&tune);
    check(tune == NULL && zantor_output(tune, NULL, NULL) == ZANTOR_ERROR_NULL_HANDLE,
          "a closed tune is not refused");
}

static void check_hifi(const unsigned char* module, size_t size) {
    GUARDED(zantor_output_format) format;
    memset(&format, GUARD_BYTE, sizeof format);
    /* The values follow the 1.1 field order, which starts at the sound and ends at the filter; the
       1.2 struct has a size before them and a gain after. */
    const zantor_output_format mono = {ZANTOR_SOUND_HIFI, 44100, 1, 30, ZANTOR_FILTER_A500};
    format.value = mono;
    zantor_tune* tune = NULL;
    check(zantor_open_with(module, size, &format.value, &tune) == ZANTOR_OK,
          "zantor_open_with refused a 1.1 hi-fi format");
    uint32_t rate = 0;
    uint32_t channels = 0;
    check(zantor_output(tune, &rate, &channels) == ZANTOR_OK && rate == 44100 && channels == 1,
          "the hi-fi tune has another output than its format");
    const zantor_output_format stereo = ZANTOR_HIFI_DEFAULT;
    zantor_tune* wide = NULL;
    check(zantor_open_with(module, size, &stereo, &wide) == ZANTOR_OK &&
              zantor_output(wide, &rate, &channels) == ZANTOR_OK && rate == 48000 && channels == 2,
          "the 1.1 hi-fi default is not 48000 Hz stereo");
    /* 101 is one above the highest separation. The format is stereo because mono takes any number
       there. */
    const zantor_output_format wrong = {ZANTOR_SOUND_HIFI, 44100, 2, 101, ZANTOR_FILTER_NONE};
    /* This borrows the handle as a start value; tune still owns it and is closed below. */
    zantor_tune* refused = tune; /* anything but null */
    check(zantor_open_with(module, size, &wrong, &refused) == ZANTOR_ERROR_OUT_OF_RANGE &&
              refused == NULL,
          "a stereo separation of 101 is not refused");
    zantor_close(&tune);
    zantor_close(&wide);
}

int main(int argc, char** argv) {
    static unsigned char module[1 << 20];
    /* A wrong argument count, an unreadable file and an empty one all end as size 0 and exit with
       2, apart from the 1 of a failed check. */
    const size_t size = argc == 2 ? read_module(argv[1], module, sizeof module) : 0;
    if (size == 0) {
        fprintf(stderr, "usage: consumer_1_1 MODULE (a module that can be read)\n");
        return 2;
    }
    check_exact(module, size);
    check_hifi(module, size);
    if (failures > 0) {
        return 1;
    }
    /* The first version comes from the library loaded at run time, the second was fixed when this
       program was compiled, so the two may differ. */
    printf("zantor %s, header %s\n", zantor_version(), ZANTOR_VERSION_STRING);
    return 0;
}
