/* zantordec: the decoder element. It takes a whole Future Composer 1.4 module from upstream and
 * plays it as raw audio, sample for sample the library's exact sound, for a number of passes
 * (property "passes"), with position and duration queries, seeking in time and tags. */
#ifndef ZANTOR_GST_ZANTORDEC_H
#define ZANTOR_GST_ZANTORDEC_H

#include <gst/gst.h>

G_BEGIN_DECLS

#define ZANTOR_TYPE_DEC (zantor_dec_get_type())
G_DECLARE_FINAL_TYPE(ZantorDec, zantor_dec, ZANTOR, DEC, GstElement)

GST_ELEMENT_REGISTER_DECLARE(zantordec)

G_END_DECLS

#endif /* ZANTOR_GST_ZANTORDEC_H */
