/* The caps of the decoder's sound, and the hi-fi rate and channels chosen by what downstream
 * takes, so that a pipeline that asks for 48000 Hz stereo gets it rendered so, not resampled. */
#include "output_caps.h"

static GstStaticCaps every_sound = GST_STATIC_CAPS(ZANTOR_OUTPUT_CAPS);

GstCaps* zantor_output_caps_of(guint32 rate, guint32 channels) {
    GstAudioInfo info;
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16, (gint)rate, (gint)channels, NULL);
    return gst_audio_info_to_caps(&info);
}

GstCaps* zantor_output_caps_possible(zantor_sound sound) {
    if (sound == ZANTOR_SOUND_EXACT) {
        return zantor_output_caps_of(ZANTOR_EXACT_RATE, 1);
    }
    return gst_static_caps_get(&every_sound);
}

/* Sets *value to the int `field` of `structure` fixed nearest to *value. The fixation says FALSE
 * for a field that was fixed already, which is then the one to take. */
static void fixate_nearest(GstStructure* structure, const gchar* field, guint32* value) {
    gst_structure_fixate_field_nearest_int(structure, field, (gint)*value);
    gint chosen;
    if (gst_structure_get_int(structure, field, &chosen)) {
        *value = (guint32)chosen;
    }
}

void zantor_output_negotiate_hifi(GstPad* srcpad, zantor_output_format* format) {
    GstCaps* ours = zantor_output_caps_possible(ZANTOR_SOUND_HIFI);
    GstCaps* theirs = gst_pad_peer_query_caps(srcpad, ours);
    /* Downstream's caps come in the order it prefers them, so its first choice among ours
     * decides; an answer of ANY from a peer that ignores the filter is narrowed to ours. */
    GstCaps* taken = gst_caps_intersect_full(theirs, ours, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(theirs);
    gst_caps_unref(ours);
    if (!gst_caps_is_empty(taken)) {
        taken = gst_caps_make_writable(gst_caps_truncate(taken));
        GstStructure* first = gst_caps_get_structure(taken, 0);
        fixate_nearest(first, "rate", &format->rate);
        fixate_nearest(first, "channels", &format->channels);
    }
    gst_caps_unref(taken);
}
