#!/usr/bin/env python3
"""Gunsight's stand-in ad server, for development and tests only: no real ad network, no real
adverts. It serves the test ads of a folder of ours (tools/ad_server/ by default) to the game's
stand-in ad network, on 127.0.0.1, with the fill rate and the delay set here.

    tools/ad_server.py [--port N] [--fill F] [--delay S] [--ads DIR] [--fault KIND] [--seed N]

    --port N     port on 127.0.0.1 (default 8740, the servers file's built-in "ad_server"); 0 picks
                 a free one. The first line printed names the address.
    --fill F     share of ad requests answered with an ad, 0 to 1 (default 1); the rest get
                 "204 No Content", which the game reads as no fill
    --delay S    seconds every ad request waits before its answer (default 0)
    --ads DIR    the folder: ads.json (the ads of each format), pictures/, and ad_settings.json
                 (the external ad settings file, optional)
    --fault KIND a broken server, for tests: 404 or 500 (every ad request answers that), picture
                 (pictures come back as bytes that are no picture), silent (ad requests never answer)
    --seed N     seed of the fill draws, so a run can be repeated

What it answers:
    GET /ad?network=..&format=interstitial|rewarded|banner&...   an ad of that format, as JSON:
        {"title": .., "picture": <file in pictures/>, "close_after": s, "duration": s}
    GET /pictures/<file>                                        the picture
    GET /ad_settings.json                                       the external ad settings file
    GET /stats                                                  how many requests each path had
"""
import argparse
import json
import os
import random
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

FORMATS = ("interstitial", "rewarded", "banner")
PICTURE_NAME = re.compile(r"^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}$")


def read_ads(folder):
    with open(os.path.join(folder, "ads.json"), encoding="utf-8") as f:
        ads = json.load(f)
    for fmt in FORMATS:
        if not ads.get(fmt):
            raise SystemExit(f"ad_server: {folder}/ads.json has no \"{fmt}\" ads")
    return ads


def make_handler(options, ads, counts, lock, rng):
    pictures = os.path.join(options.ads, "pictures")

    class Handler(BaseHTTPRequestHandler):
        server_version = "GunsightStandInAdServer/1"

        def log_message(self, *args):
            pass  # quiet: tests read only the first line

        def send(self, status, body=b"", kind="application/json"):
            self.send_response(status)
            if body:
                self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if body:
                self.wfile.write(body)

        def do_GET(self):
            url = urlparse(self.path)
            with lock:
                counts[url.path] = counts.get(url.path, 0) + 1
            if url.path == "/stats":
                with lock:
                    self.send(200, json.dumps(counts).encode())
            elif url.path == "/ad":
                self.answer_ad(parse_qs(url.query))
            elif url.path.startswith("/pictures/"):
                self.answer_picture(url.path[len("/pictures/"):])
            elif url.path == "/ad_settings.json":
                self.answer_file(os.path.join(options.ads, "ad_settings.json"))
            else:
                self.send(404)

        def answer_ad(self, query):
            if options.fault == "silent":
                time.sleep(3600)
                return
            if options.delay > 0:
                time.sleep(options.delay)
            if options.fault in ("404", "500"):
                self.send(int(options.fault))
                return
            fmt = query.get("format", [""])[0]
            if fmt not in FORMATS:
                self.send(400)
                return
            with lock:
                filled = rng.random() < options.fill
                ad = rng.choice(ads[fmt]) if filled else None
            if ad is None:
                self.send(204)
            else:
                self.send(200, json.dumps(ad).encode())

        def answer_picture(self, name):
            if not PICTURE_NAME.match(name):
                self.send(404)
                return
            if options.fault == "picture":
                self.send(200, b"\x89PNG\r\n\x1a\n this is no picture " * 8, "image/png")
                return
            self.answer_file(os.path.join(pictures, name), "image/png" if name.endswith(".png") else "image/jpeg")

        def answer_file(self, path, kind="application/json"):
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except OSError:
                self.send(404)
                return
            self.send(200, body, kind)

    return Handler


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Gunsight's stand-in ad server (development and tests only)")
    parser.add_argument("--port", type=int, default=8740)
    parser.add_argument("--fill", type=float, default=1.0)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--ads", default=os.path.join(here, "ad_server"))
    parser.add_argument("--fault", choices=("none", "404", "500", "picture", "silent"), default="none")
    parser.add_argument("--seed", type=int)
    options = parser.parse_args()
    if not 0 <= options.fill <= 1 or options.delay < 0:
        parser.error("--fill lies between 0 and 1 and --delay is not negative")
    ads = read_ads(options.ads)
    counts, lock = {}, threading.Lock()
    server = ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(options, ads, counts, lock, random.Random(options.seed)))
    server.daemon_threads = True
    print(f"Gunsight stand-in ad server (test ads for development, no real ad network) on "
          f"http://127.0.0.1:{server.server_port}/ fill {options.fill:g} delay {options.delay:g} s "
          f"fault {options.fault} ads from {options.ads}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
