/* A program of someone else's over the installed library: opens the module named on its command
 * line, renders its first second, and fails when that second is silent; then goes through the
 * calls of 1.2 (the file, the names, floats, the sized structs) and fails when one of them or
 * one of their refusals is not as the header says. Written in the common ground of C and C++, so
 * that the one file checks the header, its ..._INIT macros among it, from both languages. Prints
 * the language it was compiled as and the versions of the library and of its header. */
#include <stdio.h>
#include <stdlib.h>
#include <zantor/zantor.h>

#ifdef __cplusplus
#define CONSUMER_LANGUAGE "C++"
#else
#define CONSUMER_LANGUAGE "C"
#endif

static int failures = 0;

static void check(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

/* The filters by name, each parsed back, and a name that is none refused. */
static void check_names(void) {
    check(zantor_filter_count() == 5 && zantor_sound_count() == 2, "not 5 filters and 2 sounds");
    for (size_t i = 0; i < zantor_filter_count(); ++i) {
        const char* name = zantor_filter_name((zantor_filter)i);
        zantor_filter parsed = ZANTOR_FILTER_NONE;
        check(name != NULL && zantor_filter_from_name(name, &parsed) == ZANTOR_OK &&
                  parsed == (zantor_filter)i,
              "a filter's name does not parse back to it");
    }
    zantor_sound sound = ZANTOR_SOUND_EXACT;
    check(zantor_sound_from_name("hifi", &sound) == ZANTOR_OK && sound == ZANTOR_SOUND_HIFI,
          "\"hifi\" is not the hi-fi sound");
    zantor_filter filter = ZANTOR_FILTER_A500;
    check(zantor_filter_from_name("a600", &filter) == ZANTOR_ERROR_UNKNOWN_NAME &&
              filter == ZANTOR_FILTER_A500,
          "\"a600\" is not refused");
    check(zantor_filter_from_name(NULL, &filter) == ZANTOR_ERROR_NULL_POINTER,
          "a null name is not refused");
}

/* The module from its file in the hi-fi sound, as floats and as 16-bit samples. */
static void check_file_and_floats(const char* path) {
    zantor_output_format format = ZANTOR_OUTPUT_FORMAT_INIT;
    check(zantor_filter_from_name("a500-led", &format.filter) == ZANTOR_OK, "no a500-led");
    zantor_tune* floats = NULL;
    zantor_tune* shorts = NULL;
    check(zantor_open_file(path, &format, &floats) == ZANTOR_OK &&
              zantor_open_file(path, &format, &shorts) == ZANTOR_OK,
          "zantor_open_file refused the module");
    static float frames[2 * 4800];
    static int16_t samples[2 * 4800];
    size_t written = 0;
    check(zantor_render_float(floats, frames, 4800, &written) == ZANTOR_OK && written == 4800 &&
              zantor_render(shorts, samples, 4800, &written) == ZANTOR_OK && written == 4800,
          "the renders of the file gave less than was asked");
    for (size_t i = 0; i < 2 * 4800; ++i) {
        if (frames[i] != (float)samples[i] / 32768.0f) {
            check(0, "a float sample is not the 16-bit one over 32768");
            break;
        }
    }
    uint64_t position = 0;
    unsigned voices = 99;
    check(zantor_set_mutes(floats, 6) == ZANTOR_OK &&
              zantor_position_of(floats, &position) == ZANTOR_OK && position == 4800 &&
              zantor_mutes_of(floats, &voices) == ZANTOR_OK && voices == 6,
          "zantor_position_of or zantor_mutes_of is wrong");
    check(zantor_position_of(NULL, &position) == ZANTOR_ERROR_NULL_HANDLE &&
              zantor_mutes_of(NULL, &voices) == ZANTOR_ERROR_NULL_HANDLE,
          "a null tune is not told apart");

    zantor_pass_length pass = ZANTOR_PASS_LENGTH_INIT;
    zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
    static zantor_summary summary = ZANTOR_SUMMARY_INIT;
    check(zantor_measure_passes(floats, 1, &pass) == ZANTOR_OK && pass.ticks > 0 &&
              zantor_tick_view_at(floats, 0, &view) == ZANTOR_OK && view.speed > 0 &&
              zantor_summary_of(floats, &summary) == ZANTOR_OK && summary.rows > 0,
          "a struct from its ..._INIT is not filled");
    view.size = 0;
    check(zantor_tick_view_at(floats, 0, &view) == ZANTOR_ERROR_STRUCT_SIZE,
          "a struct without its size is not refused");
    zantor_close(&floats);
    zantor_close(&shorts);

    zantor_tune* missing = NULL;
    check(zantor_open_file("no such module.fc4", NULL, &missing) == ZANTOR_ERROR_CANNOT_READ &&
              missing == NULL,
          "a missing file is not refused as one that cannot be read");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: consumer MODULE\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL) {
        fprintf(stderr, "consumer: cannot read %s\n", argv[1]);
        return 1;
    }
    static unsigned char module[1 << 20];
    const size_t size = fread(module, 1, sizeof module, in);
    fclose(in);

    zantor_tune* tune = NULL;
    zantor_status status = zantor_open(module, size, &tune);
    if (status != ZANTOR_OK) {
        fprintf(stderr, "consumer: %s: %s\n", argv[1], zantor_status_message(status));
        return 1;
    }
    static int16_t second[ZANTOR_EXACT_RATE];
    size_t written = 0;
    status = zantor_render(tune, second, ZANTOR_EXACT_RATE, &written);
    zantor_close(&tune);
    if (status != ZANTOR_OK || written != ZANTOR_EXACT_RATE) {
        fprintf(stderr, "consumer: rendered %zu samples: %s\n", written,
                zantor_status_message(status));
        return 1;
    }
    int peak = 0;
    for (size_t i = 0; i < written; ++i) {
        const int level = abs(second[i]);
        peak = level > peak ? level : peak;
    }
    if (peak < 256) {
        fprintf(stderr, "consumer: the first second of %s is silent (peak %d)\n", argv[1], peak);
        return 1;
    }
    check_names();
    check_file_and_floats(argv[1]);
    if (failures > 0) {
        return 1;
    }
    printf("%s: zantor %s, header %s, peak %d\n", CONSUMER_LANGUAGE, zantor_version(),
           ZANTOR_VERSION_STRING, peak);
    return 0;
}
