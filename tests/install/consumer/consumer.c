/* A program of someone else's over the installed library: opens the module named on its command
 * line, renders its first second, and fails when that second is silent. Written in the common
 * ground of C and C++, so that the one file checks the header from both languages. Prints the
 * language it was compiled as and the versions of the library and of its header. */
#include <stdio.h>
#include <stdlib.h>
#include <zantor/zantor.h>

#ifdef __cplusplus
#define CONSUMER_LANGUAGE "C++"
#else
#define CONSUMER_LANGUAGE "C"
#endif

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
    printf("%s: zantor %s, header %s, peak %d\n", CONSUMER_LANGUAGE, zantor_version(),
           ZANTOR_VERSION_STRING, peak);
    return 0;
}
