/* A C program whose own globals bear names that the library uses inside: a period table, a tick
 * routine and a tune. Linked against libzantor.a, it must link (no name of the archive may clash
 * with them) and both must work: it plays the module named on its command line for a second
 * through the C interface, counting that second's ticks with its own FcTick into its own Tune. */
#include <stdio.h>
#include <stdlib.h>
#include <zantor/zantor.h>

const unsigned short periodTable[3] = {428, 381, 339};

struct song {
    const char* title;
    unsigned ticks;
};
struct song Tune = {"own tune", 0};

void FcTick(void) {
    Tune.ticks += 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: own_globals MODULE\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL) {
        fprintf(stderr, "own_globals: cannot read %s\n", argv[1]);
        return 1;
    }
    static unsigned char module[1 << 20];
    const size_t size = fread(module, 1, sizeof module, in);
    fclose(in);

    zantor_tune* tune = NULL;
    zantor_status status = zantor_open(module, size, &tune);
    if (status != ZANTOR_OK) {
        fprintf(stderr, "own_globals: %s: %s\n", argv[1], zantor_status_message(status));
        return 1;
    }
    enum { TICK = ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE };
    static int16_t second[ZANTOR_EXACT_RATE];
    size_t rendered = 0;
    while (status == ZANTOR_OK && rendered < ZANTOR_EXACT_RATE) {
        size_t written = 0;
        status = zantor_render(tune, second + rendered, TICK, &written);
        rendered += written;
        FcTick();
    }
    zantor_close(&tune);
    int peak = 0;
    for (size_t i = 0; i < rendered; ++i) {
        const int level = abs(second[i]);
        peak = level > peak ? level : peak;
    }
    if (status != ZANTOR_OK || peak < 256) {
        fprintf(stderr, "own_globals: rendered %zu samples, peak %d: %s\n", rendered, peak,
                zantor_status_message(status));
        return 1;
    }
    printf("periodTable %u %u %u; %s: %u ticks; libzantor rendered %zu samples\n", periodTable[0],
           periodTable[1], periodTable[2], Tune.title, Tune.ticks, rendered);
    return 0;
}
