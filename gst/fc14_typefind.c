/* A module is known by the four bytes "FC14" at its start; the extension .fc4 only tells
 * GStreamer to try this type finder first. Short files with the magic are suggested too, so
 * that the decoder can say what is wrong with them instead of "unknown type". */
#include "fc14_typefind.h"

#include <string.h>

static void fc14_type_find(GstTypeFind* find, gpointer caps) {
    const guint8* magic = gst_type_find_peek(find, 0, 4);
    if (magic != NULL && memcmp(magic, "FC14", 4) == 0) {
        gst_type_find_suggest(find, GST_TYPE_FIND_LIKELY, caps);
    }
}

gboolean zantor_fc14_typefind_register(GstPlugin* plugin) {
    GstCaps* caps = gst_caps_from_string(ZANTOR_FC14_CAPS);
    /* The type finder keeps its own reference to the caps and hands them to every suggestion. */
    gboolean registered =
        gst_type_find_register(plugin, ZANTOR_FC14_CAPS, GST_RANK_PRIMARY, fc14_type_find, "fc4",
                               caps, caps, (GDestroyNotify)gst_caps_unref);
    return registered;
}
