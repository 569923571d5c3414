/* The GStreamer plugin "zantor": the type finder that knows Future Composer 1.4 modules by their
 * magic and the decoder element that plays them (zantordec, and zantorhifidec for hi-fi), so that
 * players built on playbin or decodebin open .fc4 files. */
#include <gst/gst.h>

#include "fc14_typefind.h"
#include "zantor/zantor.h"
#include "zantordec.h"

static gboolean plugin_init(GstPlugin* plugin) {
    return zantor_fc14_typefind_register(plugin) && zantor_dec_register(plugin);
}

#define PACKAGE "zantor"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, zantor,
                  "Plays Amiga Future Composer 1.4 modules", plugin_init, ZANTOR_VERSION_STRING,
                  "MIT/X11", "ZANTOR", ZANTOR_HOMEPAGE)
