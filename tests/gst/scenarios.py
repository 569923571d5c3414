"""The GStreamer suite: the real GStreamer with the plugin just built. The type finder and
zantordec are run by gst-launch-1.0, gst-discoverer-1.0, gst-inspect-1.0, gst-play-1.0 and
playbin as a desktop runs them, and in this process (python-gi) for seeks, queries, tags and
the errors of bad input; the MIME type and the menu entry are installed by cmake --install into
a prefix of the suite's own and asked for as a file manager asks. Every sound must be fc14 render's, sample for sample.

    scenarios.py --fc14 FC14 --library LIBZANTOR.SO --plugin-dir DIR --demo DEMO --build DIR
                 --cmake CMAKE --work DIR SCENARIO
"""

import argparse
import ctypes
import itertools
import os
import shutil
import sys
import threading

import captured_sound
import gst_env
from gst_env import GstFailure, run_ok

RATE = captured_sound.RATE
EXACT_CAPS = "audio/x-raw,format=S16LE,rate=22050,channels=1"
# The bytes of a module's header and first sequence row.
MODULE_MINIMUM = 193
TOO_LARGE = "larger than 16 MiB, which no Future Composer 1.4 module is"


def nanoseconds(samples):
    return samples * 1_000_000_000 // RATE


def time_text(samples):
    """A time as GStreamer's programs print it: 0:00:29.540000000."""
    ns = nanoseconds(samples)
    seconds, fraction = divmod(ns, 1_000_000_000)
    return f"{seconds // 3600}:{seconds // 60 % 60:02}:{seconds % 60:02}.{fraction:09}"


def same_sound(got, want, what):
    """A file sink's samples: no device is in the way, so every one must be the render's."""
    captured_sound.expect_same(got, want, what)


def expect_in(text, wanted, what):
    missing = [line for line in wanted if line not in text]
    if missing:
        raise GstFailure(f"{what} lacks {missing}:\n{text}")


class Suite:
    def __init__(self, options, scenario):
        self.fc14 = options.fc14
        self.library = options.library
        self.demo = options.demo
        self.plugin_dir = options.plugin_dir
        self.build = options.build
        self.cmake = options.cmake
        self.root = options.work
        self.work = os.path.join(options.work, scenario)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.env = gst_env.private_environment(self.plugin_dir, self.work)
        self._renders = {}

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as out:
            out.write(data)
        return self.path(name)

    def render(self, loops=1):
        """fc14 render's samples of the demo: one pass as it renders by default, or `loops`."""
        return self.render_with([] if loops == 1 else ["--loops", str(loops)])

    def render_with(self, options):
        """fc14 render's samples of the demo with `options`, interleaved by channel."""
        key = tuple(options)
        if key not in self._renders:
            self._renders[key] = captured_sound.render(self.fc14, self.demo, options)
        return self._renders[key]

    def demo_bytes(self):
        with open(self.demo, "rb") as module:
            return module.read()

    def library_names(self):
        """The names of the sounds and of the filters, as the library just built lists them."""
        library = ctypes.CDLL(self.library)
        library.zantor_sound_name.restype = ctypes.c_char_p
        library.zantor_filter_name.restype = ctypes.c_char_p
        return ([library.zantor_sound_name(i).decode()
                 for i in range(library.zantor_sound_count())],
                [library.zantor_filter_name(i).decode()
                 for i in range(library.zantor_filter_count())])

    def in_process(self):
        """GStreamer in this process, with the private environment."""
        os.environ.update(self.env)
        import pipelines
        return pipelines


def launch(suite):
    """decodebin finds the decoder by the type finder's caps and plays the exact sound."""
    out = suite.path("out.raw")
    log = run_ok(["gst-launch-1.0", "-v", "filesrc", f"location={suite.demo}", "!", "decodebin",
                  "!", "audioconvert", "!", EXACT_CAPS, "!", "filesink", f"location={out}"],
                 suite.env)
    expect_in(log, ["GstTypeFindElement:typefind.GstPad:src: caps = audio/x-fc14",
                    "ZantorDec:zantordec0.GstPad:src: caps = audio/x-raw, format=(string)S16LE"],
              "gst-launch-1.0 -v")
    same_sound(captured_sound.read_samples(out), suite.render(), "decodebin's sound")


def discoverer(suite):
    """gst-discoverer-1.0 tells the length of one pass, the caps and the tags."""
    log = run_ok(["gst-discoverer-1.0", "-v", suite.demo], suite.env)
    expect_in(log, [f"Duration: {time_text(len(suite.render()))}\n", "Seekable: yes",
                    "audio #0: audio/x-fc14", "Codec:\n      audio/x-fc14", "Channels: 1",
                    "Sample rate: 22050", "Depth: 16", "title: demo.fc4",
                    "audio codec: Future Composer 1.4"], "gst-discoverer-1.0")


def inspect(suite):
    """gst-inspect-1.0 lists both factories, their properties and the type finder of the plugin;
    the sound and filter properties offer exactly the library's sounds and filters."""
    plugin = os.path.join(suite.plugin_dir, gst_env.PLUGIN_FILE)
    sounds, filters = suite.library_names()
    cases = [
        # (factory, its rank as gst-inspect-1.0 prints it, the default sound)
        ("zantordec", "primary (256)", "exact"),
        ("zantorhifidec", "none (0)", "hifi"),
    ]
    for factory, rank, sound in cases:
        log = run_ok(["gst-inspect-1.0", factory], suite.env)
        expect_in(log, [f"Filename                 {plugin}\n",
                        "Klass                    Codec/Decoder/Audio\n",
                        f"Rank                     {rank}\n",
                        "SINK template: 'sink'\n    Availability: Always\n    Capabilities:\n"
                        "      audio/x-fc14\n",
                        "SRC template: 'src'\n    Availability: Always\n    Capabilities:\n"
                        "      audio/x-raw\n                 format: S16LE\n",
                        "rate: [ 8000, 192000 ]\n", "channels: [ 1, 2 ]\n",
                        "passes              : ", "Range: 0 - 1000 Default: 1 \n",
                        "rate                : ", "Range: 8000 - 192000 Default: 48000 \n",
                        "channels            : ", "Range: 1 - 2 Default: 2 \n",
                        "separation          : ", "Range: 0 - 100 Default: 50 \n",
                        "gain                : ",
                        "Double. Range:             -24 -              12 Default:               0 \n",
                        f'Enum "ZantorSound" Default: {sounds.index(sound)}, "{sound}"\n',
                        'Enum "ZantorFilter" Default: 0, "none"\n'],
                  f"gst-inspect-1.0 {factory}")
        # Each enum lists the library's names in the library's order, and nothing else.
        for enum, names in (("ZantorSound", sounds), ("ZantorFilter", filters)):
            after = log[log.index(f'Enum "{enum}"'):].split("\n")[1:]
            values = [line.split()[:2] for line in
                      itertools.takewhile(lambda line: line.lstrip().startswith("("), after)]
            wanted = [[f"({number}):", name] for number, name in enumerate(names)]
            if values != wanted:
                raise GstFailure(f"gst-inspect-1.0 {factory} lists {enum} as {values}, "
                                 f"where the library has {names}")
    log = run_ok(["gst-inspect-1.0", "zantor"], suite.env)
    expect_in(log, ["audio/x-fc14: fc4", "zantordec: Future Composer 1.4 decoder",
                    "zantorhifidec: Future Composer 1.4 hi-fi decoder"],
              "gst-inspect-1.0 zantor")


def players(suite):
    """The players built on playbin play the demo to its end, and from a start position."""
    uri = "file://" + os.path.abspath(suite.demo)
    cases = [
        # (what, the command before its sink and file, whether the sink keeps time, the sample
        # the sound starts at)
        ("gst-launch-1.0 playbin", ["gst-launch-1.0", "playbin", f"uri={uri}"], False, 0),
        ("gst-play-1.0", ["gst-play-1.0", "--no-interactive"], False, 0),
        ("gst-play-1.0 with playbin3", ["gst-play-1.0", "--no-interactive", "--use-playbin3"],
         False, 0),
        # gst-play-1.0 sets the pipeline playing at once and seeks to its start position only
        # when its main loop takes the message that the pipeline has prerolled. A file sink that
        # does not keep time takes the whole tune in a few milliseconds, so that on a busy machine
        # the tune can end before that seek; gst-play then ends at the end of stream that waits
        # on its bus, while the sound from the start position is still coming. A sink that keeps
        # time, as a device does, takes only a moment of the tune before the seek, and the seek's
        # flush empties the file of it; the start is near the end so that the rest plays in a few
        # seconds.
        ("gst-play-1.0 from 27 s", ["gst-play-1.0", "--no-interactive", "-s", "27"], True,
         27 * RATE),
    ]
    for number, (what, command, keeps_time, start) in enumerate(cases):
        out = suite.path(f"player{number}.raw")
        sink = f"filesink location={out}" + (" sync=true" if keeps_time else "")
        if command[0] == "gst-launch-1.0":
            command = command + [f"audio-sink={sink}"]
            ended = 'Got EOS from element "playbin0"'
        else:
            command = command + [f"--audiosink={sink}", suite.demo]
            ended = "Reached end of play list."
        log = run_ok(command, suite.env)
        expect_in(log, [ended], what)
        same_sound(captured_sound.read_samples(out), suite.render()[start:], what)


# The hi-fi sound as fc14 render gives it and as the decoder gives it: what comes after filesrc
# and before filesink, and fc14 render's options.
HIFI_PIPELINES = [
    # (what, the decoder and the caps after it, fc14 render's options)
    ("48000 Hz stereo that the caps ask for",
     "zantordec sound=hifi ! audio/x-raw,rate=48000,channels=2", ["--hifi", "--rate", "48000"]),
    ("44100 Hz mono that the caps ask for",
     "zantordec sound=hifi ! audio/x-raw,rate=44100,channels=1", ["--rate", "44100", "--mono"]),
    ("the A500's filters with the LED at 96000 Hz, separation 100",
     "zantordec sound=hifi filter=a500-led separation=100 ! audio/x-raw,rate=96000",
     ["--rate", "96000", "--filter", "a500-led", "--stereo", "100"]),
    ("the properties' 32000 Hz mono, where downstream takes any",
     "zantordec sound=hifi rate=32000 channels=1 filter=a1200",
     ["--rate", "32000", "--mono", "--filter", "a1200"]),
    ("of the rates the caps list, the nearest to the property's",
     "zantordec sound=hifi rate=80000 ! audio/x-raw,rate={22050,44100,96000}",
     ["--rate", "96000"]),
    ("zantorhifidec as it is", "zantorhifidec", ["--hifi"]),
    ("a gain of -3.5 dB", "zantordec sound=hifi gain=-3.5 ! audio/x-raw,rate=48000,channels=2",
     ["--gain", "-3.5"]),
    ("a gain of 12 dB, which clips the demo's peaks", "zantorhifidec gain=12 filter=a500",
     ["--gain", "12", "--filter", "a500"]),
]


def hifi(suite):
    """The hi-fi sound is fc14 render's, sample for sample, at the rate and channels that
    downstream asks for or else the properties give; the exact sound is never resampled."""
    for number, (what, decoder, options) in enumerate(HIFI_PIPELINES):
        out = suite.path(f"hifi{number}.raw")
        run_ok(["gst-launch-1.0", "-q", "filesrc", f"location={suite.demo}", "!",
                *decoder.split(), "!", "filesink", f"location={out}"], suite.env)
        same_sound(captured_sound.read_samples(out), suite.render_with(options), what)
    _, err, status = gst_env.run(["gst-launch-1.0", "filesrc", f"location={suite.demo}", "!",
                                  "zantordec", "!", "audio/x-raw,rate=48000,channels=2", "!",
                                  "fakesink"], suite.env)
    if status == 0:
        raise GstFailure("the exact sound was taken by caps that ask for 48000 Hz stereo")


HIFI_RATE = 48000


def hifi_seek(suite):
    """In the hi-fi sound the duration, the position and the seeks count frames of its rate."""
    gst = suite.in_process()
    Gst = gst.Gst
    reference = suite.render_with(["--hifi", "--rate", str(HIFI_RATE)])
    frames = len(reference) // 2
    caps = f"audio/x-raw,format=S16LE,rate={HIFI_RATE},channels=2"
    description = (f"filesrc location={suite.demo} ! zantordec sound=hifi ! "
                   f"appsink name=out sync=false caps={caps}")

    def time_of(frame):
        return frame * Gst.SECOND // HIFI_RATE

    cases = [
        # (what, format, start, stop, first frame, end frame)
        ("10 s", Gst.Format.TIME, 10 * Gst.SECOND, -1, 10 * HIFI_RATE, frames),
        ("frames 123457 to 264600", Gst.Format.DEFAULT, 123457, 264600, 123457, 264600),
        ("2 s to 3 s", Gst.Format.TIME, 2 * Gst.SECOND, 3 * Gst.SECOND, 2 * HIFI_RATE,
         3 * HIFI_RATE),
    ]
    for what, format, start, stop, first, end in cases:
        with gst.Pipeline(description) as pipeline:
            pipeline.preroll()
            pad = pipeline.decoder_pad()
            answers = {
                "the duration in frames": (gst.query(pad, "duration", Gst.Format.DEFAULT),
                                           frames),
                "the duration in time": (gst.query(pad, "duration", Gst.Format.TIME),
                                         time_of(frames)),
            }
            pipeline.seek(format, start, stop)
            sound = pipeline.pull()
            answers["the first buffer's time"] = (pipeline.first_pts, time_of(first))
            answers["the position at the end in frames"] = (
                gst.query(pad, "position", Gst.Format.DEFAULT), end)
            for told, (value, wanted) in answers.items():
                if value != wanted:
                    raise GstFailure(f"hi-fi, a seek to {what}: {told} is {value}, not {wanted}")
            same_sound(sound, reference[2 * first:2 * end], f"the hi-fi sound after {what}")


def hifi_players(suite):
    """Players play the hi-fi sound when asked: a desktop by raising zantorhifidec's rank, for
    every player on it, and a program on playbin by setting the decoder's properties."""
    uri = "file://" + os.path.abspath(suite.demo)
    env = dict(suite.env, GST_PLUGIN_FEATURE_RANK="zantorhifidec:MAX")
    for number, extra in enumerate([[], ["--use-playbin3"]]):
        out = suite.path(f"player{number}.raw")
        log = run_ok(["gst-play-1.0", "--no-interactive", *extra,
                      f"--audiosink=filesink location={out}", suite.demo], env)
        expect_in(log, ["Reached end of play list."], f"gst-play-1.0 {' '.join(extra)}")
        same_sound(captured_sound.read_samples(out), suite.render_with(["--hifi"]),
                   f"gst-play-1.0 {' '.join(extra)} with zantorhifidec ranked first")

    gst = suite.in_process()
    Gst = gst.Gst
    out = suite.path("element-setup.raw")

    def setup(_, element):
        factory = element.get_factory()
        if factory is not None and factory.get_name() == "zantordec":
            for name, value in (("sound", "hifi"), ("filter", "a1200"), ("channels", "1")):
                Gst.util_set_object_arg(element, name, value)

    with gst.Pipeline(f'playbin uri={uri} audio-sink="filesink location={out}"') as pipeline:
        pipeline.pipeline.connect("element-setup", setup)
        message = pipeline.end()
    if message.type != Gst.MessageType.EOS:
        raise GstFailure(f"playbin with the decoder set up for hi-fi failed: "
                         f"{message.parse_error()[0].message}")
    same_sound(captured_sound.read_samples(out),
               suite.render_with(["--hifi", "--filter", "a1200", "--mono"]),
               "playbin with the decoder set up for hi-fi in element-setup")


# Here about one seek in four lands before the task's first caps, so that a hundred of them
# meet that moment for sure.
EARLY_SEEKS = 100


def seek(suite):
    """A seek gives fc14 render's samples from the sample that plays at the time sought."""
    gst = suite.in_process()
    Gst = gst.Gst
    reference = suite.render()
    cases = [
        # (what, format, start, stop, first sample, end sample)
        ("10 s", Gst.Format.TIME, 10 * Gst.SECOND, -1, 220500, len(reference)),
        ("30 us after 10 s, within sample 220500", Gst.Format.TIME, 10 * Gst.SECOND + 30_000, -1,
         220500, len(reference)),
        ("samples 123457 to 264600", Gst.Format.DEFAULT, 123457, 264600, 123457, 264600),
        ("2 s to 3 s", Gst.Format.TIME, 2 * Gst.SECOND, 3 * Gst.SECOND, 44100, 66150),
        ("past the end", Gst.Format.TIME, 40 * Gst.SECOND, -1, len(reference), len(reference)),
    ]
    description = f"filesrc location={suite.demo} ! decodebin ! audioconvert ! {gst.SINK}"
    for what, format, start, stop, first, end in cases:
        with gst.Pipeline(description) as pipeline:
            pipeline.preroll()
            pipeline.seek(format, start, stop)
            same_sound(pipeline.pull(), reference[first:end], f"the sound after a seek to {what}")
            if first < end and pipeline.first_pts != nanoseconds(first):
                raise GstFailure(f"after a seek to {what} the first buffer is stamped "
                                 f"{pipeline.first_pts} ns, not {nanoseconds(first)}")
    with gst.Pipeline(description) as pipeline:
        pipeline.preroll()
        pipeline.pull()
        pipeline.seek(Gst.Format.TIME, 10 * Gst.SECOND)
        same_sound(pipeline.pull(), reference[220500:], "a seek to 10 s after the end of stream")

    # A seek as soon as the module has come, while the decoder's task starts: whether the flush
    # comes before the task's first caps or after, the pipeline prerolls with no error. The
    # moment varies, so the seek is made many times.
    module = suite.demo_bytes()

    def seek_at_once(pipeline):
        upstream = gst.Upstream(pipeline.decoder())
        upstream.push(module)
        upstream.end()
        if not pipeline.pipeline.seek(1.0, Gst.Format.TIME, Gst.SeekFlags.FLUSH,
                                      Gst.SeekType.SET, 10 * Gst.SECOND, Gst.SeekType.NONE, -1):
            raise GstFailure("a seek to 10 s as soon as the module has come was refused")

    for number in range(EARLY_SEEKS):
        with gst.Pipeline(f"zantordec ! {gst.SINK}") as pipeline:
            pipeline.preroll(seek_at_once)
            error = pipeline.bus_error()
            sound = pipeline.pull(limit=1)
        if error is not None:
            raise GstFailure(f"a seek to 10 s as soon as the module has come gave the error "
                             f"'{error}' (seek {number + 1} of {EARLY_SEEKS})")
        same_sound(sound, reference[220500:220500 + len(sound)],
                   "the sound after a seek to 10 s as soon as the module has come")

    # A seek from another thread while the playing stream is at a chosen moment: the task is
    # held with that buffer or its end of stream on the way out of the decoder until the seek's
    # flush reaches it. The stream goes on from the place sought to its end, and that end of
    # stream carries the seek's number, by which a player tells it from one that came before.
    buffer_kind, event_kind = Gst.PadProbeType.BUFFER, Gst.PadProbeType.EVENT_DOWNSTREAM
    moments = [
        # (the moment, what the task is held with, which of them)
        ("its first buffer", buffer_kind, lambda buffer: buffer.offset == 0),
        ("its second buffer", buffer_kind, lambda buffer: buffer.offset > 0),
        ("its last buffer", buffer_kind, lambda buffer: buffer.offset_end == len(reference)),
        ("its end of stream", event_kind, lambda event: event.type == Gst.EventType.EOS),
    ]
    for moment, kind, chosen in moments:
        with gst.Pipeline(f"filesrc location={suite.demo} ! zantordec ! {gst.SINK}") as pipeline:
            held = gst.Held(pipeline.decoder_pad(), kind, chosen)
            pipeline.pipeline.set_state(Gst.State.PLAYING)
            held.wait(moment)
            seqnum = pipeline.seek(Gst.Format.TIME, 10 * Gst.SECOND)
            sound = pipeline.pull()
            message = pipeline.end()
        what = f"a seek to 10 s with {moment} on its way"
        if message.type != Gst.MessageType.EOS:
            raise GstFailure(f"{what} ended in the error '{message.parse_error()[0].message}'")
        if message.get_seqnum() != seqnum:
            raise GstFailure(f"after {what} the end of stream is numbered {message.get_seqnum()}, "
                             f"not {seqnum} as the seek")
        if pipeline.first_pts != nanoseconds(220500):
            raise GstFailure(f"after {what} the first buffer is stamped {pipeline.first_pts} ns, "
                             f"not {nanoseconds(220500)}")
        same_sound(sound, reference[220500:], f"the sound after {what}")


def passes(suite):
    """The property passes sets the length and the duration; 0 plays for ever."""
    gst = suite.in_process()
    Gst = gst.Gst
    for count in (1, 2):
        reference = suite.render(count)
        with gst.Pipeline(f"filesrc location={suite.demo} ! zantordec passes={count} ! "
                          f"{gst.SINK}") as pipeline:
            pipeline.preroll()
            pad = pipeline.decoder_pad()
            answers = {
                "the decoder's duration in samples": gst.query(pad, "duration", Gst.Format.DEFAULT),
                "the decoder's duration in time": gst.query(pad, "duration", Gst.Format.TIME),
                "the pipeline's duration": gst.query(pipeline.pipeline, "duration",
                                                     Gst.Format.TIME),
            }
            sound = pipeline.pull()
            answers["the decoder's position at the end in samples"] = gst.query(
                pad, "position", Gst.Format.DEFAULT)
            answers["the decoder's position at the end in time"] = gst.query(
                pad, "position", Gst.Format.TIME)
            for what, value in answers.items():
                wanted = len(reference) if "samples" in what else nanoseconds(len(reference))
                if value != wanted:
                    raise GstFailure(f"passes={count}: {what} is {value}, not {wanted}")
            same_sound(sound, reference, f"the sound of passes={count}")

    reference = suite.render(3)
    with gst.Pipeline(f"filesrc location={suite.demo} ! zantordec passes=0 ! "
                      f"{gst.SINK}") as pipeline:
        pipeline.preroll()
        duration = gst.query(pipeline.decoder_pad(), "duration", Gst.Format.TIME)
        if duration != -1:
            raise GstFailure(f"passes=0: the duration is {duration}, not unknown (-1)")
        sound = pipeline.pull(limit=len(reference) + RATE)
        if len(sound) < len(reference) + RATE:
            raise GstFailure(f"passes=0 ended after {len(sound)} samples")
        same_sound(sound[:len(reference)], reference, "the first three passes of passes=0")

    # The endless tune is replayed to the place sought and only so far: a seek past that is
    # refused, and the stream goes on where it was, never from elsewhere.
    with gst.Pipeline(f"filesrc location={suite.demo} ! zantordec passes=0 ! "
                      f"{gst.SINK}") as pipeline:
        pipeline.preroll()
        far = 100000 * Gst.SECOND
        if pipeline.pipeline.seek(1.0, Gst.Format.TIME, Gst.SeekFlags.FLUSH, Gst.SeekType.SET,
                                  far, Gst.SeekType.NONE, -1):
            raise GstFailure("passes=0: a seek to 100000 s, past where the tune can be "
                             "replayed to, was taken")
        sound = pipeline.pull(limit=RATE)
        if pipeline.first_pts >= Gst.SECOND:
            raise GstFailure(f"passes=0: after a refused seek the stream went on from "
                             f"{pipeline.first_pts} ns, not from where it was")
        same_sound(sound, reference[:len(sound)], "the sound after a refused seek")


def streams(suite):
    """The title is the stream's own or the file's name, the codec and the duration are told,
    and a stream that upstream starts again is taken from its new start."""
    gst = suite.in_process()
    Gst = gst.Gst
    module = suite.demo_bytes()
    reference = suite.render()

    def feed(title=None, restart=False):
        def push(pipeline):
            source = pipeline.pipeline.get_by_name("src")
            if title is not None:
                given = Gst.TagList.new_empty()
                given.add_value(Gst.TagMergeMode.REPLACE, Gst.TAG_TITLE, title)
                source.send_event(Gst.Event.new_tag(given))
            if restart:
                arrived = threading.Event()
                decoder = pipeline.decoder().get_static_pad("sink")
                decoder.add_probe(Gst.PadProbeType.BUFFER, lambda *_: arrived.set() or
                                  Gst.PadProbeReturn.REMOVE)
                source.push_buffer(Gst.Buffer.new_wrapped(module[:1000]))
                if not arrived.wait(30):
                    raise GstFailure("the first bytes never reached the decoder")
                source.send_event(Gst.Event.new_flush_start())
                source.send_event(Gst.Event.new_flush_stop(True))
            source.push_buffer(Gst.Buffer.new_wrapped(module))
            source.end_of_stream()
        return push

    appsrc = f"appsrc name=src caps=audio/x-fc14 ! zantordec ! {gst.SINK}"
    cases = [
        # (what, pipeline, what feeds it, the title wanted)
        ("a file", f"filesrc location={suite.demo} ! decodebin ! {gst.SINK}", None, "demo.fc4"),
        ("a stream with a title", appsrc, feed(title="Given Title"), "Given Title"),
        ("a stream without a name", appsrc, feed(), None),
        ("a stream started again after 1000 bytes", appsrc, feed(restart=True), None),
    ]
    for what, description, source, title in cases:
        with gst.Pipeline(description) as pipeline:
            pipeline.preroll(source)
            same_sound(pipeline.pull(), reference, f"the sound of {what}")
            found = pipeline.tags()
        told = {
            Gst.TAG_TITLE: gst.tag_value(found, Gst.TAG_TITLE),
            Gst.TAG_AUDIO_CODEC: gst.tag_value(found, Gst.TAG_AUDIO_CODEC),
            Gst.TAG_DURATION: gst.tag_value(found, Gst.TAG_DURATION),
        }
        wanted = {
            Gst.TAG_TITLE: title,
            Gst.TAG_AUDIO_CODEC: "Future Composer 1.4",
            Gst.TAG_DURATION: nanoseconds(len(reference)),
        }
        if told != wanted:
            raise GstFailure(f"the tags of {what} are {told}, not {wanted}")


def file_comments(suite, path):
    """The Vorbis comments of a FLAC file as metaflac reads them, or of an Ogg Vorbis file as sox
    reads them, by name."""
    if path.endswith(".flac"):
        listed = run_ok(["metaflac", "--export-tags-to=-", path], suite.env)
    else:
        listed = run_ok(["sox", "--info", "-a", path], suite.env)
    return dict(line.split("=", 1) for line in listed.splitlines() if "=" in line)


def replay_gain(suite):
    """A player that decodes a FLAC or an Ogg Vorbis file fc14 render wrote finds the track's
    ReplayGain (gain and peak) the file's comments hold, and its title."""
    gst = suite.in_process()
    Gst = gst.Gst
    for sound in ([], ["--hifi"]):
        for extension in ("flac", "ogg"):
            path = suite.path(f"demo.{extension}")
            run_ok([suite.fc14, "render", suite.demo, "--seconds", "10", *sound, "-o", path],
                   suite.env)
            comments = file_comments(suite, path)
            with gst.Pipeline(f"filesrc location={path} ! decodebin ! fakesink") as pipeline:
                found = pipeline.play_tags()
            what = f"{' '.join(['render', *sound])} to {extension}"
            for tag, comment in ((Gst.TAG_TRACK_GAIN, "REPLAYGAIN_TRACK_GAIN"),
                                 (Gst.TAG_TRACK_PEAK, "REPLAYGAIN_TRACK_PEAK")):
                if comment not in comments:
                    raise GstFailure(f"the {what} has no {comment}: {comments}")
                held = float(comments[comment].removesuffix(" dB"))
                present, value = found.get_double(tag)
                if not present or abs(value - held) > 1e-9:
                    raise GstFailure(f"GStreamer reads {tag} {value if present else 'nowhere'} "
                                     f"in the {what}, which holds {comment}={comments[comment]}")
            title = gst.tag_value(found, Gst.TAG_TITLE)
            if title != comments.get("TITLE") or title != "demo":
                raise GstFailure(f"GStreamer reads the title {title!r} in the {what}, which "
                                 f"holds {comments.get('TITLE')!r}")


# Each bad file goes through its pipeline this many times, so that the decoder's error, the end
# of stream that follows it and the stop meet in many orders.
BAD_INPUT_RUNS = 20


def bad_input(suite):
    """A file that cannot be played ends its pipeline with an error from the decoder that says
    why, every time, and a stream refused for its size stays refused."""
    # In this process, not by gst-launch-1.0: gst-launch-1.0 1.22 quits its main loop from the
    # streaming thread when an error comes, and waits for ever when the error comes before the
    # loop runs, as it does for a file that fails at once on a busy machine.
    gst = suite.in_process()
    Gst = gst.Gst
    module = suite.demo_bytes()
    cases = [
        # (file, its bytes, the element after filesrc, the error's text)
        ("notes.bin", b"These are notes, not a module.\n" * 20, "zantordec",
         "notes.bin: not a Future Composer 1.4 module"),
        ("short.fc4", module[:MODULE_MINIMUM - 1], "decodebin",
         "short.fc4: too short for a Future Composer 1.4 module (its header and first row need "
         "193 bytes)"),
        ("empty.fc4", b"", "zantordec", "empty.fc4: the file is empty"),
        ("huge.fc4", module + bytes(17 * 1024 * 1024), "decodebin", f"huge.fc4: {TOO_LARGE}"),
    ]
    for name, data, element, error in cases:
        description = f"filesrc location={suite.write(name, data)} ! {element} ! fakesink"
        for number in range(BAD_INPUT_RUNS):
            with gst.Pipeline(description) as pipeline:
                message = pipeline.end()
            if message.type != Gst.MessageType.ERROR:
                raise GstFailure(f"{name} through {element} played to its end, not to the "
                                 f"error '{error}' (run {number + 1})")
            text = message.parse_error()[0].message
            if gst.message_source(message) != "zantordec" or text != error:
                raise GstFailure(f"{name} through {element} ended with the error '{text}' from "
                                 f"{gst.message_source(message)}, not the decoder's '{error}' "
                                 f"(run {number + 1})")

    # A stream that grows past 16 MiB, then a buffer small enough to fit below the limit, then
    # its end: once refused, nothing of it is taken or plays.
    with gst.Pipeline("zantordec ! fakesink") as pipeline:
        pipeline.pipeline.set_state(Gst.State.PAUSED)
        upstream = gst.Upstream(pipeline.decoder())
        megabyte = bytes(1024 * 1024)
        answers = [upstream.push(part).value_nick
                   for part in [module] + [megabyte] * 16 + [module[:100]]]
        upstream.end()
        duration = gst.query(pipeline.decoder_pad(), "duration", Gst.Format.DEFAULT)
        error = pipeline.bus_error()
    if answers[:16] != ["ok"] * 16 or "ok" in answers[16:]:
        raise GstFailure(f"a stream that grows past 16 MiB: the decoder answers {answers} to its "
                         "buffers, not ok to the first 16 only")
    if duration is not None or error != TOO_LARGE:
        raise GstFailure(f"a stream refused for its size, then ended: the decoder plays "
                         f"{duration} samples of it, after the error '{error}'")


def installed_prefix(suite):
    return os.path.join(suite.root, "install", "prefix")


def install(suite):
    """cmake --install puts the plugin where GStreamer looks, the MIME type and the menu entry
    where the desktop looks; the installed plugin loads."""
    prefix = installed_prefix(suite)
    shutil.rmtree(prefix, ignore_errors=True)
    run_ok([suite.cmake, "--install", suite.build, "--prefix", prefix], suite.env)
    plugins_dir = run_ok(["pkg-config", "--variable=pluginsdir", "gstreamer-1.0"], suite.env)
    gst_prefix = run_ok(["pkg-config", "--variable=prefix", "gstreamer-1.0"], suite.env)
    plugin_dir = os.path.join(prefix, os.path.relpath(plugins_dir.strip(), gst_prefix.strip()))
    plugin = os.path.join(plugin_dir, gst_env.PLUGIN_FILE)
    for path in (plugin, os.path.join(prefix, "share/mime/packages/zantor.xml"),
                 os.path.join(prefix, "share/applications/fc14.desktop")):
        if not os.path.isfile(path):
            raise GstFailure(f"cmake --install did not install {path}")
    env = gst_env.private_environment(plugin_dir, suite.work)
    expect_in(run_ok(["gst-inspect-1.0", "zantordec"], env), [f"Filename                 {plugin}"],
              "gst-inspect-1.0 of the installed plugin")
    run_ok(["update-mime-database", os.path.join(prefix, "share/mime")], env)
    run_ok(["update-desktop-database", os.path.join(prefix, "share/applications")], env)


def desktop_environment(suite, desktop):
    """A desktop session that knows the installed prefix's share/ and the system's."""
    env = dict(suite.env)
    home = suite.path("home")
    os.makedirs(home, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(installed_prefix(suite), "share"),
               XDG_DATA_DIRS="/usr/local/share:/usr/share")
    env.pop("XDG_CURRENT_DESKTOP", None)
    if desktop:
        env["XDG_CURRENT_DESKTOP"] = desktop
    return env


# xdg-mime asks shared-mime-info's database through perl's File::MimeInfo on a plain session,
# and through GIO, as GNOME's file manager does, on GNOME.
DESKTOPS = ["", "GNOME"]


def mime(suite):
    """A module is audio/x-fc14 by its name and by its magic."""
    module = suite.demo_bytes()
    cases = [
        # (file, its bytes, its type)
        ("demo.fc4", module, "audio/x-fc14"),
        ("tune", module, "audio/x-fc14"),
        ("notes.txt", b"These are notes, not a module.\n", "text/plain"),
    ]
    for desktop in DESKTOPS:
        env = desktop_environment(suite, desktop)
        for name, data, wanted in cases:
            found = run_ok(["xdg-mime", "query", "filetype", suite.write(name, data)], env).strip()
            if found != wanted:
                raise GstFailure(f"xdg-mime on {desktop or 'a plain session'} takes {name} for "
                                 f"{found or 'nothing'}, not {wanted}")


def desktop(suite):
    """The menu entry is valid and plays modules: the one application for audio/x-fc14."""
    entry = os.path.join(installed_prefix(suite), "share/applications/fc14.desktop")
    run_ok(["desktop-file-validate", entry], suite.env)
    with open(entry, encoding="utf-8") as lines:
        expect_in(lines.read(), ["Exec=fc14 play %F\n", "Terminal=true\n",
                                 "MimeType=audio/x-fc14;\n"], entry)
    for desktop in DESKTOPS:
        env = desktop_environment(suite, desktop)
        found = run_ok(["xdg-mime", "query", "default", "audio/x-fc14"], env).strip()
        if found != "fc14.desktop":
            raise GstFailure(f"xdg-mime on {desktop or 'a plain session'} opens audio/x-fc14 "
                             f"with {found or 'nothing'}, not fc14.desktop")


SCENARIOS = {scenario.__name__: scenario for scenario in (
    launch, discoverer, inspect, players, hifi, hifi_seek, hifi_players, seek, passes, streams,
    replay_gain, bad_input, install, mime, desktop)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--fc14", "--library", "--plugin-dir", "--demo", "--build", "--cmake", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    options = parser.parse_args()
    try:
        SCENARIOS[options.scenario](Suite(options, options.scenario))
    except (GstFailure, captured_sound.SoundMismatch) as failure:
        print(f"gst.{options.scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"gst.{options.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
