/* The native half of bench/wasm_against_native.mjs: renders a module's sound through the C
 * interface in calls of a given number of frames, as the page does in the wasm, and prints the
 * nanoseconds a frame took, timed from the first call to the last (opening not included).
 * Usage: render_calls MODULE exact|hifi FRAMES_PER_CALL SECONDS_OF_SOUND */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zantor/zantor.h"

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc != 5 || (strcmp(argv[2], "exact") != 0 && strcmp(argv[2], "hifi") != 0)) {
        fprintf(stderr, "usage: render_calls MODULE exact|hifi FRAMES_PER_CALL SECONDS\n");
        return 2;
    }
    const int hifi = strcmp(argv[2], "hifi") == 0;
    const size_t perCall = (size_t)strtoul(argv[3], NULL, 10);
    const zantor_output_format format = ZANTOR_OUTPUT_FORMAT_INIT;
    zantor_tune* tune = NULL;
    zantor_status status = zantor_open_file(argv[1], hifi ? &format : NULL, &tune);
    if (status != ZANTOR_OK) {
        fprintf(stderr, "render_calls: %s: %s\n", argv[1], zantor_status_message(status));
        return 1;
    }
    uint32_t rate = 0;
    uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    zantor_set_length(tune, ZANTOR_ENDLESS, 0);
    int16_t* buffer = malloc(perCall * channels * sizeof(int16_t));
    const size_t frames = (size_t)strtoul(argv[4], NULL, 10) * rate;
    if (buffer == NULL || perCall == 0) {
        fprintf(stderr, "render_calls: no room for calls of %s frames\n", argv[3]);
        return 1;
    }
    size_t done = 0;
    const double start = Now();
    while (done < frames && status == ZANTOR_OK) {
        size_t written = 0;
        status = zantor_render(tune, buffer, perCall, &written);
        done += written;
    }
    const double elapsed = Now() - start;
    printf("%.3f\n", elapsed / (double)done);
    free(buffer);
    zantor_close(&tune);
    return status == ZANTOR_OK ? 0 : 1;
}
