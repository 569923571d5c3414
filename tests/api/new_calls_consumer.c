/* A consumer of the calls added in 1.2, written in the common ground of C and C++ and built as
 * both against the library: the summary text, the sequence and pattern rows, the voice states and
 * the voices apart on the module named on its command line, with each call's refusals. Prints
 * what broke and fails, or says what it checked. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zantor/zantor.h>

#ifdef __cplusplus
/* The compiler defines __cplusplus only for the C++ build, so every message that carries this
   label tells which of the two builds printed it. */
#define CONSUMER_LANGUAGE "C++"
#else
#define CONSUMER_LANGUAGE "C"
#endif

/* A macro because a static array's size must be a constant expression in C, which a const variable
   is not. */
#define FRAMES 20000

static int failures = 0;

/* Records a failure and returns, so later checks still run; a caller must itself guard any value
   it goes on to use, as pattern_rows does after malloc. */
static void expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "new_calls_consumer (%s): %s\n", CONSUMER_LANGUAGE, what);
        ++failures;
    }
}

static void summary_text(zantor_tune* tune) {
    const char* text = NULL;
    /* The null test must stand before strncmp, which may not be given a null pointer; 15 is the
       length of the prefix, so the text after it is free to vary. */
    expect(zantor_summary_text(tune, &text) == ZANTOR_OK && text != NULL &&
               strncmp(text, "sequence rows: ", 15) == 0,
           "zantor_summary_text gives no summary");
    expect(zantor_summary_text(tune, NULL) == ZANTOR_ERROR_NULL_POINTER,
           "zantor_summary_text takes a null pointer");
    expect(zantor_summary_text(NULL, &text) == ZANTOR_ERROR_NULL_HANDLE,
           "zantor_summary_text takes a null tune");
}

static void pattern_rows(zantor_tune* tune) {
    /* The cast is needed because C++ does not convert void* implicitly. */
    zantor_summary* summary = (zantor_summary*)malloc(sizeof *summary);
    zantor_sequence_row row = ZANTOR_SEQUENCE_ROW_INIT;
    zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
    uint32_t r;
    expect(summary != NULL && zantor_summary_of(tune, summary) == ZANTOR_OK, "no summary");
    if (summary == NULL) {
        return;
    }
    for (r = 0; r < summary->rows; ++r) {
        uint32_t v;
        expect(zantor_sequence_row_at(tune, r, &row) == ZANTOR_OK, "no sequence row");
        for (v = 0; v < 4; ++v) {
            /* A pattern plays at least one row and at most its 32, hence the bounds on
               played_rows. */
            expect(zantor_pattern_at(tune, r, v, &view) == ZANTOR_OK &&
                       view.pattern == row.patterns[v] && view.transpose == row.transposes[v] &&
                       view.played_rows >= 1 && view.played_rows <= 32,
                   "a pattern view that is not its sequence row's");
        }
    }
    /* Rows count from 0, so the row count is itself the first index refused: with 2 rows, 0 and 1
       are read and 2 is not. */
    expect(zantor_sequence_row_at(tune, summary->rows, &row) == ZANTOR_ERROR_OUT_OF_RANGE,
           "zantor_sequence_row_at takes a row past the sequence");
    expect(zantor_pattern_at(tune, 0, 4, &view) == ZANTOR_ERROR_OUT_OF_RANGE,
           "zantor_pattern_at takes voice 4");
    expect(zantor_pattern_at(tune, 0, 0, NULL) == ZANTOR_ERROR_NULL_POINTER,
           "zantor_pattern_at takes a null view");
    expect(zantor_sequence_row_at(NULL, 0, &row) == ZANTOR_ERROR_NULL_HANDLE,
           "zantor_sequence_row_at takes a null tune");
    /* This spoils the size that ZANTOR_SEQUENCE_ROW_INIT set, so it comes after every check that
       needs a usable row. */
    row.size = 4;
    expect(zantor_sequence_row_at(tune, 0, &row) == ZANTOR_ERROR_STRUCT_SIZE,
           "zantor_sequence_row_at takes a size below its first version");
    free(summary);
}

static void voices_apart(zantor_tune* tune) {
    /* Static storage keeps the five buffers, 200,000 bytes together, off the stack. */
    static int16_t mix[FRAMES];
    static int16_t voice[4][FRAMES];
    int16_t* const voices[4] = {voice[0], voice[1], voice[2], voice[3]};
    int16_t* const missing[4] = {voice[0], NULL, voice[2], voice[3]};
    zantor_voice_states states = ZANTOR_VOICE_STATES_INIT;
    size_t written = 0;
    size_t i;
    int heard = 0;
    expect(
        zantor_render_voices(tune, mix, voices, FRAMES, &written) == ZANTOR_OK && written == FRAMES,
        "zantor_render_voices renders nothing");
    for (i = 0; i < FRAMES; ++i) {
        /* The additions are done in int and only the result is narrowed, so the comparison is
           modulo 65536: voices adding up to 40000 match a mix of -25536. */
        const int16_t sum = (int16_t)(voice[0][i] + voice[1][i] + voice[2][i] + voice[3][i]);
        expect(sum == mix[i], "the voices do not add up to the mix");
        /* Four silent voices add up to a silent mix, so the sum check alone would pass on no sound
           at all. */
        heard = heard || mix[i] != 0;
    }
    expect(heard, "the mix is silent");
    /* written still holds FRAMES from the render above, so a 0 here shows that the refused call
       reset it. */
    expect(zantor_render_voices(tune, mix, missing, 1, &written) == ZANTOR_ERROR_NULL_POINTER &&
               written == 0,
           "zantor_render_voices takes a missing voice");
    /* The buffers hold only FRAMES samples, so the refusal has to come before anything is written.
       The cast makes the shift happen in size_t, since 1 << 31 overflows a 32-bit int. */
    expect(zantor_render_voices(tune, mix, voices, (size_t)1 << 31, &written) ==
               ZANTOR_ERROR_OUT_OF_RANGE,
           "zantor_render_voices takes 2^31 frames");
    expect(zantor_render_voices(NULL, mix, voices, 1, &written) == ZANTOR_ERROR_NULL_HANDLE,
           "zantor_render_voices takes a null tune");

    /* Relies on the render above having been the tune's first, which makes FRAMES - 1 the last
       frame rendered. */
    expect(zantor_voice_states_at(tune, FRAMES - 1, &states) == ZANTOR_OK && states.speed > 0,
           "no voice states after a render");
    expect(zantor_voice_states_at(tune, 0, NULL) == ZANTOR_ERROR_NULL_POINTER,
           "zantor_voice_states_at takes a null pointer");
    states.size = 0;
    expect(zantor_voice_states_at(tune, 0, &states) == ZANTOR_ERROR_STRUCT_SIZE,
           "zantor_voice_states_at takes a size of 0");
}

int main(int argc, char** argv) {
    static unsigned char module[1 << 20];
    FILE* in;
    size_t size;
    zantor_tune* tune = NULL;
    if (argc != 2) {
        fprintf(stderr, "usage: new_calls_consumer MODULE\n");
        return 2;
    }
    in = fopen(argv[1], "rb");
    if (in == NULL) {
        fprintf(stderr, "new_calls_consumer: cannot read %s\n", argv[1]);
        return 1;
    }
    /* With an element size of 1, fread returns the number of bytes read, at most 1,048,576. */
    size = fread(module, 1, sizeof module, in);
    fclose(in);
    if (zantor_open(module, size, &tune) != ZANTOR_OK) {
        fprintf(stderr, "new_calls_consumer: cannot open %s\n", argv[1]);
        return 1;
    }
    summary_text(tune);
    pattern_rows(tune);
    /* The only one of the three that renders, so it starts from the tune's first frame. */
    voices_apart(tune);
    zantor_close(&tune);
    /* Any number of failures gives status 1; the count itself could be cut to its low 8 bits,
       turning 256 into success. */
    if (failures > 0) {
        return 1;
    }
    printf("%s: the 1.2 calls and their refusals as the header says\n", CONSUMER_LANGUAGE);
    return 0;
}
