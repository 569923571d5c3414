/* zantor.h: the ZANTOR library, a player for Amiga Future Composer 1.4 modules ("FC14").
 *
 * A tune is opened from a module's bytes and rendered in any number of frames per call (a frame
 * is one sample of each output channel). Two sounds:
 * - the exact sound (the default): 22050 Hz, mono, signed 16-bit, sample for sample what the
 *   format's replayer and its four emulated channels make;
 * - the hi-fi sound (zantor_open_with): what the machine itself sent to its two outputs, voices 1
 *   and 4 on the left and 2 and 3 on the right, each channel a clean staircase of sample bytes at
 *   its own rate, band-limited, at 8000 to 192000 Hz, stereo with a chosen separation or mono,
 *   through a chosen model's output filters.
 * Around them: the length of passes, seeking, voice mutes, a linear fade at the end, what each
 * voice plays, and a summary of the module with the limits of the format it breaks.
 *
 * Threads: the library keeps no global state. One tune may be used by one thread at a time;
 * different tunes may be used on different threads at once.
 *
 * Growth: every struct the library may give new fields to begins with `size`, which the caller
 * sets to sizeof the struct as its program was compiled, most simply by starting from the
 * struct's ZANTOR_..._INIT. The library reads and writes only the fields that lie within `size`,
 * so a program built against an older header keeps working with a newer library; a size below
 * the struct's first version gives ZANTOR_ERROR_STRUCT_SIZE. A struct that is an element of an
 * array in another (zantor_voice_view, zantor_sample_slot, zantor_pattern_row, zantor_voice_state)
 * keeps its fields for good. Functions added after 1.1 carry the ELF symbol version ZANTOR_1.2,
 * so a program that needs one is told so when it loads an older library.
 *
 * Errors: every function that can fail returns a zantor_status; zantor_status_message() turns it
 * into one sentence. A null handle or a null pointer where one is needed gives an error, never a
 * crash. A call that fails changes nothing: the tune is as it was and the outputs keep what they
 * held, except that the zantor_open calls set *tune to null and the renders set *written to 0.
 * Nothing is printed or logged. */
#ifndef ZANTOR_ZANTOR_H
#define ZANTOR_ZANTOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZANTOR_BUILDING_SHARED) && defined(__GNUC__)
#define ZANTOR_API __attribute__((visibility("default")))
#else
#define ZANTOR_API
#endif

#define ZANTOR_VERSION_MAJOR 1
#define ZANTOR_VERSION_MINOR 2
#define ZANTOR_VERSION_PATCH 0
#define ZANTOR_VERSION_STRING "1.2.0"
/* The version as one number, 10000 x major + 100 x minor + patch, for compile-time tests. */
#define ZANTOR_VERSION \
    (ZANTOR_VERSION_MAJOR * 10000 + ZANTOR_VERSION_MINOR * 100 + ZANTOR_VERSION_PATCH)

/* The exact sound: samples a second, one channel, and the replayer's ticks a second. */
#define ZANTOR_EXACT_RATE 22050
#define ZANTOR_TICK_RATE 50

/* The length of a tune that loops for ever; also the length a tune has when it is opened. */
#define ZANTOR_ENDLESS UINT64_MAX

typedef enum zantor_status {
    ZANTOR_OK = 0,
    ZANTOR_ERROR_EMPTY = 1,        /* the module has no bytes */
    ZANTOR_ERROR_NOT_A_MODULE = 2, /* it does not begin with "FC14" */
    ZANTOR_ERROR_TOO_SHORT = 3,    /* shorter than its header and first sequence row */
    ZANTOR_ERROR_NO_WHOLE_ROW = 4, /* its sequence holds no whole row */
    ZANTOR_ERROR_NO_MEMORY = 5,    /* the memory a tune needs could not be had */
    ZANTOR_ERROR_NULL_HANDLE = 6,  /* a null tune; a stale copy of a closed tune is not detected */
    ZANTOR_ERROR_NULL_POINTER = 7, /* a pointer the call needs is null */
    ZANTOR_ERROR_OUT_OF_RANGE = 8, /* a number outside what the call takes */
    ZANTOR_ERROR_STRUCT_SIZE = 9,  /* a struct's size field is less than its first version */
    ZANTOR_ERROR_CANNOT_READ = 10, /* the file cannot be opened or read */
    ZANTOR_ERROR_UNKNOWN_NAME = 11 /* a name that names none of the things the call takes */
} zantor_status;

/* The sound a tune renders. */
typedef enum zantor_sound {
    ZANTOR_SOUND_EXACT = 0, /* 22050 Hz mono, the format's own player's samples */
    ZANTOR_SOUND_HIFI = 1   /* the machine's outputs: stereo or mono, any rate, filters */
} zantor_sound;

/* The output filters of the hi-fi sound, modelled on the machine's output circuits: none, or a
 * model's fixed low-pass (A500: 4421 Hz, one pole; A1200: 34419 Hz, one pole) with the 5.2 Hz
 * high-pass every model has, and the _LED variants adding the two-pole 3091 Hz low-pass that the
 * power light switches in. */
typedef enum zantor_filter {
    ZANTOR_FILTER_NONE = 0,
    ZANTOR_FILTER_A500 = 1,
    ZANTOR_FILTER_A1200 = 2,
    ZANTOR_FILTER_A500_LED = 3,
    ZANTOR_FILTER_A1200_LED = 4
} zantor_filter;

#define ZANTOR_HIFI_LOWEST_RATE 8000
#define ZANTOR_HIFI_HIGHEST_RATE 192000
#define ZANTOR_HIFI_DEFAULT_RATE 48000
/* Each side holds 3/4 of its own voices and 1/4 of the other side's. */
#define ZANTOR_HIFI_DEFAULT_SEPARATION 50
/* The hi-fi sound's gain in dB: -24 to +12, 0 the level as it is (see zantor_output_format). */
#define ZANTOR_GAIN_LOWEST (-24)
#define ZANTOR_GAIN_HIGHEST 12
#define ZANTOR_GAIN_DEFAULT 0

/* The output a tune renders. `size`: see Growth above. For the exact sound the other fields are
 * not read. For the hi-fi sound: `rate` 8000..192000 frames a second; `channels` 2 (stereo) or 1
 * (the mix of both sides); `separation` 0 (both sides alike) to 100 (voices 1 and 4 only left, 2
 * and 3 only right), read in stereo only, so that mono takes any number there; `filter` one of
 * zantor_filter; `gain` in dB, ZANTOR_GAIN_LOWEST to ZANTOR_GAIN_HIGHEST (a NaN is out of range
 * too). The hi-fi sound is four voices at a gain of 21/16 (two full-volume voices on a side peak
 * at 21504, 3.7 dB below full scale), which makes the stereo sound as loud as the exact sound
 * (EBU R128 integrated loudness, within 1 LU), times `gain` (0 dB leaves every sample as it is),
 * rounded to the nearest 16-bit sample and clipped, never wrapped, without dither. The exact
 * sound has no gain: it stays the format's own samples. */
typedef struct zantor_output_format {
    uint32_t size;
    zantor_sound sound;
    uint32_t rate;
    uint32_t channels;
    uint32_t separation;
    zantor_filter filter;
    double gain;
} zantor_output_format;

/* The hi-fi sound at its defaults: 48000 Hz, stereo, 50 % separation, no filter, 0 dB; a caller
 * changes the fields it wants from there. */
#define ZANTOR_OUTPUT_FORMAT_INIT                                                     \
    {                                                                                 \
        sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, ZANTOR_HIFI_DEFAULT_RATE, 2, \
            ZANTOR_HIFI_DEFAULT_SEPARATION, ZANTOR_FILTER_NONE, ZANTOR_GAIN_DEFAULT   \
    }
/* The same, by the name it had before formats carried their size. */
#define ZANTOR_HIFI_DEFAULT ZANTOR_OUTPUT_FORMAT_INIT

/* The names of the sounds and the filters, as a front end shows them and a user types them:
 * "exact" and "hifi"; "none", "a500", "a1200", "a500-led" and "a1200-led". The sounds are the
 * values 0 to zantor_sound_count() - 1 and the filters 0 to zantor_filter_count() - 1, so a
 * front end lists them by counting and shows whatever its library offers. A name is static; never
 * free it. A value that is no sound or filter gives a null name. */
ZANTOR_API size_t zantor_sound_count(void);
ZANTOR_API const char* zantor_sound_name(zantor_sound sound);
ZANTOR_API size_t zantor_filter_count(void);
ZANTOR_API const char* zantor_filter_name(zantor_filter filter);

/* Sets *sound or *filter to the one whose name is `name`, spelt exactly as above.
 * ZANTOR_ERROR_UNKNOWN_NAME when none is, ZANTOR_ERROR_NULL_POINTER for a null argument; either
 * way the output keeps what it held. */
ZANTOR_API zantor_status zantor_sound_from_name(const char* name, zantor_sound* sound);
ZANTOR_API zantor_status zantor_filter_from_name(const char* name, zantor_filter* filter);

/* A tune: opaque, made by zantor_open, zantor_open_with or zantor_open_file and released by
 * zantor_close. */
typedef struct zantor_tune zantor_tune;

/* The library's version, "1.2.0": the one it was built as, which may differ from the header's
 * ZANTOR_VERSION_STRING when a program runs with another build of the shared library. The string
 * is static; never free it. */
ZANTOR_API const char* zantor_version(void);

/* One sentence (no file name, no full stop) for a status, such as "not a Future Composer 1.4
 * module". Static; never free it. An unknown value gives "unknown error". */
ZANTOR_API const char* zantor_status_message(zantor_status status);

/* Opens a tune from the `size` bytes at `data`, which are copied: the caller may free them as
 * soon as this returns. On success *tune is the new tune, which plays from its start, loops for
 * ever (length ZANTOR_ENDLESS), has no voice muted and no fade; the caller owns it and releases
 * it with zantor_close. On failure *tune is set to null and the status says why:
 * ZANTOR_ERROR_EMPTY, _NOT_A_MODULE, _TOO_SHORT, _NO_WHOLE_ROW or _NO_MEMORY; a null `tune` gives
 * ZANTOR_ERROR_NULL_POINTER, and a null `data` with a size above 0 likewise. */
ZANTOR_API zantor_status zantor_open(const void* data, size_t size, zantor_tune** tune);

/* As zantor_open, rendering the sound `format` describes (null: the exact sound). A format with a
 * field outside its range gives ZANTOR_ERROR_OUT_OF_RANGE, one with a size below its first
 * version ZANTOR_ERROR_STRUCT_SIZE. A tune keeps its sound while it is open; every position,
 * length and count of the other calls is in frames of it. */
ZANTOR_API zantor_status zantor_open_with(const void* data, size_t size,
                                          const zantor_output_format* format, zantor_tune** tune);

/* As zantor_open_with, from the module file at `path` (UTF-8; on Windows too, where the file is
 * opened by its wide name). A file that cannot be opened or read whole gives
 * ZANTOR_ERROR_CANNOT_READ (on Windows, a path that is not UTF-8 as well), an empty one
 * ZANTOR_ERROR_EMPTY, one larger than the memory that can be had ZANTOR_ERROR_NO_MEMORY, a null
 * `path` ZANTOR_ERROR_NULL_POINTER. */
ZANTOR_API zantor_status zantor_open_file(const char* path, const zantor_output_format* format,
                                          zantor_tune** tune);

/* Releases *tune and sets *tune to null, so that a later call with it gets
 * ZANTOR_ERROR_NULL_HANDLE. A null `tune` or a null *tune does nothing. */
ZANTOR_API void zantor_close(zantor_tune** tune);

/* The output every render of this tune gives: frames per second and channels (a frame's samples
 * are interleaved by channel, left first). For the exact sound, 22050 and 1; for the hi-fi sound,
 * the rate and channels it was opened with. Either pointer may be null. */
ZANTOR_API zantor_status zantor_output(const zantor_tune* tune, uint32_t* rate, uint32_t* channels);

/* Renders up to `count` frames into `buffer` (room for count x channels samples) and sets
 * *written (if not null) to how many frames were written: `count`, or fewer when the tune's
 * length ends first (0 once it has ended); the rest of the buffer is left as it was. In the exact
 * sound a frame is one sample. The sound does not depend on how a caller cuts it into calls: the
 * library renders the exact sound in calls of 16384 samples inside, as the format's own player
 * does, and the hi-fi sound in blocks that start at ticks.
 * `count` may be 0, and `buffer` null with it; a null `buffer` with a count above 0 gives
 * ZANTOR_ERROR_NULL_POINTER, and a count above 2^31 - 1 ZANTOR_ERROR_OUT_OF_RANGE. Never
 * allocates. */
ZANTOR_API zantor_status zantor_render(zantor_tune* tune, int16_t* buffer, size_t count,
                                       size_t* written);

/* As zantor_render, in float samples from -1 up to but not including 1: each the 16-bit sample
 * zantor_render would give, divided by 32768, so that the two renders carry the same sound. Never
 * allocates. */
ZANTOR_API zantor_status zantor_render_float(zantor_tune* tune, float* buffer, size_t count,
                                             size_t* written);

/* Sets the length of the tune in frames (ZANTOR_ENDLESS: for ever) and the number of frames
 * at its end that fade out linearly (0: none; more than the length: the whole length; an endless
 * tune does not fade). The position stays where it is; a position at or past the new length
 * renders nothing more, and a longer length goes on from it. */
ZANTOR_API zantor_status zantor_set_length(zantor_tune* tune, uint64_t samples,
                                           uint64_t fade_samples);

/* The next frame zantor_render gives, counted from the tune's start. 0 for a null tune, as for
 * a tune at its start: zantor_position_of tells the two apart. */
ZANTOR_API uint64_t zantor_position(const zantor_tune* tune);
/* Sets *position to the next frame zantor_render gives; ZANTOR_ERROR_NULL_HANDLE for a null
 * tune, ZANTOR_ERROR_NULL_POINTER for a null `position`. */
ZANTOR_API zantor_status zantor_position_of(const zantor_tune* tune, uint64_t* position);

/* Goes to frame `position` (counted from the start; past the length is allowed and renders
 * nothing). The replayer cannot seek, so this replays the tune silently from its start: about a
 * millisecond for ten seconds of tune (the hi-fi sound renders the last second before the
 * position as well, so that it sounds there as it would have, a few milliseconds more). Positions
 * go up to 2^31 - 1 (some 27 hours in); a larger one gives ZANTOR_ERROR_OUT_OF_RANGE, as the replay
 * to it would keep the caller waiting. */
ZANTOR_API zantor_status zantor_seek(zantor_tune* tune, uint64_t position);

/* Mutes voices: bit v (0..3) of `voices` mutes voice v + 1. A muted voice plays on unheard; the
 * other voices' samples stay exactly as they were. Takes effect from the next tick the library
 * renders; call zantor_seek(tune, zantor_position(tune)) to make it take effect at once. Bits
 * above 3 give ZANTOR_ERROR_OUT_OF_RANGE and change no mute. */
ZANTOR_API zantor_status zantor_set_mutes(zantor_tune* tune, unsigned voices);
/* The voices muted now, as zantor_set_mutes takes them. 0 for a null tune, as for a tune with
 * no voice muted: zantor_mutes_of tells the two apart. */
ZANTOR_API unsigned zantor_mutes(const zantor_tune* tune);
/* Sets *voices to the voices muted now; ZANTOR_ERROR_NULL_HANDLE for a null tune,
 * ZANTOR_ERROR_NULL_POINTER for a null `voices`. */
ZANTOR_API zantor_status zantor_mutes_of(const zantor_tune* tune, unsigned* voices);

typedef struct zantor_pass_length {
    uint32_t size;    /* see Growth above */
    uint64_t samples; /* the length in frames of the tune's sound */
    uint32_t ticks;   /* and in ticks of 1/50 second */
    int complete;     /* 0 when the cap of one hour cut it: the passes last longer */
} zantor_pass_length;

/* clang-format off */
#define ZANTOR_PASS_LENGTH_INIT { sizeof(zantor_pass_length), 0, 0, 0 }
/* clang-format on */

/* The length of `passes` passes of the tune: from its start up to the first tick at which every
 * voice has gone from its last sequence row back to row 0 `passes` times, at most one hour.
 * `passes` is 1 to 1000; others give ZANTOR_ERROR_OUT_OF_RANGE. A `length` whose size is below
 * its first version gives ZANTOR_ERROR_STRUCT_SIZE. The measure follows the sequence and the
 * patterns alone (where a pass ends depends on nothing else), allocates nothing and takes
 * microseconds for any module. Does not move the tune. */
ZANTOR_API zantor_status zantor_measure_passes(const zantor_tune* tune, uint32_t passes,
                                               zantor_pass_length* length);

typedef struct zantor_voice_view {
    uint16_t sequence_row; /* the sequence row the voice plays */
    uint8_t pattern_row;   /* its row in that row's pattern, 0..31 */
    uint8_t volume;        /* its channel's volume, 0..64, before any mute */
    int on;                /* its channel plays */
} zantor_voice_view;

typedef struct zantor_tick_view {
    uint32_t size;  /* see Growth above */
    uint16_t speed; /* ticks a pattern row */
    zantor_voice_view voices[4];
} zantor_tick_view;

/* clang-format off */
#define ZANTOR_TICK_VIEW_INIT { sizeof(zantor_tick_view), 0, { { 0, 0, 0, 0 } } }
/* clang-format on */

/* What the tick that governs frame `sample` left of each voice, for a status display that
 * shows what is heard now, behind what has been rendered. Only the last five seconds or so of
 * ticks rendered are kept: a sample outside them gets the nearest one kept; before the first
 * render everything is 0. A `view` whose size is below its first version gives
 * ZANTOR_ERROR_STRUCT_SIZE. */
ZANTOR_API zantor_status zantor_tick_view_at(const zantor_tune* tune, uint64_t sample,
                                             zantor_tick_view* view);

typedef struct zantor_sample_slot {
    uint64_t offset;        /* where the slot's sound begins in the file */
    uint16_t length;        /* in 16-bit words */
    uint16_t repeat_start;  /* in bytes */
    uint16_t repeat_length; /* in words */
    uint8_t holds_pack;     /* the slot holds a sample pack ("SSMP") */
    uint8_t played;         /* a frequency sequence the tune reaches plays it (0xE2, 0xE4) */
    uint8_t pack_entries_used[256]; /* for a pack: 1 for each entry number an 0xE9 names */
} zantor_sample_slot;

/* What a module holds and what its tune reaches. Each `_used` array holds 1 for a number used and
 * 0 for one not used. */
typedef struct zantor_summary {
    uint32_t size;            /* see Growth above */
    uint32_t sequence_length; /* bytes, as the header gives it */
    uint32_t rows;            /* whole sequence rows that play, at most 5041 */
    uint8_t initial_speed;    /* ticks a row at the start */
    uint8_t patterns_used[256];
    uint8_t volume_sequences_used[256];
    uint8_t frequency_sequences_used[256];
    zantor_sample_slot slots[10];
    uint8_t wave_lengths[80];   /* words */
    uint8_t waveforms_used[80]; /* played by a frequency sequence the tune reaches */
} zantor_summary;

/* clang-format off */
#define ZANTOR_SUMMARY_INIT                                                                  \
    { sizeof(zantor_summary), 0, 0, 0, { 0 }, { 0 }, { 0 }, { { 0, 0, 0, 0, 0, 0, { 0 } } }, \
      { 0 }, { 0 } }
/* clang-format on */

/* Fills *summary, or gives ZANTOR_ERROR_NO_MEMORY when the memory to examine the module cannot be
 * had, ZANTOR_ERROR_STRUCT_SIZE for a summary whose size is below its first version. */
ZANTOR_API zantor_status zantor_summary_of(const zantor_tune* tune, zantor_summary* summary);

/* The limits of a well-formed module that the tune's file breaks: *count is how many (0 for a
 * well-formed module). Each is one line saying what is broken, where, and the number at fault;
 * zantor_limit gives line `index` (0 to count - 1; others give null, as does a null tune). The
 * lines are owned by the tune and stay valid until it is closed. Found on the first call; when
 * the memory for that cannot be had, zantor_limit_count gives ZANTOR_ERROR_NO_MEMORY,
 * zantor_limit null, and the next call tries again. */
ZANTOR_API zantor_status zantor_limit_count(zantor_tune* tune, size_t* count);
ZANTOR_API const char* zantor_limit(zantor_tune* tune, size_t index);

/* fc14 info's text for the tune's module after its "file:" line: the summary (sequence rows,
 * initial speed, one pass, the patterns, sequences, sample slots and waveforms used) and the
 * limits of the format it breaks, each line ending in a newline. *text is set to the text, owned
 * by the tune and valid until it is closed. Made on the first call; when the memory for that
 * cannot be had, the call gives ZANTOR_ERROR_NO_MEMORY (and *text is left as it was), and the
 * next call tries again. */
ZANTOR_API zantor_status zantor_summary_text(zantor_tune* tune, const char** text);

/* One row of the sequence: what each voice (0..3) plays, and the speed byte. */
typedef struct zantor_sequence_row {
    uint32_t size;              /* see Growth above */
    uint8_t patterns[4];        /* each voice's pattern */
    int8_t transposes[4];       /* added to each voice's notes */
    int8_t sound_transposes[4]; /* added to each voice's volume-sequence numbers */
    uint8_t speed;              /* ticks a row from this row on; 0 leaves the speed as it is */
} zantor_sequence_row;

/* clang-format off */
#define ZANTOR_SEQUENCE_ROW_INIT { sizeof(zantor_sequence_row), { 0 }, { 0 }, { 0 }, 0 }
/* clang-format on */

/* Fills *sequence_row with sequence row `row`, 0 to the summary's `rows` - 1; others give
 * ZANTOR_ERROR_OUT_OF_RANGE, a `sequence_row` whose size is below its first version
 * ZANTOR_ERROR_STRUCT_SIZE. Not every speed byte is taken: where the four voices end their
 * patterns together, row 0's at the start and then that of every row voice 0 enters, but for the
 * first entry into row 1. */
ZANTOR_API zantor_status zantor_sequence_row_at(const zantor_tune* tune, uint32_t row,
                                                zantor_sequence_row* sequence_row);

/* What a pattern row does to the portamento of its voice. */
typedef enum zantor_portamento {
    ZANTOR_PORTAMENTO_KEEP = 0, /* a running portamento goes on */
    ZANTOR_PORTAMENTO_OFF = 1,  /* none from this row on */
    ZANTOR_PORTAMENTO_ON = 2    /* one starts, with `portamento_parameter` */
} zantor_portamento;

/* One row of a pattern as the replayer reads it for a voice. */
typedef struct zantor_pattern_row {
    uint8_t note_byte;   /* as the file holds it */
    uint8_t info_byte;   /* as the file holds it */
    uint8_t starts_note; /* 1 when the note byte AND 0x7F is not 0 */
    /* For a row that starts a note: the note byte AND 0x7F plus the voice's transpose, modulo
     * 128, as the notes index the period table; the volume sequence the note selects (info bits
     * 0-5 plus the sound transpose, modulo 256) and the frequency sequence that one names. 0 on
     * other rows. */
    uint8_t note;
    uint8_t volume_sequence;
    uint8_t frequency_sequence;
    uint8_t portamento;           /* a zantor_portamento */
    uint8_t portamento_parameter; /* for ZANTOR_PORTAMENTO_ON: the next row's info byte */
    uint8_t clears_pitch;         /* 1 when the note byte is not 0: a portamento's pitch offset
                                     goes back to 0 */
} zantor_pattern_row;

/* What a voice plays in one sequence row: the pattern's 32 rows and where it ends. */
typedef struct zantor_pattern_view {
    uint32_t size;          /* see Growth above */
    uint8_t pattern;        /* the pattern's number */
    int8_t transpose;       /* the voice's transpose in this sequence row */
    int8_t sound_transpose; /* and its sound transpose */
    /* The rows that play: the first row from row 1 on whose note byte is 0x49 (the end mark, not
     * played), or 32. Row 0 is always played, but the very first time the tune plays sequence row
     * 0 (from its start): a 0x49 there ends the pattern before it plays. */
    uint8_t played_rows;
    zantor_pattern_row rows[32];
} zantor_pattern_view;

/* clang-format off */
#define ZANTOR_PATTERN_VIEW_INIT \
    { sizeof(zantor_pattern_view), 0, 0, 0, 0, { { 0, 0, 0, 0, 0, 0, 0, 0, 0 } } }
/* clang-format on */

/* Fills *view with what voice `voice` (0..3) plays in sequence row `row` (0 to the summary's
 * `rows` - 1). Others give ZANTOR_ERROR_OUT_OF_RANGE, a `view` whose size is below its first
 * version ZANTOR_ERROR_STRUCT_SIZE. Bytes the module lacks read 0. */
ZANTOR_API zantor_status zantor_pattern_at(const zantor_tune* tune, uint32_t row, uint32_t voice,
                                           zantor_pattern_view* view);

/* In zantor_voice_state's instrument, pack entry and sequence numbers: none. */
#define ZANTOR_NONE 0xFFFF

/* What a voice plays, for a display: the sound, its pitch and volume and the effects running. */
typedef struct zantor_voice_state {
    uint16_t sequence_row; /* as zantor_voice_view's */
    uint8_t pattern_row;
    uint8_t on;      /* its channel plays */
    uint8_t note;    /* the note last started, with the voice's transpose as in
                        zantor_pattern_row (modulo 128); 0 before the first */
    uint8_t volume;  /* its channel's volume, 0..64, before any mute */
    uint16_t period; /* the period last written, in channel clock ticks a sample byte */
    /* The sound chosen last by the frequency sequence: instrument 0-9 a sample slot, 10-89
     * waveform 0-79 (above 89: one that does not exist, silent); pack_entry its entry for a
     * sample pack's (0xE9). ZANTOR_NONE before any, and pack_entry for a plain sound. */
    uint16_t instrument;
    uint16_t pack_entry;
    /* The volume sequence of the note last started and the frequency sequence it runs now;
     * ZANTOR_NONE before the first note. */
    uint16_t volume_sequence;
    uint16_t frequency_sequence;
    uint8_t portamento_parameter; /* the running portamento's; 0 for none */
    uint8_t vibrato_speed;
    uint8_t vibrato_depth;
    int8_t bend_speed;  /* the pitch bend's speed, running while bend_time is above 0 */
    uint8_t bend_time;  /* its ticks left */
    int8_t slide_speed; /* the volume slide's step, running while slide_time is above 0 */
    uint8_t slide_time;
} zantor_voice_state;

typedef struct zantor_voice_states {
    uint32_t size;  /* see Growth above */
    uint16_t speed; /* ticks a row */
    zantor_voice_state voices[4];
} zantor_voice_states;

/* clang-format off */
#define ZANTOR_VOICE_STATES_INIT                                                          \
    { sizeof(zantor_voice_states), 0,                                                     \
      { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } } }
/* clang-format on */

/* What the tick that governs frame `sample` left of each voice: the same tick, from the same
 * record, as zantor_tick_view_at gives (so the same five seconds or so are kept, and before the
 * first render everything is 0). `states` whose size is below their first version give
 * ZANTOR_ERROR_STRUCT_SIZE. */
ZANTOR_API zantor_status zantor_voice_states_at(const zantor_tune* tune, uint64_t sample,
                                                zantor_voice_states* states);

/* As zantor_render, and each voice's own samples beside the mix: voices[v] (room for `count`
 * samples, one a frame) gets voice v's. In the exact sound they are what each channel adds, so
 * that the four add up to the mix sample for sample (four channels never leave the 16-bit range,
 * so the mix is never clipped), and a muted voice's are 0. Where the tune fades, the mix and
 * each voice are faded alike, each taken toward 0, so that there the four may miss the mix by up
 * to 4. In the hi-fi sound each voice goes through the band-limited steps and the output filters
 * on its own, at the gain of the mix, before it is placed left or right: the voices are then the
 * parts of the sound, not its sum. The mix is the one zantor_render gives.
 * The first call takes the memory for the voices' samples (some 128 KB; 23 KB in the hi-fi
 * sound) and gives ZANTOR_ERROR_NO_MEMORY when it cannot be had; from then on every render of the
 * tune (zantor_render too) makes the voices, at some cost in speed. A first call that finds the
 * tune past its start (in the exact sound: inside the library's own call of 16384 samples)
 * replays the tune up to its position, as zantor_seek does, so that the voices are there from it
 * on. A null `voices`, voice buffer or `buffer` with a count above 0 gives
 * ZANTOR_ERROR_NULL_POINTER; the other rules are zantor_render's. */
ZANTOR_API zantor_status zantor_render_voices(zantor_tune* tune, int16_t* buffer,
                                              int16_t* const voices[4], size_t count,
                                              size_t* written);

#ifdef __cplusplus
}
#endif

#endif /* ZANTOR_ZANTOR_H */
