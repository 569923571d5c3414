/* The caps of the decoder's sound: what it can give, what a tune gives, and the hi-fi format that
 * downstream takes. */
#ifndef ZANTOR_GST_OUTPUT_CAPS_H
#define ZANTOR_GST_OUTPUT_CAPS_H

#include <gst/audio/audio.h>

#include "zantor/zantor.h"

G_BEGIN_DECLS

/* Every sound the decoder gives, for its source pad's template: 16-bit samples at the hi-fi
 * sound's rates (the exact sound's 22050 Hz among them), one or two channels. */
#define ZANTOR_OUTPUT_CAPS \
    "audio/x-raw, format = (string) " GST_AUDIO_NE(S16) ", layout = (string) interleaved, " \
    "rate = (int) [ " G_STRINGIFY(ZANTOR_HIFI_LOWEST_RATE) ", " G_STRINGIFY(               \
        ZANTOR_HIFI_HIGHEST_RATE) " ], channels = (int) [ 1, 2 ]"

/* The fixed caps of a tune's sound, as zantor_output gives its rate and channels. */
GstCaps* zantor_output_caps_of(guint32 rate, guint32 channels);

/* What a decoder whose "sound" property is `sound` may give before its tune opens: the exact
 * sound's one rate and channel, or everything the hi-fi sound can be. */
GstCaps* zantor_output_caps_possible(zantor_sound sound);

/* Chooses the rate and channels of the hi-fi `format` among what the peer of `srcpad` takes
 * first: the nearest to the format's own, which are kept when the peer takes any rate and
 * channels (or has none to say, being unlinked) and when it takes none of ours, so that the caps
 * then fail to negotiate. Call it from the thread that is about to push the caps. */
void zantor_output_negotiate_hifi(GstPad* srcpad, zantor_output_format* format);

G_END_DECLS

#endif /* ZANTOR_GST_OUTPUT_CAPS_H */
