#!/usr/bin/env python3
"""A stand-in for the publisher's cross-promotion servers, for an IP-geolocation service and for an
analytics collector, for developing and testing Gunsight. It is not the publisher's server and
knows nothing of players: it serves a folder of our own making (tools/publisher_site, made by
tools/make_publisher_site.py) on 127.0.0.1 only, and keeps the analytics events it is sent.

    tools/publisher_server.py [--port 8750] [--folder DIR] [--country NAME] [--country-code CC]
                              [--trouble none|stall|loop|error] [--analytics-file FILE]
                              [--refuse-analytics N] [--quiet]

Addresses (the game's built-in content/servers.json points here):
    /local/<path>, /global/<path>  the file <path> of the folder, for the two cross-promotion
                                   servers (inst/inst_links.html, inst/<n>.jpg, potrait/inst/...,
                                   <code>/native/native_links_<code>.html, <code>/native/<n>.jpg)
    /geolocation                   {"countryCode":"<CC>","country":"<NAME>"}
    POST /analytics                the game's analytics batch: JSON lines, one event each; every
                                   line must be a JSON object with a string "event", or the whole
                                   batch is refused (400) and nothing of it is kept
    GET /analytics                 every event kept so far, as JSON lines in the order they came
    /privacy                       the game's privacy page (what the game sends, and to whom)
    /                              a page that says what this server is

--port 0 takes a free port. The first line on standard output is always
    publisher stand-in listening on http://127.0.0.1:<port>/
so a test can read where to connect. --trouble makes every answer go wrong in one way, to see how
the game copes: "stall" never answers, "loop" redirects to itself, "error" answers 500.
--refuse-analytics N answers the first N analytics batches with 503, keeping nothing of them, to see
the game send them again. --analytics-file appends each event kept to FILE as well. Each request is
logged on standard error unless --quiet.
"""
import argparse
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
ABOUT = (b"Gunsight publisher stand-in: cross-promotion files under /local/ and /global/, a "
         b"geolocation answer at /geolocation and an analytics collector at /analytics, for development "
         b"and tests. Not the publisher's server.\n")
PRIVACY = ("<!doctype html><meta charset=utf-8><title>Gunsight privacy</title>"
           "<h1>Gunsight and your privacy</h1>"
           "<p>Gunsight keeps your progress on your own machine. It sends the publisher which levels you "
           "start, finish and fail and how many ads you saw, under the game's account name, with no name, "
           "address or device number of yours. The test ads of this build come from a stand-in ad server "
           "of the game's own; whether they may be personalised is the answer you gave on the first "
           "screen.</p><p>This page is served by the development stand-in of the publisher's server.</p>\n"
           ).encode("utf-8")
MAX_BATCH_BYTES = 4 * 1024 * 1024
TYPES = {".html": "text/html; charset=utf-8", ".jpg": "image/jpeg", ".png": "image/png"}
SERVER_PREFIXES = ("local", "global")


def file_under(folder, url_path):
    """The regular file that url_path names inside folder, or None. Nothing outside the folder is
    ever served: no '..' or empty parts, and symbolic links are resolved before the check."""
    parts = url_path.split("/")
    if any(p in ("", ".", "..") or "\\" in p or "\0" in p for p in parts):
        return None
    path = os.path.realpath(os.path.join(folder, *parts))
    if os.path.commonpath([path, folder]) != folder or not os.path.isfile(path):
        return None
    return path


class Handler(BaseHTTPRequestHandler):
    server_version = "gunsight-publisher-stand-in"
    protocol_version = "HTTP/1.1"

    def answer(self, status, body, content_type="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_file(self, path):
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if self.command == "HEAD":
            return
        with open(path, "rb") as f:
            while True:
                chunk = f.read(256 * 1024)
                if not chunk:
                    break
                self.wfile.write(chunk)

    def do_GET(self):
        options = self.server.options
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if options.trouble == "stall":
            self.server.stopping.wait(600)
            self.close_connection = True
            return
        if options.trouble == "loop":
            self.answer(302, b"", headers=[("Location", self.path)])
            return
        if options.trouble == "error":
            self.answer(500, b"the stand-in was asked to fail\n")
            return
        if path == "/":
            self.answer(200, ABOUT)
        elif path == "/privacy":
            self.answer(200, PRIVACY, "text/html; charset=utf-8")
        elif path == "/analytics":
            with self.server.lock:
                body = "".join(line + "\n" for line in self.server.events).encode("utf-8")
            self.answer(200, body, "application/x-ndjson")
        elif path == "/geolocation":
            body = json.dumps({"countryCode": options.country_code, "country": options.country},
                              ensure_ascii=False, separators=(",", ":")).encode("utf-8")
            self.answer(200, body, "application/json")
        else:
            head, _, rest = path.lstrip("/").partition("/")
            found = file_under(options.folder, rest) if head in SERVER_PREFIXES else None
            if found:
                self.send_file(found)
            else:
                self.answer(404, b"no such file on the stand-in\n")

    do_HEAD = do_GET

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        if path != "/analytics":
            self.answer(404, b"nothing to post to here\n")
            return
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            self.answer(411, b"a batch needs its length\n")
            return
        if length < 0 or length > MAX_BATCH_BYTES:
            self.close_connection = True
            self.answer(413, b"batch too large\n")
            return
        body = self.rfile.read(length)
        with self.server.lock:
            if self.server.refuse_left > 0:
                self.server.refuse_left -= 1
                self.answer(503, b"the stand-in was asked to refuse this batch\n")
                return
        events = []
        try:
            for line in body.decode("utf-8").splitlines():
                if not line.strip():
                    continue
                event = json.loads(line)
                if not isinstance(event, dict) or not isinstance(event.get("event"), str):
                    raise ValueError("not an event")
                events.append(json.dumps(event, ensure_ascii=False, separators=(",", ":")))
        except ValueError:
            self.answer(400, b"every line must be a JSON object with a string \"event\"\n")
            return
        with self.server.lock:
            self.server.events.extend(events)
            if self.server.options.analytics_file:
                with open(self.server.options.analytics_file, "a", encoding="utf-8") as f:
                    f.write("".join(e + "\n" for e in events))
        self.answer(200, b"kept %d events\n" % len(events))

    def log_message(self, fmt, *args):
        if self.server.options.quiet:
            return
        sys.stderr.write("publisher stand-in: " + (fmt % args) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Stand-in publisher and geolocation server for Gunsight.")
    parser.add_argument("--port", type=int, default=8750)
    parser.add_argument("--folder", default=os.path.join(HERE, "publisher_site"))
    parser.add_argument("--country", default="Norway")
    parser.add_argument("--country-code", default="NO")
    parser.add_argument("--trouble", choices=["none", "stall", "loop", "error"], default="none")
    parser.add_argument("--analytics-file", default="")
    parser.add_argument("--refuse-analytics", type=int, default=0)
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
    options.folder = os.path.realpath(options.folder)
    if not os.path.isdir(options.folder):
        parser.error("no folder " + options.folder)

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    server.options = options
    server.stopping = threading.Event()
    server.lock = threading.Lock()
    server.events = []
    server.refuse_left = options.refuse_analytics
    print("publisher stand-in listening on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.stopping.set()
        server.server_close()


if __name__ == "__main__":
    main()
