/* What zantordec tells downstream about a tune: its title, the codec and the duration. */
#ifndef ZANTOR_GST_STREAM_TAGS_H
#define ZANTOR_GST_STREAM_TAGS_H

#include <gst/gst.h>

G_BEGIN_DECLS

/* The name of the file behind a stream's URI ("demo.fc4" for file:///music/demo.fc4), in
 * UTF-8, for titles and error messages; NULL for no URI or one without a file name. The caller
 * frees it with g_free. */
gchar* zantor_stream_file_name(const gchar* uri);

/* The tags of a tune: upstream's own tags (may be NULL) with its title kept, the file name as
 * the title where upstream gave none (file_name may be NULL), the codec "Future Composer 1.4",
 * and the duration unless it is GST_CLOCK_TIME_NONE. The caller owns the new list. */
GstTagList* zantor_stream_tags_new(const GstTagList* upstream, const gchar* file_name,
                                   GstClockTime duration);

G_END_DECLS

#endif /* ZANTOR_GST_STREAM_TAGS_H */
