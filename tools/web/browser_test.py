#!/usr/bin/python3
"""Plays the web page in headless Chromium, as a player's browser would run it.

    browser_test.py PAGE_DIR OUT_DIR

Serves PAGE_DIR on 127.0.0.1 (a free port), opens it with "?level=1&bot&seed=1&report=json" and
waits for the match's report line on the console: the automatic player must win. Then it opens
the page again, as a player coming back, in the same browser profile: the settings store the
game finds there (read back with SQLite itself, outside the game) must hold the progress of the
win (its coins). Screenshots of the match and of the first screens, and the figures (page load, frame times), go
to OUT_DIR. Drives Chromium through its remote-control protocol.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

MATCH_QUERY = "?level=1&bot&seed=1&report=json"
MATCH_TIMEOUT_S = 900  # the whole of level 1 at the browser's own pace, software-rendered
SAVE_FILE = "/libsdl/gunsight/prefs.sqlite3"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with its own profile, and the remote-control session of its page."""

    def __init__(self, profile):
        args = [shutil.which("chromium") or "chromium", "--headless=new", "--remote-debugging-port=0",
                f"--user-data-dir={profile}", "--window-size=1280,800", "--no-first-run",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=no-user-gesture-required", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        # The last browser of the profile leaves its port's file behind.
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.connect(profile)
        except Exception:
            self.process.kill()
            self.process.wait()
            raise

    def connect(self, profile):
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 120  # a loaded machine starts it slowly
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("Chromium did not start")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        page = None
        while page is None:
            try:
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
                page = next((t for t in targets if t["type"] == "page"), None)
            except OSError:
                if time.time() > deadline:
                    raise
            time.sleep(0.2)
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=5)
        self.next_id = 0
        self.console = []  # every console message of the page, in order
        for domain in ("Page", "Runtime"):
            self.call(domain + ".enable")
        # The page's canvas at its own size, whatever the headless window's frame takes away.
        self.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)

    def call(self, method, timeout=300, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self.receive(deadline=time.time() + timeout)
            if message is None:
                raise RuntimeError(f"no answer to {method}")
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def receive(self, deadline):
        """The next message, noting console lines on the way; None at the deadline."""
        while time.time() < deadline:
            try:
                message = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                continue
            if message.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
                self.console.append((time.time(), text))
            return message
        return None

    def wait_console(self, predicate, timeout):
        """The first console line (from now on) for which predicate holds, or None."""
        seen = len(self.console)
        deadline = time.time() + timeout
        while time.time() < deadline:
            for _, text in self.console[seen:]:
                if predicate(text):
                    return text
            seen = len(self.console)
            self.receive(deadline=min(deadline, time.time() + 1))
        return None

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        # Chromium writes its storage out on a clean shutdown.
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def report_of(text):
    try:
        line = json.loads(text)
    except ValueError:
        return None
    return line if isinstance(line, dict) and "result" in line and "level" in line else None


FRAME_TIMES_JS = """new Promise(done => {
  const times = []; let last = performance.now();
  function tick(now) { times.push(now - last); last = now;
    if (times.length < 120) requestAnimationFrame(tick); else done(times); }
  requestAnimationFrame(tick); })"""


def frame_figures(times):
    times = sorted(times[1:])
    return {"frames": len(times), "mean_ms": round(sum(times) / len(times), 2),
            "median_ms": round(times[len(times) // 2], 2), "p95_ms": round(times[int(len(times) * 0.95)], 2)}


def main():
    page_dir, out_dir = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(page_dir, "index.html")):
        print(f"no page in {page_dir}; make web builds it")
        return 1
    os.makedirs(out_dir, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    profile = tempfile.mkdtemp(prefix="gunsight-web-")
    # Two checks, each failed by any of its reasons: the first visit's win, the second visit's store.
    failures = {"win": [], "progress": []}
    figures = {}
    try:
        # First visit: the automatic player plays level 1.
        browser = Browser(profile)
        opened = time.time()
        browser.call("Page.navigate", url=url + MATCH_QUERY)
        started = browser.wait_console(lambda t: "window open" in t, timeout=120)
        figures["page_load_s"] = round(time.time() - opened, 2)
        if not started:
            failures["win"].append("the game did not open its window")
        else:
            time.sleep(20)  # into the fight
            figures["match_frames"] = frame_figures(browser.evaluate(FRAME_TIMES_JS))
            browser.screenshot(os.path.join(out_dir, "match.png"))
            line = browser.wait_console(lambda t: report_of(t) is not None, timeout=MATCH_TIMEOUT_S)
            report = report_of(line) if line else None
            figures["report"] = report
            if not report:
                failures["win"].append("no report line within the time limit")
            elif report["result"] != "won":
                failures["win"].append(f"the automatic player did not win level 1: {line}")
            # The store hands each write to the browser's storage; wait until the last one landed.
            time.sleep(3)
            browser.evaluate("new Promise(done => { const check = () => "
                             "Module.dataFolderStored > 0 ? done(true) : setTimeout(check, 100); check(); })")
        browser.close()

        # Second visit, as a player coming back: the main menu, over what the first visit stored.
        browser = Browser(profile)
        browser.call("Page.navigate", url=url)
        if not browser.wait_console(lambda t: "window open" in t, timeout=120):
            failures["progress"].append("the second visit did not open the game's window")
        else:
            time.sleep(8)
            browser.screenshot(os.path.join(out_dir, "preloading.png"))
            # A new player is asked about ads first; "No" leads on (to the language panel).
            browser.click(790, 470)
            time.sleep(6)
            figures["menu_frames"] = frame_figures(browser.evaluate(FRAME_TIMES_JS))
            browser.screenshot(os.path.join(out_dir, "menu.png"))
            saved = browser.evaluate(f"(() => {{ const b = FS.readFile('{SAVE_FILE}'); let s = '';"
                                     " for (const c of b) s += String.fromCharCode(c); return btoa(s); })()")
            path = os.path.join(out_dir, "prefs.sqlite3")
            with open(path, "wb") as f:
                f.write(base64.b64decode(saved))
            with sqlite3.connect(path) as db:
                values = dict(db.execute("SELECT key, value FROM prefs WHERE key IN ('levels_unlocked', 'total_coins')"))
            figures["stored"] = values
            # The win credits its coins to the store at the match's end; the reload must find them.
            report = figures.get("report") or {}
            if report.get("coins", 0) <= 0 or int(values.get("total_coins", 0)) < report["coins"]:
                failures["progress"].append(f"the second visit does not find the coins the win credited: {values}")
        browser.close()
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    with open(os.path.join(out_dir, "figures.json"), "w") as f:
        json.dump(figures, f, indent=2)
    print(json.dumps(figures))
    failed = [check for check, reasons in failures.items() if reasons]
    for check in failed:
        for reason in failures[check]:
            print("FAILED: " + reason)
    print(f"{len(failures) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
