"""Whether the web player's sound starves while its views draw: the demo looping in Debian's
headless Chromium with the oscilloscopes and the pattern view shown, for a while, and then the
figures of that stretch: the display frames a second the page got, the quanta the renderer's ring
could not fill and the fewest and most frames it held (its own count), and the browser's count of
the output's underruns (AudioContext.playbackStats, an experimental feature of Chromium's, turned
on for this run alone).

    /usr/bin/python3 -B bench/web_views_starvation.py --site build/web/site [--seconds 60]
        [--sound exact|hifi]

Run it beside a load of one's own to see the figures on a busy machine."""

import argparse
import json
import os
import sys
import time

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path[:0] = [os.path.join(SOURCE, "tests", "web"), os.path.join(SOURCE, "tests", "common")]
import web_page  # noqa: E402

# Counts the page's display frames and keeps each AudioContext it makes, from before its first
# script runs.
WATCH_SCRIPT = """
const Made = window.AudioContext;
window.watchedContexts = [];
window.AudioContext = class extends Made {
    constructor(...options) { super(...options); window.watchedContexts.push(this); }
};
window.displayFrames = 0;
const count = () => { window.displayFrames += 1; requestAnimationFrame(count); };
requestAnimationFrame(count);
"""

FIGURES_SCRIPT = """
const context = window.watchedContexts[window.watchedContexts.length - 1];
return {frames: window.displayFrames, now: performance.now(),
        playback: context.playbackStats ? context.playbackStats.toJSON() : null};
"""

RING_SCRIPT = """
import(new URL('js/app.js', document.baseURI)).then(({player}) => arguments[0](player.ringFigures()));
"""


def with_playback_stats(make_options):
    def options(*arguments):
        made = make_options(*arguments)
        made.add_argument("--enable-experimental-web-platform-features")
        return made
    return options


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--sound", choices=["exact", "hifi"], default="exact")
    parser.add_argument("--work", default=os.path.join(SOURCE, "build", "views-starvation"))
    args = parser.parse_args()
    web_page.chromium_options = with_playback_stats(web_page.chromium_options)
    with web_page.PageRun(args.site, args.work) as page:
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": WATCH_SCRIPT})
        page.driver.refresh()
        page.click("loop")
        if args.sound == "hifi":
            page.choose("sound", "hifi")
        page.add_files([os.path.join(SOURCE, "examples", "demo.fc4")])
        page.wait_for("the demo playing", lambda: page.text("state") == "playing")
        for control in ("show-scopes", "show-patterns"):
            if not page.element(control).is_selected():
                page.click(control)
        before = page.driver.execute_script(FIGURES_SCRIPT)
        time.sleep(args.seconds)
        after = page.driver.execute_script(FIGURES_SCRIPT)
        ring = page.driver.execute_async_script(RING_SCRIPT)
        seconds = (after["now"] - before["now"]) / 1000
        print(json.dumps({
            "sound": page.text("sound-text"),
            "seconds": round(seconds, 2),
            "display frames a second": round((after["frames"] - before["frames"]) / seconds, 1),
            "ring since the tune started": ring,
            "browser's playback before": before["playback"],
            "browser's playback after": after["playback"],
            "errors": page.error_lines(),
        }, indent=2))


if __name__ == "__main__":
    main()
