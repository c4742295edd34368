#!/usr/bin/env python3
"""A stand-in for the publisher's cross-promotion servers and for an IP-geolocation service, for
developing and testing Gunsight. It is not the publisher's server and knows nothing of players: it
serves a folder of our own making (tools/publisher_site, made by tools/make_publisher_site.py) on
127.0.0.1 only.

    tools/publisher_server.py [--port 8750] [--folder DIR] [--country NAME] [--country-code CC]
                              [--trouble none|stall|loop|error] [--quiet]

Addresses (the game's built-in content/servers.json points here):
    /local/<path>, /global/<path>  the file <path> of the folder, for the two cross-promotion
                                   servers (inst/inst_links.html, inst/<n>.jpg, potrait/inst/...,
                                   <code>/native/native_links_<code>.html, <code>/native/<n>.jpg)
    /geolocation                   {"countryCode":"<CC>","country":"<NAME>"}
    /                              a page that says what this server is

--port 0 takes a free port. The first line on standard output is always
    publisher stand-in listening on http://127.0.0.1:<port>/
so a test can read where to connect. --trouble makes every answer go wrong in one way, to see how
the game copes: "stall" never answers, "loop" redirects to itself, "error" answers 500. Each
request is logged on standard error unless --quiet.
"""
import argparse
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
ABOUT = (b"Gunsight publisher stand-in: cross-promotion files under /local/ and /global/ and a "
         b"geolocation answer at /geolocation, for development and tests. Not the publisher's server.\n")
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
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
    options.folder = os.path.realpath(options.folder)
    if not os.path.isdir(options.folder):
        parser.error("no folder " + options.folder)

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    server.options = options
    server.stopping = threading.Event()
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
