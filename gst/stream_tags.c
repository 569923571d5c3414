/* Tags of a tune. A module holds no title of its own, so the title is the one upstream gives
 * (a container's or a server's) or else the file's name, as file managers show it. */
#include "stream_tags.h"

gchar* zantor_stream_file_name(const gchar* uri) {
    if (uri == NULL) {
        return NULL;
    }
    GstUri* parsed = gst_uri_from_string(uri);
    if (parsed == NULL) {
        return NULL;
    }
    gchar* path = gst_uri_get_path(parsed);
    gst_uri_unref(parsed);
    if (path == NULL) {
        return NULL;
    }
    gchar* base = g_path_get_basename(path);
    g_free(path);
    gchar* name = NULL;
    /* A path that ends in a slash, or none at all, names no file. */
    if (g_strcmp0(base, ".") != 0 && g_strcmp0(base, G_DIR_SEPARATOR_S) != 0) {
        name = g_filename_display_name(base);
    }
    g_free(base);
    return name;
}

GstTagList* zantor_stream_tags_new(const GstTagList* upstream, const gchar* file_name,
                                   GstClockTime duration) {
    GstTagList* tags = upstream != NULL ? gst_tag_list_copy(upstream) : gst_tag_list_new_empty();
    if (file_name != NULL) {
        gst_tag_list_add(tags, GST_TAG_MERGE_KEEP, GST_TAG_TITLE, file_name, NULL);
    }
    gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_AUDIO_CODEC, "Future Composer 1.4", NULL);
    if (GST_CLOCK_TIME_IS_VALID(duration)) {
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_DURATION, duration, NULL);
    }
    return tags;
}
