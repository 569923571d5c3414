/* The type finder for Future Composer 1.4 modules: caps audio/x-fc14. */
#ifndef ZANTOR_GST_FC14_TYPEFIND_H
#define ZANTOR_GST_FC14_TYPEFIND_H

#include <gst/gst.h>

G_BEGIN_DECLS

/* The caps of a Future Composer 1.4 module, as the type finder gives them and zantordec takes
 * them. */
#define ZANTOR_FC14_CAPS "audio/x-fc14"

/* Registers the type finder with `plugin`; FALSE when GStreamer refuses it. */
gboolean zantor_fc14_typefind_register(GstPlugin* plugin);

G_END_DECLS

#endif /* ZANTOR_GST_FC14_TYPEFIND_H */
