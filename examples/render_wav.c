/* render_wav: renders one pass of a Future Composer 1.4 module to a WAV file through the C
 * interface of libzantor; the file is the one `fc14 render IN -o OUT.wav` writes.
 *
 *     render_wav IN.fc4 OUT.wav
 *
 * Built against an installed library with
 *     cc -std=c11 render_wav.c $(pkg-config --cflags --libs zantor) -o render_wav */
#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zantor/zantor.h>

enum { RENDER_CHUNK = 16384 };

/* Says what went wrong in one line on standard error; returns the exit status for it. */
static int fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("render_wav: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    return 1;
}

/* Reads the whole file at `path` into a new block that the caller frees; null, with errno set,
 * when it cannot. Reads in pieces, so that a pipe works as well as a file. */
static unsigned char* read_file(const char* path, size_t* size) {
    FILE* in = fopen(path, "rb");
    if (in == NULL) {
        return NULL;
    }
    unsigned char* bytes = NULL;
    size_t capacity = 0;
    *size = 0;
    for (;;) {
        if (*size == capacity) {
            const size_t grown = capacity == 0 ? 65536 : capacity * 2;
            unsigned char* larger = (unsigned char*)realloc(bytes, grown);
            if (larger == NULL) {
                free(bytes);
                fclose(in);
                errno = ENOMEM;
                return NULL;
            }
            bytes = larger;
            capacity = grown;
        }
        const size_t got = fread(bytes + *size, 1, capacity - *size, in);
        *size += got;
        if (got == 0) {
            break;
        }
    }
    const int failed = ferror(in);
    const int reason = errno; /* what fread failed with */
    fclose(in);
    if (failed) {
        free(bytes);
        errno = reason;
        return NULL;
    }
    return bytes;
}

static void put_le(unsigned char* at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        at[i] = (unsigned char)(value >> (8 * i));
    }
}

/* The 44-byte RIFF/WAVE header of `samples` 16-bit samples. */
static void write_header(FILE* out, uint32_t rate, uint32_t channels, uint64_t samples) {
    const uint32_t data_bytes = (uint32_t)(samples * 2);
    unsigned char header[44];
    memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
    put_le(header + 4, 36 + data_bytes, 4);
    put_le(header + 16, 16, 4); /* size of the format chunk */
    put_le(header + 20, 1, 2);  /* PCM */
    put_le(header + 22, channels, 2);
    put_le(header + 24, rate, 4);
    put_le(header + 28, rate * channels * 2, 4);
    put_le(header + 32, channels * 2, 2);
    put_le(header + 34, 16, 2);
    memcpy(header + 36, "data", 4);
    put_le(header + 40, data_bytes, 4);
    fwrite(header, 1, sizeof header, out);
}

/* Renders the tune to its end into `out`, little-endian whatever the machine's byte order. */
static void write_samples(FILE* out, zantor_tune* tune) {
    static int16_t samples[RENDER_CHUNK];
    static unsigned char bytes[2 * RENDER_CHUNK];
    size_t written = 0;
    while (zantor_render(tune, samples, RENDER_CHUNK, &written) == ZANTOR_OK && written > 0) {
        for (size_t i = 0; i < written; ++i) {
            put_le(bytes + 2 * i, (uint16_t)samples[i], 2);
        }
        fwrite(bytes, 1, 2 * written, out);
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: render_wav IN.fc4 OUT.wav\n");
        return 2;
    }
    const char* in_path = argv[1];
    const char* out_path = argv[2];

    size_t size = 0;
    unsigned char* module = read_file(in_path, &size);
    if (module == NULL) {
        return fail("cannot read %s: %s", in_path, strerror(errno));
    }
    zantor_tune* tune = NULL;
    zantor_status status = zantor_open(module, size, &tune);
    free(module); /* the tune keeps its own copy */
    if (status != ZANTOR_OK) {
        return fail("%s: %s", in_path, zantor_status_message(status));
    }

    zantor_pass_length pass = ZANTOR_PASS_LENGTH_INIT;
    uint32_t rate = 0;
    uint32_t channels = 0;
    status = zantor_measure_passes(tune, 1, &pass);
    if (status == ZANTOR_OK) {
        status = zantor_set_length(tune, pass.samples, 0);
    }
    if (status == ZANTOR_OK) {
        status = zantor_output(tune, &rate, &channels);
    }
    if (status != ZANTOR_OK) {
        zantor_close(&tune);
        return fail("%s: %s", in_path, zantor_status_message(status));
    }

    FILE* out = fopen(out_path, "wb");
    if (out == NULL) {
        const int reason = errno;
        zantor_close(&tune);
        return fail("cannot write %s: %s", out_path, strerror(reason));
    }
    write_header(out, rate, channels, pass.samples);
    write_samples(out, tune);
    zantor_close(&tune);
    const int write_failed = ferror(out);
    if (fclose(out) != 0 || write_failed) {
        const int reason = errno;
        return fail("cannot write %s: %s", out_path, strerror(reason));
    }
    return 0;
}
