/* zantordec: plays a Future Composer 1.4 module that upstream hands over whole.
 *
 * Threads: upstream's streaming thread collects the module's bytes and opens the tune at
 * upstream's end of stream; the source pad's task then renders and pushes buffers; queries and
 * seeks come from any thread. The tune, its length and the segment are guarded by the object
 * lock; a seek stops the task before it moves the tune. */
#include "zantordec.h"

#include <gst/audio/audio.h>
#include <gst/base/gstadapter.h>

#include "fc14_typefind.h"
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
/* About 46 ms of the exact sound a buffer. */
#define BUFFER_SAMPLES 1024
#define DEFAULT_PASSES 1
#define MAX_PASSES 1000

enum { PROP_0, PROP_PASSES };

struct _ZantorDec {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;

    /* Upstream's streaming thread's: the module's bytes so far, upstream's tags, and whether
     * the decoder is done with upstream's stream: its end has come (the module is whole) or its
     * bytes were refused as too many. Nothing that upstream sends after that opens a tune. */
    GstAdapter* module;
    GstTagList* upstream_tags;
    gboolean upstream_done;

    /* Guarded by the object lock. */
    guint passes;
    zantor_tune* tune; /* NULL until the whole module has come and opened */
    guint64 length;    /* samples the tune plays; ZANTOR_ENDLESS for ever */
    GstSegment segment;

    /* Set when the tune opens and by a seek, read by the task: never both at once. */
    guint32 rate;
    guint32 channels;
    guint32 seqnum;   /* of the seek behind the segment, for the segment and the end of stream */
    GstTagList* tags; /* to push after the caps; NULL once pushed */
    gboolean caps_pushed;
    gboolean segment_pushed;
    gboolean discont;
};

G_DEFINE_TYPE_WITH_CODE(ZantorDec, zantor_dec, GST_TYPE_ELEMENT,
                        GST_DEBUG_CATEGORY_INIT(zantor_dec_debug, "zantordec", 0,
                                                "Future Composer 1.4 decoder"))
GST_ELEMENT_REGISTER_DEFINE(zantordec, "zantordec", GST_RANK_PRIMARY, ZANTOR_TYPE_DEC)

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(ZANTOR_FC14_CAPS));

/* The exact sound. An output of another rate or of two channels would join these caps, and
 * zantor_dec_output_caps, which asks the tune, would give them. */
#define OUTPUT_CAPS \
    "audio/x-raw, format = (string) " GST_AUDIO_NE(S16) ", layout = (string) interleaved, " \
    "rate = (int) " G_STRINGIFY(ZANTOR_EXACT_RATE) ", channels = (int) 1"
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(OUTPUT_CAPS));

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

/* Opens the tune from the whole module, sets its length to the passes asked for and readies
 * what the task pushes first. FALSE, with an error posted, when the module cannot be played. */
static gboolean zantor_dec_open(ZantorDec* self) {
    const gsize size = gst_adapter_available(self->module);
    /* The library copies the bytes, so the adapter lets them go at once. */
    const void* bytes = size > 0 ? gst_adapter_map(self->module, size) : NULL;
    zantor_tune* tune = NULL;
    const zantor_status status = zantor_open(bytes, size, &tune);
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

    GST_OBJECT_LOCK(self);
    const guint passes = self->passes;
    GST_OBJECT_UNLOCK(self);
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
                     "opened %" G_GSIZE_FORMAT " bytes, %u passes of %" G_GUINT64_FORMAT " samples",
                     size, passes, length);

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

/* The caps of what the tune renders, as the library says it renders it. */
static GstCaps* zantor_dec_output_caps(const ZantorDec* self) {
    GstAudioInfo info;
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16, (gint)self->rate, (gint)self->channels,
                              NULL);
    return gst_audio_info_to_caps(&info);
}

/* Pushes what must come before the next buffer: the caps and the tags once, and the segment
 * after the start and after each seek. GST_FLOW_NOT_NEGOTIATED when downstream refuses the
 * caps, GST_FLOW_FLUSHING when a seek or a stop flushes the pad before they are through. */
static GstFlowReturn zantor_dec_push_stream_events(ZantorDec* self) {
    if (!self->caps_pushed) {
        GstCaps* caps = zantor_dec_output_caps(self);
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
    GstBuffer* buffer = gst_buffer_new_allocate(NULL, BUFFER_SAMPLES * frame_bytes, NULL);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    GST_OBJECT_LOCK(self);
    const guint64 position = zantor_position(self->tune);
    const guint64 end = zantor_dec_end_sample(self);
    const size_t wanted = position < end ? (size_t)MIN(BUFFER_SAMPLES, end - position) : 0;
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

static gboolean zantor_dec_src_query(GstPad* pad, GstObject* parent, GstQuery* query) {
    ZantorDec* self = ZANTOR_DEC(parent);
    GstFormat format;
    gint64 value;
    gboolean answered = FALSE;
    switch (GST_QUERY_TYPE(query)) {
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
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(zantor_dec_parent_class)->change_state(element, transition);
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
    if (id != PROP_PASSES) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
        return;
    }
    GST_OBJECT_LOCK(self);
    self->passes = g_value_get_uint(value);
    GST_OBJECT_UNLOCK(self);
}

static void zantor_dec_get_property(GObject* object, guint id, GValue* value,
                                    GParamSpec* property) {
    ZantorDec* self = ZANTOR_DEC(object);
    if (id != PROP_PASSES) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
        return;
    }
    GST_OBJECT_LOCK(self);
    g_value_set_uint(value, self->passes);
    GST_OBJECT_UNLOCK(self);
}

static void zantor_dec_finalize(GObject* object) {
    ZantorDec* self = ZANTOR_DEC(object);
    zantor_dec_reset(self);
    g_object_unref(self->module);
    G_OBJECT_CLASS(zantor_dec_parent_class)->finalize(object);
}

static void zantor_dec_class_init(ZantorDecClass* klass) {
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    object_class->set_property = zantor_dec_set_property;
    object_class->get_property = zantor_dec_get_property;
    object_class->finalize = zantor_dec_finalize;
    element_class->change_state = zantor_dec_change_state;

    g_object_class_install_property(
        object_class, PROP_PASSES,
        g_param_spec_uint("passes", "Passes",
                          "How many times the tune plays through its sequence before the end of "
                          "stream (0: for ever, with no duration)",
                          0, MAX_PASSES, DEFAULT_PASSES,
                          G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY));

    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(
        element_class, "Future Composer 1.4 decoder", "Codec/Decoder/Audio",
        "Plays Amiga Future Composer 1.4 modules as 22050 Hz mono sound, sample for sample",
        "ZANTOR <zantor@example.org>");
}

static void zantor_dec_init(ZantorDec* self) {
    self->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(self->sinkpad, zantor_dec_chain);
    gst_pad_set_event_function(self->sinkpad, zantor_dec_sink_event);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);

    self->srcpad = gst_pad_new_from_static_template(&src_template, "src");
    gst_pad_set_event_function(self->srcpad, zantor_dec_src_event);
    gst_pad_set_query_function(self->srcpad, zantor_dec_src_query);
    gst_pad_use_fixed_caps(self->srcpad);
    gst_element_add_pad(GST_ELEMENT(self), self->srcpad);

    self->module = gst_adapter_new();
    self->passes = DEFAULT_PASSES;
    self->length = ZANTOR_ENDLESS;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
}
