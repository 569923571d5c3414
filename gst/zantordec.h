/* zantordec: the decoder element. It takes a whole Future Composer 1.4 module from upstream and
 * plays it as raw audio: the library's exact sound, sample for sample, or its hi-fi sound at the
 * rate and channels downstream takes (properties "sound", "rate", "channels", "separation",
 * "filter"), for a number of passes ("passes"), with position and duration queries, seeking in
 * time and in frames, and tags. Two factories make it: zantordec, which plays the exact sound
 * unless told otherwise, and zantorhifidec, which plays the hi-fi sound unless told otherwise and
 * which decodebin picks only when a user raises its rank. */
#ifndef ZANTOR_GST_ZANTORDEC_H
#define ZANTOR_GST_ZANTORDEC_H

#include <gst/gst.h>

G_BEGIN_DECLS

/* Registers both factories with `plugin`; FALSE when GStreamer refuses one. Once a process. */
gboolean zantor_dec_register(GstPlugin* plugin);

G_END_DECLS

#endif /* ZANTOR_GST_ZANTORDEC_H */
