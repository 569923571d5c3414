/* The element's enum types for the sound and the output filters, made from the library's own
 * lists, so that the element offers every sound and filter the library has, by its names. */
#ifndef ZANTOR_GST_LIBRARY_ENUMS_H
#define ZANTOR_GST_LIBRARY_ENUMS_H

#include <glib-object.h>

G_BEGIN_DECLS

/* "ZantorSound" and "ZantorFilter": one value for each of the library's zantor_sound and
 * zantor_filter values, each with the library's name as its nick (what gst-launch-1.0 takes)
 * and its name. Registered on the first call, from any thread. */
GType zantor_sound_enum_get_type(void);
GType zantor_filter_enum_get_type(void);

G_END_DECLS

#endif /* ZANTOR_GST_LIBRARY_ENUMS_H */
