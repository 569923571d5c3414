"""GStreamer in this process (python-gi) for what the command-line programs cannot show: seeks,
the decoder's answers to queries, and the tags it sends. Import this module only once the
private environment (gst_env) is in os.environ: GStreamer reads it when it starts."""

import array
import faulthandler
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstApp", "1.0")
# GstApp gives the appsink and appsrc of a parsed pipeline their methods (try_pull_sample,
# push_buffer).
from gi.repository import Gst, GstApp  # noqa: E402,F401

from gst_env import TOOL_TIMEOUT, GstFailure  # noqa: E402

Gst.init(None)

WAIT = 30 * Gst.SECOND
# The exact sound, as the suite's appsink takes it.
EXACT_CAPS = "audio/x-raw,format=S16LE,rate=22050,channels=1"
SINK = f"appsink name=out sync=false caps={EXACT_CAPS}"


class Pipeline:
    """A pipeline whose last element is SINK, or a fakesink where no sound is wanted."""

    def __init__(self, description):
        self.description = description
        self.pipeline = Gst.parse_launch(description)
        self.sink = self.pipeline.get_by_name("out")
        self.bus = self.pipeline.get_bus()
        self.first_pts = None

    def __enter__(self):
        # The waits below have time limits and a state change has none: a pipeline still open
        # after this has stalled, and the scenario ends with this process's stacks instead.
        faulthandler.dump_traceback_later(TOOL_TIMEOUT, exit=True)
        return self

    def __exit__(self, *_):
        self.pipeline.set_state(Gst.State.NULL)
        faulthandler.cancel_dump_traceback_later()

    def bus_error(self):
        """The text of the first error on the bus, or None."""
        message = self.bus.pop_filtered(Gst.MessageType.ERROR)
        return message.parse_error()[0].message if message else None

    def _settle(self, what):
        result, _, _ = self.pipeline.get_state(WAIT)
        if result != Gst.StateChangeReturn.SUCCESS:
            raise GstFailure(f"{what} of '{self.description}' did not complete ({result}): "
                             f"{self.bus_error()}")

    def preroll(self, feed=None):
        """Pauses the pipeline and waits for its first buffer; `feed`, if given, is called with
        the pipeline in between, to push what its appsrc plays."""
        self.pipeline.set_state(Gst.State.PAUSED)
        if feed is not None:
            feed(self)
        self._settle("the preroll")

    def seek(self, format, start, stop=-1):
        """A flushing, accurate seek of the whole pipeline, waited for; its sequence number,
        which the end of stream after it carries."""
        stop_type = Gst.SeekType.NONE if stop < 0 else Gst.SeekType.SET
        event = Gst.Event.new_seek(1.0, format, Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE,
                                   Gst.SeekType.SET, start, stop_type, stop)
        seqnum = event.get_seqnum()
        if not self.pipeline.send_event(event):
            raise GstFailure(f"the seek to {start} ({format.value_nick}) was refused")
        self._settle("the seek")
        return seqnum

    def pull(self, limit=None):
        """Plays and takes the samples up to the end of stream, or the first `limit` of them."""
        self.pipeline.set_state(Gst.State.PLAYING)
        samples = array.array("h")
        while limit is None or len(samples) < limit:
            sample = self.sink.try_pull_sample(WAIT)
            if sample is None:
                if self.sink.is_eos():
                    break
                raise GstFailure(f"'{self.description}' gave no sound for 30 s: "
                                 f"{self.bus_error()}")
            buffer = sample.get_buffer()
            if self.first_pts is None:
                self.first_pts = buffer.pts
            mapped, info = buffer.map(Gst.MapFlags.READ)
            samples.frombytes(bytes(info.data))
            buffer.unmap(info)
        return samples

    def end(self):
        """Plays the pipeline until it ends; the message that ends it, an error or the end of
        stream."""
        self.pipeline.set_state(Gst.State.PLAYING)
        message = self.bus.timed_pop_filtered(WAIT, Gst.MessageType.ERROR | Gst.MessageType.EOS)
        if message is None:
            raise GstFailure(f"'{self.description}' neither ended nor failed in 30 s")
        return message

    def play_tags(self):
        """Plays the pipeline to its end; the tags its sink posted on the way, merged."""
        self.pipeline.set_state(Gst.State.PLAYING)
        merged = Gst.TagList.new_empty()
        wanted = Gst.MessageType.ERROR | Gst.MessageType.EOS | Gst.MessageType.TAG
        while True:
            message = self.bus.timed_pop_filtered(WAIT, wanted)
            if message is None:
                raise GstFailure(f"'{self.description}' neither ended nor failed in 30 s")
            if message.type == Gst.MessageType.ERROR:
                raise GstFailure(f"'{self.description}' failed: {message.parse_error()[0].message}")
            if message.type == Gst.MessageType.EOS:
                return merged
            merged = merged.merge(message.parse_tag(), Gst.TagMergeMode.APPEND)

    def tags(self):
        """The tags the sink has posted so far, merged."""
        merged = Gst.TagList.new_empty()
        while True:
            message = self.bus.pop_filtered(Gst.MessageType.TAG)
            if message is None:
                return merged
            merged = merged.merge(message.parse_tag(), Gst.TagMergeMode.APPEND)

    def decoder_pad(self):
        """The source pad of the zantordec in the pipeline, autoplugged or named."""
        for element in iterate(self.pipeline.iterate_recurse()):
            if element.get_factory() and element.get_factory().get_name() == "zantordec":
                return element.get_static_pad("src")
        raise GstFailure(f"no zantordec in '{self.description}'")

    def decoder(self):
        return self.decoder_pad().get_parent_element()


class Upstream:
    """A source pad of this process's own that feeds an element's sink pad. What it pushes has
    been handled by the element when the call returns, so that a scenario knows how far the
    element has gone. The element must be active (its pipeline paused) before one is made."""

    def __init__(self, element):
        self.pad = Gst.Pad.new("upstream", Gst.PadDirection.SRC)
        self.pad.set_active(True)
        if self.pad.link(element.get_static_pad("sink")) != Gst.PadLinkReturn.OK:
            raise GstFailure(f"no link from a pad of the suite's own to {element.get_name()}")
        self.pad.push_event(Gst.Event.new_stream_start("upstream"))
        self.pad.push_event(Gst.Event.new_caps(Gst.Caps.from_string("audio/x-fc14")))
        segment = Gst.Segment()
        segment.init(Gst.Format.BYTES)
        self.pad.push_event(Gst.Event.new_segment(segment))

    def push(self, data):
        """Pushes bytes; the element's answer, a Gst.FlowReturn."""
        return self.pad.push(Gst.Buffer.new_wrapped(data))

    def end(self):
        self.pad.push_event(Gst.Event.new_eos())


class Held:
    """Holds a pad's streaming thread at the first item that `chosen` picks, a buffer or an
    event on its way out of the pad, until a flush reaches the pad: what is made meanwhile from
    another thread meets that moment of the stream every time, whatever the machine's load."""

    def __init__(self, pad, kind, chosen):
        self.chosen = chosen
        self.reached = threading.Event()
        self.flushed = threading.Event()
        pad.add_probe(kind, self._hold)
        pad.add_probe(Gst.PadProbeType.EVENT_FLUSH, lambda *_: self.flushed.set() or
                      Gst.PadProbeReturn.OK)

    def _hold(self, _, info):
        item = info.get_buffer() if info.type & Gst.PadProbeType.BUFFER else info.get_event()
        if not self.reached.is_set() and self.chosen(item):
            self.reached.set()
            self.flushed.wait(TOOL_TIMEOUT)
        return Gst.PadProbeReturn.OK

    def wait(self, what):
        if not self.reached.wait(TOOL_TIMEOUT):
            raise GstFailure(f"the stream never came to {what}")


def message_source(message):
    """The factory name of the element that posted a message ("zantordec"), or its path."""
    source = message.src
    factory = source.get_factory() if isinstance(source, Gst.Element) else None
    return factory.get_name() if factory else source.get_path_string()


def iterate(iterator):
    while True:
        result, item = iterator.next()
        if result == Gst.IteratorResult.DONE:
            return
        if result == Gst.IteratorResult.OK:
            yield item
        else:
            iterator.resync()


def query(pad_or_element, what, format):
    """A position or duration query in `format`; None when it is not answered."""
    answered, value = getattr(pad_or_element, f"query_{what}")(format)
    return value if answered else None


def tag_value(tags, name):
    found, value = tags.get_string(name) if name != Gst.TAG_DURATION else tags.get_uint64(name)
    return value if found else None
