"""One run of the web player for a scenario: the built page served on a free port of 127.0.0.1
by web/serve.py, and Debian's Chromium, headless with a fresh profile, driven through
chromedriver. Every wait has a bound; when one runs out, or a check fails, the failure shows
what the page showed (its error lines, title, state and time) and what the browser logged, and
a screenshot of the page stays in the scenario's folder."""

import array
import base64
import os
import shutil
import subprocess
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SERVER = os.path.join(os.path.dirname(__file__), "..", "..", "web", "serve.py")
# axe-core, from npm (tests/web/package.json), as scripts/install-deps.sh installs it.
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core",
                   "axe.min.js")
# The rules of WCAG 2.0, 2.1 and 2.2 at levels A and AA, by axe's tags for them.
WCAG_AA_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]
# Generous: a loaded two-core machine still plays in real time, but may be slow to start.
WAIT_SECONDS = 30
POLL_SECONDS = 0.05

# Renders samples of a playlist entry through the page's own audio path (app.js's player,
# the same module instance the page runs), in the sound chosen on the page (the hi-fi one at
# `rate`), and hands back their bytes, since WebDriver carries only JSON.
RENDER_SCRIPT = """
const [index, start, count, rate, done] = arguments;
import(new URL('js/app.js', document.baseURI)).then(async ({player}) => {
    const {samples} = await player.render(index, {start, count, rate});
    const bytes = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    done({samples: btoa(text)});
}).catch((error) => done({error: String(error)}));
"""


class Failure(Exception):
    pass


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def chromium_options(profile, downloads, autoplay):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", "--window-size=900,1100"]
    if autoplay:
        # Without it a live AudioContext waits for a click on the page before it sounds.
        arguments.append("--autoplay-policy=no-user-gesture-required")
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for argument in arguments:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


class PageRun:
    def __init__(self, site, work, autoplay=True):
        if not os.path.isfile(os.path.join(site, "index.html")):
            raise Failure(f"the web page is not built in {site}: run `cmake --preset web && "
                          "cmake --build --preset web` first")
        for program in (CHROMIUM, CHROMEDRIVER):
            if not os.access(program, os.X_OK):
                raise Failure(f"{program} is missing: scripts/install-deps.sh installs it")
        self.work = fresh_folder(work)
        self.downloads = fresh_folder(os.path.join(work, "downloads"))
        self.site = site
        self.autoplay = autoplay
        self.server = None
        self.driver = None

    def start_server(self, port=0):
        """Serves the site with web/serve.py on `port` (0: a free one) and sets self.url."""
        self.server = subprocess.Popen(
            [sys.executable, "-B", SERVER, self.site, "--port", str(port)],
            stdout=subprocess.PIPE, text=True)
        self.url = self.server.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            raise Failure(f"serve.py did not say where it serves: {self.url!r}")

    def stop_server(self):
        """Takes the site off the network, as a machine that goes offline loses it."""
        self.server.terminate()
        self.server.wait(timeout=30)
        self.server = None

    def port(self):
        return int(self.url.rstrip("/").rsplit(":", 1)[1])

    def __enter__(self):
        self.start_server()
        profile = fresh_folder(os.path.join(self.work, "profile"))
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER),
                                       options=chromium_options(profile, self.downloads,
                                                                self.autoplay))
        self.driver.set_script_timeout(WAIT_SECONDS)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        self.driver.get(self.url)
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is not None and self.driver is not None:
                self.screenshot("failure.png")
                if isinstance(value, Failure):
                    value.args = (f"{value.args[0]}\n{self.report()}",)
        finally:
            if self.driver is not None:
                self.driver.quit()
            if self.server is not None:
                self.stop_server()
        return False

    def report(self):
        lines = [f"  page: title {self.text('title')!r}, {self.text('file-number')!r}, state "
                 f"{self.text('state')!r}, time {self.text('time')!r}, errors "
                 f"{self.error_lines()!r}"]
        try:
            for entry in self.driver.get_log("browser"):
                lines.append(f"  browser: {entry['level']} {entry['message']}")
        except WebDriverException as error:
            lines.append(f"  browser log unavailable: {error.msg}")
        lines.append(f"  screenshot: {os.path.join(self.work, 'failure.png')}")
        return "\n".join(lines)

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def text(self, id):
        return self.element(id).text

    def error_lines(self):
        return [p.text for p in self.element("errors").find_elements(By.TAG_NAME, "p")]

    def meters(self):
        return tuple(float(self.element(f"meter-{v}").get_attribute("value"))
                     for v in range(1, 5))

    def playlist(self):
        """The entries of the playlist as it shows them: "demo.fc4 (0:29)". Read at once, since
        the page lays the list out anew as it changes."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#playlist .entry')].map((e) => e.textContent)")

    def entries(self):
        """The playlist's buttons that play its entries, in its order."""
        return self.driver.find_elements(By.CSS_SELECTOR, "#playlist .entry")

    def add_files(self, paths):
        """Gives the file input these files, as picking them in its dialog does."""
        self.element("files").send_keys("\n".join(os.path.abspath(p) for p in paths))

    def drop_files(self, paths):
        """Drops these files on the page: a drop event that carries them, as a drag from a file
        manager ends (WebDriver cannot drag from outside the browser)."""
        files = []
        for path in paths:
            with open(path, "rb") as module:
                files.append([os.path.basename(path), base64.b64encode(module.read()).decode()])
        self.driver.execute_script(
            "const carried = new DataTransfer();"
            "for (const [name, data] of arguments[0]) {"
            "  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));"
            "  carried.items.add(new File([bytes], name));"
            "}"
            "document.querySelector('main').dispatchEvent("
            "  new DragEvent('drop', {dataTransfer: carried, bubbles: true, cancelable: true}));",
            files)

    def press(self, key):
        """A key pressed on the page, as a user presses it."""
        webdriver.ActionChains(self.driver).send_keys(key).perform()

    def click(self, id):
        self.element(id).click()

    def choose(self, id, value):
        """Picks the option `value` of a drop-down list, as a user does."""
        Select(self.element(id)).select_by_value(value)

    def drag_seek_bar(self, sample):
        """Lets go of the seek bar at `sample`, as dragging it there does."""
        self.driver.execute_script(
            "const bar = arguments[0]; bar.value = String(arguments[1]);"
            "bar.dispatchEvent(new Event('input')); bar.dispatchEvent(new Event('change'));",
            self.element("seek"), sample)

    def wait_for(self, what, probe, bound=WAIT_SECONDS):
        """The first true value of probe(), asked until `bound` seconds have passed."""
        deadline = time.monotonic() + bound
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"{what}: not within {bound} s")
            time.sleep(POLL_SECONDS)

    def render(self, index, start=0, count=None, rate=None):
        """Frames of playlist entry `index` from `start` (one pass by default) in the sound
        chosen on the page (the hi-fi one at `rate`, if given) as the page's audio path gives
        them to Web Audio: floats, interleaved by channel."""
        result = self.driver.execute_async_script(RENDER_SCRIPT, index, start, count, rate)
        if "error" in result:
            raise Failure(f"the page could not render entry {index}: {result['error']}")
        samples = array.array("f")
        samples.frombytes(base64.b64decode(result["samples"]))
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def accessibility_violations(self):
        """What axe-core, run in the page as it is now, finds against the WCAG 2.2 AA rules: a
        line for each rule broken, naming the elements that break it."""
        if not os.path.isfile(AXE):
            raise Failure(f"axe-core is missing ({AXE}): scripts/install-deps.sh installs it")
        if not self.driver.execute_script("return typeof axe === 'object'"):
            with open(AXE, encoding="utf-8") as script:
                self.driver.execute_script(script.read())
        result = self.driver.execute_async_script(
            "const done = arguments[1];"
            "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})"
            "  .then((found) => done({violations: found.violations.map((v) => ({id: v.id,"
            "    impact: v.impact, help: v.help,"
            "    targets: v.nodes.map((n) => n.target.join(' '))}))}),"
            "        (error) => done({error: String(error)}));", WCAG_AA_TAGS)
        if "error" in result:
            raise Failure(f"axe-core could not run in the page: {result['error']}")
        return [f"{v['id']} ({v['impact']}: {v['help']}) at {', '.join(v['targets'])}"
                for v in result["violations"]]

    def download(self, name):
        """The bytes of a file the page has saved, once the browser has written it whole."""
        path = os.path.join(self.downloads, name)
        self.wait_for(f"the download {name}",
                      lambda: os.path.exists(path) and not any(
                          f.endswith(".crdownload") for f in os.listdir(self.downloads)))
        with open(path, "rb") as saved:
            return saved.read()

    def screenshot(self, name):
        path = os.path.join(self.work, name)
        self.driver.save_screenshot(path)
        return path
