"""Serves a built web player (a folder such as build/web/site) on 127.0.0.1 and prints its URL on
one line. The worklet and the library need their own MIME types: browsers refuse a JavaScript
module or a WebAssembly stream sent as anything else. A file with a brotli or gzip copy beside
it (FILE.br, FILE.gz, written by the build) is sent as that copy to a browser that takes it.
Port 0 picks a free port."""

import argparse
import email.utils
import functools
import http.server
import os
import sys

# Content-Encoding and the copy's suffix, the smaller first.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes: those it names without q=0."""
    taken = set()
    for part in header.split(","):
        coding, *parameters = [piece.strip() for piece in part.split(";")]
        quality = 1.0
        for parameter in parameters:
            name, _, value = parameter.partition("=")
            if name.strip() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if coding and quality > 0:
            taken.add(coding.lower())
    return taken


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".css": "text/css",
        ".html": "text/html; charset=utf-8",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".png": "image/png",
    }

    def send_head(self):
        self.has_copies = False
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        copies = [(coding, path + suffix) for coding, suffix in ENCODINGS
                  if os.path.isfile(path + suffix)]
        if not os.path.isfile(path) or not copies:
            return super().send_head()
        self.has_copies = True
        taken = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        for coding, copy in copies:
            if coding in taken:
                return self.send_copy(path, coding, copy)
        return super().send_head()

    def send_copy(self, path, coding, copy):
        body = open(copy, "rb")
        stat = os.fstat(body.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        return body

    def end_headers(self):
        # A rebuilt page shows at the next reload.
        self.send_header("Cache-Control", "no-cache")
        if getattr(self, "has_copies", False):
            # What was sent depends on what the browser takes: caches keep each apart.
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site", help="the folder of the built page")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.site)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
