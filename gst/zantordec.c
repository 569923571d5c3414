/* zantordec: plays a Future Composer 1.4 module that upstream hands over whole.
 *
 * Threads: upstream's streaming thread collects the module's bytes, chooses the sound with
 * downstream and opens the tune at upstream's end of stream; the source pad's task then renders
 * and pushes buffers; queries and seeks come from any thread. The properties, the tune, its
 * length and the segment are guarded by the object lock; a seek stops the task before it moves
 * the tune. */
#include "zantordec.h"

#include <gst/base/gstadapter.h>

#include "fc14_typefind.h"
#include "library_enums.h"
#include "output_caps.h"
#include "replay/module_size_limit.h"
#include "stream_tags.h"
#include "zantor/zantor.h"

GST_DEBUG_CATEGORY_STATIC(zantor_dec_debug);
#define GST_CAT_DEFAULT zantor_dec_debug

#define TOO_LARGE \
    "larger than " ZANTOR_MODULE_SIZE_LIMIT_TEXT ", which no Future Composer 1.4 module is"
/* zantor_seek replays the tune to the place sought, and goes no further than this: a seek past
 * it into the endless tune is refused. */
#define MAX_SEEK_SAMPLE G_GUINT64_CONSTANT(0x7FFFFFFF)
/* Samples a buffer, whatever the channels: one of the library's render calls of the exact sound,
 * as fc14 render writes them, some 0.74 s of the exact sound and 0.17 s of the hi-fi sound at
 * 48000 Hz stereo. Pushing a buffer costs about what rendering 300 samples of the exact sound
 * does: an hour in buffers of 1024 samples cost 1.29 times fc14 render, in 4096 1.08, in 16384
 * 1.0 (bench/element_against_fc14.py). A buffer pool was no cheaper than a fresh buffer of this
 * size. */
#define BUFFER_SAMPLES 16384
#define DEFAULT_PASSES 1
#define MAX_PASSES 1000

enum {
    PROP_0,
    PROP_PASSES,
    PROP_SOUND,
    PROP_RATE,
    PROP_CHANNELS,
    PROP_SEPARATION,
    PROP_FILTER,
    PROP_GAIN
};

/* One factory of the element: its name, its rank for decodebin, and the sound it plays unless
 * its "sound" property says otherwise. */
typedef struct {
    const gchar* factory;
    const gchar* type_name;
    guint rank;
    zantor_sound sound;
    const gchar* long_name;
    const gchar* description;
} ZantorDecFlavour;

/* The exact sound's output as the element's texts name it, at the library's rate. */
#define EXACT_OUTPUT_TEXT G_STRINGIFY(ZANTOR_EXACT_RATE) " Hz mono"

/* zantordec is what every player gets. zantorhifidec is ranked out of decodebin's sight, so that
 * a desktop whose players should all play hi-fi raises its rank above zantordec's
 * (GST_PLUGIN_FEATURE_RANK=zantorhifidec:MAX in the session's environment): no player offers a
 * way to set a decoder's property. */
static const ZantorDecFlavour flavours[] = {
    {"zantordec", "ZantorDec", GST_RANK_PRIMARY, ZANTOR_SOUND_EXACT, "Future Composer 1.4 decoder",
     "Plays Amiga Future Composer 1.4 modules, as the exact sound (" EXACT_OUTPUT_TEXT
     ", sample for sample) unless its property sound says otherwise"},
    {"zantorhifidec", "ZantorHifiDec", GST_RANK_NONE, ZANTOR_SOUND_HIFI,
     "Future Composer 1.4 hi-fi decoder",
     "Plays Amiga Future Composer 1.4 modules, as the hi-fi sound unless its property sound says "
     "otherwise; ranked none, for GST_PLUGIN_FEATURE_RANK=zantorhifidec:MAX to make every player "
     "play hi-fi"},
};

typedef struct {
    GstElementClass parent_class;
    const ZantorDecFlavour* flavour;
} ZantorDecClass;

typedef struct {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;

    /* Upstream's streaming thread's: the module's bytes so far, upstream's tags, and whether
     * the decoder is done with upstream's stream: its end has come (the module is whole) or its
     * bytes were refused as too many. Nothing that upstream sends after that opens a tune. */
    GstAdapter* module;
    GstTagList* upstream_tags;
    gboolean upstream_done;

    /* Guarded by the object lock. The properties, read when the tune opens: the passes and
     * the sound asked for, whose hi-fi rate and channels are the ones wanted when downstream
     * takes any. */
    guint passes;
    zantor_output_format asked;
    zantor_tune* tune; /* NULL until the whole module has come and opened */
    guint64 length;    /* frames the tune plays; ZANTOR_ENDLESS for ever */
    GstSegment segment;

    /* Set when the tune opens and by a seek, read by the task: never both at once. */
    guint32 rate;
    guint32 channels;
    guint32 seqnum;   /* of the seek behind the segment, for the segment and the end of stream */
    GstTagList* tags; /* to push after the caps; NULL once pushed */
    gboolean caps_pushed;
    gboolean segment_pushed;
    gboolean discont;
} ZantorDec;

/* Every flavour is a ZantorDec: the callbacks are set on its own pads and objects only. */
#define ZANTOR_DEC(object) ((ZantorDec*)(object))

/* GstElement's class, the parent of every flavour's. */
static GstElementClass* parent_class;

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(ZANTOR_FC14_CAPS));
static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(ZANTOR_OUTPUT_CAPS));

static GstClockTime samples_to_time(guint64 samples, guint32 rate) {
    return gst_util_uint64_scale_int(samples, GST_SECOND, (gint)rate);
}

/* The sample that plays at `time`. */
static guint64 time_to_sample(GstClockTime time, guint32 rate) {
    return gst_util_uint64_scale_int(time, (gint)rate, GST_SECOND);
}

/* The first sample that starts at or after `time`. */
static guint64 time_to_sample_after(GstClockTime time, guint32 rate) {
    return gst_util_uint64_scale_int_ceil(time, (gint)rate, GST_SECOND);
}

/* Samples (`samples` counted from the tune's start, or ZANTOR_ENDLESS) in a format of a query:
 * DEFAULT counts samples, TIME nanoseconds; an endless count is -1 in both. FALSE for other
 * formats. */
static gboolean samples_in_format(guint64 samples, guint32 rate, GstFormat format, gint64* value) {
    if (format != GST_FORMAT_DEFAULT && format != GST_FORMAT_TIME) {
        return FALSE;
    }
    if (samples == ZANTOR_ENDLESS) {
        *value = -1;
    } else {
        *value = (gint64)(format == GST_FORMAT_TIME ? samples_to_time(samples, rate) : samples);
    }
    return TRUE;
}

/* The name of the file upstream reads, from its URI; NULL when upstream has none. */
static gchar* zantor_dec_upstream_file_name(ZantorDec* self) {
    GstQuery* query = gst_query_new_uri();
    gchar* name = NULL;
    if (gst_pad_peer_query(self->sinkpad, query)) {
        gchar* uri = NULL;
        gst_query_parse_uri(query, &uri);
        name = zantor_stream_file_name(uri);
        g_free(uri);
    }
    gst_query_unref(query);
    return name;
}

/* Posts the error that the module cannot be played: "demo.fc4: <reason>", or the reason alone
 * when upstream names no file. */
static void zantor_dec_post_module_error(ZantorDec* self, GstStreamError code, const gchar* reason,
                                         gsize size) {
    gchar* name = zantor_dec_upstream_file_name(self);
    gchar* text = name != NULL ? g_strdup_printf("%s: %s", name, reason) : g_strdup(reason);
    gst_element_message_full(GST_ELEMENT(self), GST_MESSAGE_ERROR, GST_STREAM_ERROR, code, text,
                             g_strdup_printf("%" G_GSIZE_FORMAT " bytes from upstream", size),
                             __FILE__, GST_FUNCTION, __LINE__);
    g_free(name);
}

/* Opens the tune from the whole module in the sound asked for (the hi-fi one at the rate and
 * channels downstream takes), sets its length to the passes asked for and readies what the task
 * pushes first. FALSE, with an error posted, when the module cannot be played. */
static gboolean zantor_dec_open(ZantorDec* self) {
    GST_OBJECT_LOCK(self);
    const guint passes = self->passes;
    zantor_output_format format = self->asked;
    GST_OBJECT_UNLOCK(self);
    if (format.sound == ZANTOR_SOUND_HIFI) {
        zantor_output_negotiate_hifi(self->srcpad, &format);
    }

    const gsize size = gst_adapter_available(self->module);
    /* The library copies the bytes, so the adapter lets them go at once. */
    const void* bytes = size > 0 ? gst_adapter_map(self->module, size) : NULL;
    zantor_tune* tune = NULL;
    const zantor_status status = zantor_open_with(bytes, size, &format, &tune);
    if (bytes != NULL) {
        gst_adapter_unmap(self->module);
    }
    gst_adapter_clear(self->module);
    if (status != ZANTOR_OK) {
        zantor_dec_post_module_error(self,
                                     status == ZANTOR_ERROR_NOT_A_MODULE
                                         ? GST_STREAM_ERROR_WRONG_TYPE
                                         : GST_STREAM_ERROR_DECODE,
                                     zantor_status_message(status), size);
        return FALSE;
    }

    guint64 length = ZANTOR_ENDLESS;
    if (passes > 0) {
        zantor_pass_length measured = ZANTOR_PASS_LENGTH_INIT;
        zantor_measure_passes(tune, passes, &measured);
        length = measured.samples;
        zantor_set_length(tune, length, 0);
    }
    zantor_output(tune, &self->rate, &self->channels);
    const GstClockTime duration =
        length == ZANTOR_ENDLESS ? GST_CLOCK_TIME_NONE : samples_to_time(length, self->rate);
    GST_DEBUG_OBJECT(self,
                     "opened %" G_GSIZE_FORMAT " bytes, %u passes of %" G_GUINT64_FORMAT
                     " frames at %u Hz, %u channels",
                     size, passes, length, self->rate, self->channels);

    gchar* name = zantor_dec_upstream_file_name(self);
    self->tags = zantor_stream_tags_new(self->upstream_tags, name, duration);
    g_free(name);
    self->seqnum = gst_util_seqnum_next();
    self->caps_pushed = FALSE;
    self->segment_pushed = FALSE;
    self->discont = TRUE;

    GST_OBJECT_LOCK(self);
    self->tune = tune;
    self->length = length;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
    self->segment.duration = duration;
    GST_OBJECT_UNLOCK(self);
    return TRUE;
}

/* Pushes what must come before the next buffer: the caps and the tags once, and the segment
 * after the start and after each seek. GST_FLOW_NOT_NEGOTIATED when downstream refuses the
 * caps, GST_FLOW_FLUSHING when a seek or a stop flushes the pad before they are through. */
static GstFlowReturn zantor_dec_push_stream_events(ZantorDec* self) {
    if (!self->caps_pushed) {
        GstCaps* caps = zantor_output_caps_of(self->rate, self->channels);
        const gboolean accepted = gst_pad_set_caps(self->srcpad, caps);
        gst_caps_unref(caps);
        if (!accepted) {
            /* A flushing pad refuses every event: a seek or a stop that comes as soon as the
             * tune opens flushes it before the task's first turn, and that is no error. */
            GST_OBJECT_LOCK(self->srcpad);
            const gboolean flushing = GST_PAD_IS_FLUSHING(self->srcpad);
            GST_OBJECT_UNLOCK(self->srcpad);
            return flushing ? GST_FLOW_FLUSHING : GST_FLOW_NOT_NEGOTIATED;
        }
        self->caps_pushed = TRUE;
    }
    if (!self->segment_pushed) {
        GST_OBJECT_LOCK(self);
        GstEvent* segment = gst_event_new_segment(&self->segment);
        GST_OBJECT_UNLOCK(self);
        gst_event_set_seqnum(segment, self->seqnum);
        gst_pad_push_event(self->srcpad, segment);
        self->segment_pushed = TRUE;
    }
    if (self->tags != NULL) {
        gst_pad_push_event(self->srcpad, gst_event_new_tag(self->tags));
        self->tags = NULL;
    }
    return GST_FLOW_OK;
}

static void zantor_dec_push_eos(ZantorDec* self) {
    GstEvent* eos = gst_event_new_eos();
    gst_event_set_seqnum(eos, self->seqnum);
    gst_pad_push_event(self->srcpad, eos);
}

/* Where the segment stops the tune, if before its length. Under the object lock. */
static guint64 zantor_dec_end_sample(const ZantorDec* self) {
    guint64 end = self->length;
    if (GST_CLOCK_TIME_IS_VALID(self->segment.stop)) {
        end = MIN(end, time_to_sample_after(self->segment.stop, self->rate));
    }
    return end;
}

/* Renders the next buffer, up to the length and the segment's stop, into a new buffer; NULL at
 * the end. */
static GstBuffer* zantor_dec_render(ZantorDec* self) {
    const gsize frame_bytes = self->channels * sizeof(gint16);
    const guint64 frames = BUFFER_SAMPLES / self->channels;
    GstBuffer* buffer = gst_buffer_new_allocate(NULL, frames * frame_bytes, NULL);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    GST_OBJECT_LOCK(self);
    const guint64 position = zantor_position(self->tune);
    const guint64 end = zantor_dec_end_sample(self);
    const size_t wanted = position < end ? (size_t)MIN(frames, end - position) : 0;
    size_t written = 0;
    zantor_render(self->tune, (int16_t*)map.data, wanted, &written);
    GST_OBJECT_UNLOCK(self);
    gst_buffer_unmap(buffer, &map);
    if (written == 0) {
        gst_buffer_unref(buffer);
        return NULL;
    }
    gst_buffer_set_size(buffer, (gssize)(written * frame_bytes));
    const GstClockTime start = samples_to_time(position, self->rate);
    GST_BUFFER_PTS(buffer) = start;
    GST_BUFFER_DURATION(buffer) = samples_to_time(position + written, self->rate) - start;
    GST_BUFFER_OFFSET(buffer) = position;
    GST_BUFFER_OFFSET_END(buffer) = position + written;
    if (self->discont) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
        self->discont = FALSE;
    }
    return buffer;
}

/* The source pad's task: one buffer a turn, then the end of stream after the last one. */
static void zantor_dec_loop(gpointer user_data) {
    ZantorDec* self = ZANTOR_DEC(user_data);
    GstFlowReturn flow = zantor_dec_push_stream_events(self);
    if (flow == GST_FLOW_OK) {
        GstBuffer* buffer = zantor_dec_render(self);
        flow = buffer != NULL ? gst_pad_push(self->srcpad, buffer) : GST_FLOW_EOS;
    }
    if (flow == GST_FLOW_OK) {
        return;
    }
    GST_DEBUG_OBJECT(self, "pausing: %s", gst_flow_get_name(flow));
    gst_pad_pause_task(self->srcpad);
    if (flow == GST_FLOW_EOS) {
        zantor_dec_push_eos(self);
    } else if (flow == GST_FLOW_NOT_LINKED || flow < GST_FLOW_EOS) {
        GST_ELEMENT_FLOW_ERROR(self, flow);
        zantor_dec_push_eos(self);
    }
}

/* A seek's start in samples as a time that comes back to the same sample. */
static void sample_seek_start_to_time(GstSeekType type, gint64* value, guint32 rate) {
    if (type != GST_SEEK_TYPE_NONE && *value >= 0) {
        *value = (gint64)gst_util_uint64_scale_int_ceil((guint64)*value, GST_SECOND, (gint)rate);
    }
}

/* A seek's stop in samples as a time before which that many samples start. */
static void sample_seek_stop_to_time(GstSeekType type, gint64* value, guint32 rate) {
    if (type != GST_SEEK_TYPE_NONE && *value >= 0) {
        *value = (gint64)samples_to_time((guint64)*value, rate);
    }
}

/* A flushing seek, in time or in samples, at the normal rate: stops the task, moves the tune
 * to the sample that plays at the new start and starts the task again. */
static gboolean zantor_dec_seek(ZantorDec* self, GstEvent* event) {
    gdouble rate;
    GstFormat format;
    GstSeekFlags flags;
    GstSeekType start_type;
    GstSeekType stop_type;
    gint64 start;
    gint64 stop;
    gst_event_parse_seek(event, &rate, &format, &flags, &start_type, &start, &stop_type, &stop);
    GST_OBJECT_LOCK(self);
    const gboolean opened = self->tune != NULL;
    GST_OBJECT_UNLOCK(self);
    if (!opened || rate != 1.0 || (flags & GST_SEEK_FLAG_FLUSH) == 0 ||
        (format != GST_FORMAT_TIME && format != GST_FORMAT_DEFAULT)) {
        GST_DEBUG_OBJECT(self,
                         "refusing a seek: only flushing seeks at the normal rate, in time "
                         "or samples, once the module has come");
        return FALSE;
    }
    if (format == GST_FORMAT_DEFAULT) {
        sample_seek_start_to_time(start_type, &start, self->rate);
        sample_seek_stop_to_time(stop_type, &stop, self->rate);
    }
    /* Refused before the flush, so that the stream goes on where it was. */
    GST_OBJECT_LOCK(self);
    GstSegment probe = self->segment;
    const gboolean reachable =
        gst_segment_do_seek(&probe, rate, GST_FORMAT_TIME, flags, start_type, (guint64)start,
                            stop_type, (guint64)stop, NULL) &&
        MIN(time_to_sample(probe.position, self->rate), self->length) <= MAX_SEEK_SAMPLE;
    GST_OBJECT_UNLOCK(self);
    if (!reachable) {
        GST_DEBUG_OBJECT(self, "refusing a seek further than the tune can be replayed to");
        return FALSE;
    }

    const guint32 seqnum = gst_event_get_seqnum(event);
    GstEvent* flush_start = gst_event_new_flush_start();
    gst_event_set_seqnum(flush_start, seqnum);
    gst_pad_push_event(self->srcpad, flush_start);
    gst_pad_pause_task(self->srcpad);
    GST_PAD_STREAM_LOCK(self->srcpad);

    GST_OBJECT_LOCK(self);
    GstSegment sought = self->segment;
    gboolean valid = gst_segment_do_seek(&sought, rate, GST_FORMAT_TIME, flags, start_type,
                                         (guint64)start, stop_type, (guint64)stop, NULL);
    if (valid) {
        const guint64 sample = time_to_sample(sought.position, self->rate);
        /* Past the end of a tune that ends, the tune waits at its end, which renders nothing. */
        valid = zantor_seek(self->tune, MIN(sample, self->length)) == ZANTOR_OK;
        if (valid) {
            sought.start = sought.time = sought.position = samples_to_time(sample, self->rate);
            self->segment = sought;
        }
    }
    GST_OBJECT_UNLOCK(self);
    self->seqnum = seqnum;
    self->segment_pushed = FALSE;
    self->discont = TRUE;

    GstEvent* flush_stop = gst_event_new_flush_stop(TRUE);
    gst_event_set_seqnum(flush_stop, seqnum);
    gst_pad_push_event(self->srcpad, flush_stop);
    gst_pad_start_task(self->srcpad, zantor_dec_loop, self, NULL);
    GST_PAD_STREAM_UNLOCK(self->srcpad);
    return valid;
}

static gboolean zantor_dec_src_event(GstPad* pad, GstObject* parent, GstEvent* event) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
        const gboolean done = zantor_dec_seek(ZANTOR_DEC(parent), event);
        gst_event_unref(event);
        return done;
    }
    return gst_pad_event_default(pad, parent, event);
}

/* The caps the source pad gives: the tune's once they are pushed, and before that what the sound
 * asked for may be. */
static gboolean zantor_dec_answer_caps(ZantorDec* self, GstPad* pad, GstQuery* query) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == NULL) {
        GST_OBJECT_LOCK(self);
        const zantor_sound sound = self->asked.sound;
        GST_OBJECT_UNLOCK(self);
        caps = zantor_output_caps_possible(sound);
    }
    GstCaps* filter;
    gst_query_parse_caps(query, &filter);
    if (filter != NULL) {
        GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(caps);
        caps = both;
    }
    gst_query_set_caps_result(query, caps);
    gst_caps_unref(caps);
    return TRUE;
}

static gboolean zantor_dec_src_query(GstPad* pad, GstObject* parent, GstQuery* query) {
    ZantorDec* self = ZANTOR_DEC(parent);
    GstFormat format;
    gint64 value;
    gboolean answered = FALSE;
    switch (GST_QUERY_TYPE(query)) {
        case GST_QUERY_CAPS:
            return zantor_dec_answer_caps(self, pad, query);
        case GST_QUERY_POSITION:
            gst_query_parse_position(query, &format, NULL);
            GST_OBJECT_LOCK(self);
            answered = self->tune != NULL &&
                       samples_in_format(zantor_position(self->tune), self->rate, format, &value);
            GST_OBJECT_UNLOCK(self);
            if (answered) {
                gst_query_set_position(query, format, value);
            }
            return answered;
        case GST_QUERY_DURATION:
            gst_query_parse_duration(query, &format, NULL);
            GST_OBJECT_LOCK(self);
            answered =
                self->tune != NULL && samples_in_format(self->length, self->rate, format, &value);
            GST_OBJECT_UNLOCK(self);
            if (answered) {
                gst_query_set_duration(query, format, value);
            }
            return answered;
        case GST_QUERY_SEEKING:
            gst_query_parse_seeking(query, &format, NULL, NULL, NULL);
            GST_OBJECT_LOCK(self);
            answered =
                self->tune != NULL && samples_in_format(self->length, self->rate, format, &value);
            GST_OBJECT_UNLOCK(self);
            if (answered) {
                gst_query_set_seeking(query, format, TRUE, 0, value);
            }
            return answered;
        default:
            return gst_pad_query_default(pad, parent, query);
    }
}

static GstFlowReturn zantor_dec_chain(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
    (void)pad;
    ZantorDec* self = ZANTOR_DEC(parent);
    if (self->upstream_done) {
        gst_buffer_unref(buffer);
        return GST_FLOW_EOS;
    }
    const gsize size = gst_adapter_available(self->module) + gst_buffer_get_size(buffer);
    if (size > ZANTOR_MODULE_SIZE_LIMIT) {
        gst_buffer_unref(buffer);
        /* Refused for good: once the error says the stream cannot be played, the end of stream
         * that upstream sends after it must not open the bytes held so far, nor may a smaller
         * buffer after this one join them. */
        self->upstream_done = TRUE;
        gst_adapter_clear(self->module);
        zantor_dec_post_module_error(self, GST_STREAM_ERROR_DECODE, TOO_LARGE, size);
        return GST_FLOW_ERROR;
    }
    gst_adapter_push(self->module, buffer);
    return GST_FLOW_OK;
}

static gboolean zantor_dec_sink_event(GstPad* pad, GstObject* parent, GstEvent* event) {
    ZantorDec* self = ZANTOR_DEC(parent);
    GstTagList* tags;
    switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_CAPS:
        case GST_EVENT_SEGMENT:
        case GST_EVENT_FLUSH_START:
            /* Upstream's bytes and their caps: the source pad has its own caps, segment and
             * seeks. */
            gst_event_unref(event);
            return TRUE;
        case GST_EVENT_FLUSH_STOP:
            /* Upstream went back in its bytes: the module comes again from its start. */
            if (!self->upstream_done) {
                gst_adapter_clear(self->module);
            }
            gst_event_unref(event);
            return TRUE;
        case GST_EVENT_TAG:
            gst_event_parse_tag(event, &tags);
            if (self->upstream_tags == NULL) {
                self->upstream_tags = gst_tag_list_copy(tags);
            } else {
                gst_tag_list_insert(self->upstream_tags, tags, GST_TAG_MERGE_REPLACE);
            }
            gst_event_unref(event);
            return TRUE;
        case GST_EVENT_EOS:
            gst_event_unref(event);
            if (self->upstream_done) {
                return TRUE;
            }
            self->upstream_done = TRUE;
            return zantor_dec_open(self) &&
                   gst_pad_start_task(self->srcpad, zantor_dec_loop, self, NULL);
        default:
            return gst_pad_event_default(pad, parent, event);
    }
}

/* Forgets the module and its tune, ready for the next stream. The task is stopped. */
static void zantor_dec_reset(ZantorDec* self) {
    gst_adapter_clear(self->module);
    g_clear_pointer(&self->upstream_tags, gst_tag_list_unref);
    g_clear_pointer(&self->tags, gst_tag_list_unref);
    self->upstream_done = FALSE;
    GST_OBJECT_LOCK(self);
    zantor_close(&self->tune);
    self->length = ZANTOR_ENDLESS;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
    GST_OBJECT_UNLOCK(self);
}

static GstStateChangeReturn zantor_dec_change_state(GstElement* element,
                                                    GstStateChange transition) {
    ZantorDec* self = ZANTOR_DEC(element);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        zantor_dec_reset(self);
    }
    const GstStateChangeReturn result = parent_class->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        /* Both pads are flushing now, so the task has ended its turn and nothing starts it. */
        gst_pad_stop_task(self->srcpad);
        zantor_dec_reset(self);
    }
    return result;
}

static void zantor_dec_set_property(GObject* object, guint id, const GValue* value,
                                    GParamSpec* property) {
    ZantorDec* self = ZANTOR_DEC(object);
    GST_OBJECT_LOCK(self);
    switch (id) {
        case PROP_PASSES:
            self->passes = g_value_get_uint(value);
            break;
        case PROP_SOUND:
            self->asked.sound = (zantor_sound)g_value_get_enum(value);
            break;
        case PROP_RATE:
            self->asked.rate = g_value_get_uint(value);
            break;
        case PROP_CHANNELS:
            self->asked.channels = g_value_get_uint(value);
            break;
        case PROP_SEPARATION:
            self->asked.separation = g_value_get_uint(value);
            break;
        case PROP_FILTER:
            self->asked.filter = (zantor_filter)g_value_get_enum(value);
            break;
        case PROP_GAIN:
            self->asked.gain = g_value_get_double(value);
            break;
        default:
            G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
    GST_OBJECT_UNLOCK(self);
}

static void zantor_dec_get_property(GObject* object, guint id, GValue* value,
                                    GParamSpec* property) {
    ZantorDec* self = ZANTOR_DEC(object);
    GST_OBJECT_LOCK(self);
    switch (id) {
        case PROP_PASSES:
            g_value_set_uint(value, self->passes);
            break;
        case PROP_SOUND:
            g_value_set_enum(value, (gint)self->asked.sound);
            break;
        case PROP_RATE:
            g_value_set_uint(value, self->asked.rate);
            break;
        case PROP_CHANNELS:
            g_value_set_uint(value, self->asked.channels);
            break;
        case PROP_SEPARATION:
            g_value_set_uint(value, self->asked.separation);
            break;
        case PROP_FILTER:
            g_value_set_enum(value, (gint)self->asked.filter);
            break;
        case PROP_GAIN:
            g_value_set_double(value, self->asked.gain);
            break;
        default:
            G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
    GST_OBJECT_UNLOCK(self);
}

static void zantor_dec_finalize(GObject* object) {
    ZantorDec* self = ZANTOR_DEC(object);
    zantor_dec_reset(self);
    g_object_unref(self->module);
    G_OBJECT_CLASS(parent_class)->finalize(object);
}

/* Read when the module has come, so that a change takes effect from the next stream. */
#define PROPERTY_FLAGS (G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY)

static void zantor_dec_install_properties(GObjectClass* object_class, zantor_sound sound) {
    const zantor_output_format hifi = ZANTOR_OUTPUT_FORMAT_INIT;
    g_object_class_install_property(
        object_class, PROP_PASSES,
        g_param_spec_uint("passes", "Passes",
                          "How many times the tune plays through its sequence before the end of "
                          "stream (0: for ever, with no duration)",
                          0, MAX_PASSES, DEFAULT_PASSES, PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_SOUND,
        g_param_spec_enum("sound", "Sound",
                          "The exact sound (" EXACT_OUTPUT_TEXT
                          ", sample for sample the format's own "
                          "player's) or the hi-fi sound (what the machine sent to its outputs, "
                          "band-limited, at the rate and channels downstream takes)",
                          zantor_sound_enum_get_type(), (gint)sound, PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_RATE,
        g_param_spec_uint("rate", "Rate",
                          "The hi-fi sound's rate in Hz where downstream takes any; where it asks "
                          "for rates, the nearest of them to this",
                          ZANTOR_HIFI_LOWEST_RATE, ZANTOR_HIFI_HIGHEST_RATE, hifi.rate,
                          PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_CHANNELS,
        g_param_spec_uint("channels", "Channels",
                          "The hi-fi sound's channels where downstream takes either: 2, stereo "
                          "(voices 1 and 4 left, 2 and 3 right), or 1, the mix of both sides",
                          1, 2, hifi.channels, PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_SEPARATION,
        g_param_spec_uint("separation", "Separation",
                          "The hi-fi sound's stereo separation in per cent, from 0 (both sides "
                          "alike) to 100 (each side its own voices only)",
                          0, 100, hifi.separation, PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_FILTER,
        g_param_spec_enum("filter", "Filter",
                          "The hi-fi sound's output filters, modelled on the machine's output "
                          "circuits (-led: with the low-pass the power light switches in)",
                          zantor_filter_enum_get_type(), (gint)hifi.filter, PROPERTY_FLAGS));
    g_object_class_install_property(
        object_class, PROP_GAIN,
        g_param_spec_double("gain", "Gain",
                            "The hi-fi sound's gain in dB; what it takes past full scale is "
                            "clipped. The exact sound has none",
                            ZANTOR_GAIN_LOWEST, ZANTOR_GAIN_HIGHEST, hifi.gain, PROPERTY_FLAGS));
}

static void zantor_dec_class_init(gpointer klass, gpointer class_data) {
    const ZantorDecFlavour* flavour = class_data;
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    ((ZantorDecClass*)klass)->flavour = flavour;
    parent_class = g_type_class_peek_parent(klass);
    object_class->set_property = zantor_dec_set_property;
    object_class->get_property = zantor_dec_get_property;
    object_class->finalize = zantor_dec_finalize;
    element_class->change_state = zantor_dec_change_state;
    zantor_dec_install_properties(object_class, flavour->sound);

    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(element_class, flavour->long_name, "Codec/Decoder/Audio",
                                          flavour->description, "ZANTOR <zantor@example.org>");
}

static void zantor_dec_init(GTypeInstance* instance, gpointer klass) {
    ZantorDec* self = ZANTOR_DEC(instance);
    self->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(self->sinkpad, zantor_dec_chain);
    gst_pad_set_event_function(self->sinkpad, zantor_dec_sink_event);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);

    self->srcpad = gst_pad_new_from_static_template(&src_template, "src");
    gst_pad_set_event_function(self->srcpad, zantor_dec_src_event);
    gst_pad_set_query_function(self->srcpad, zantor_dec_src_query);
    gst_element_add_pad(GST_ELEMENT(self), self->srcpad);

    self->module = gst_adapter_new();
    self->passes = DEFAULT_PASSES;
    const zantor_output_format hifi = ZANTOR_OUTPUT_FORMAT_INIT;
    self->asked = hifi;
    self->asked.sound = ((ZantorDecClass*)klass)->flavour->sound;
    self->length = ZANTOR_ENDLESS;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
}

gboolean zantor_dec_register(GstPlugin* plugin) {
    GST_DEBUG_CATEGORY_INIT(zantor_dec_debug, "zantordec", 0, "Future Composer 1.4 decoder");
    for (gsize i = 0; i < G_N_ELEMENTS(flavours); ++i) {
        const GTypeInfo info = {
            .class_size = sizeof(ZantorDecClass),
            .class_init = zantor_dec_class_init,
            .class_data = &flavours[i],
            .instance_size = sizeof(ZantorDec),
            .instance_init = zantor_dec_init,
        };
        const GType type =
            g_type_register_static(GST_TYPE_ELEMENT, flavours[i].type_name, &info, 0);
        if (!gst_element_register(plugin, flavours[i].factory, flavours[i].rank, type)) {
            return FALSE;
        }
    }
    return TRUE;
}
