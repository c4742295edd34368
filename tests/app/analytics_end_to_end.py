#!/usr/bin/env python3
"""The whole road of the analytics events: the tools' ad server and publisher stand-in (with its
collector) started on free ports of 127.0.0.1, the game played from a fresh install by the
automatic player through the menus for five matches, then the collector's events compared with
the analytics.jsonl the game wrote: every event, in the same order, none twice.

    analytics_end_to_end.py GUNSIGHT_BINARY WORK_FOLDER SOURCE_FOLDER
"""
import json
import os
import shutil
import subprocess
import sys
import urllib.request

MATCHES = 5


def start(command):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    at = line.find("http://127.0.0.1:")
    if at < 0:
        process.kill()
        sys.exit("a stand-in did not start: " + line)
    return process, line[at:].split()[0].rstrip("/") + "/"


def main():
    binary, work, source = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "data")
    ads, ads_url = start([sys.executable, os.path.join(source, "tools", "ad_server.py"), "--port", "0"])
    # The first two batches are refused: the game must send them again, once each.
    publisher, publisher_url = start([sys.executable, os.path.join(source, "tools", "publisher_server.py"),
                                      "--port", "0", "--quiet", "--refuse-analytics", "2"])
    try:
        servers = {"ad_server": ads_url, "ad_settings_url": ads_url + "ad_settings.json",
                   "cross_promotion_local": publisher_url + "local/",
                   "cross_promotion_global": publisher_url + "global/",
                   "geolocation": publisher_url + "geolocation", "analytics": publisher_url + "analytics"}
        servers_file = os.path.join(work, "servers.json")
        with open(servers_file, "w") as f:
            json.dump(servers, f)
        run = subprocess.run([binary, "--headless", "--bot", "--seed", "1", "--matches", str(MATCHES),
                              "--max-seconds", "1500", "--report", "json", "--servers", servers_file,
                              "--data-dir", data], capture_output=True, text=True, timeout=1500)
        reports = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
        print("matches:", [(r["level"], r["result"]) for r in reports])
        if run.returncode != 0:
            sys.exit("the game ended with %d:\n%s" % (run.returncode, run.stderr[-3000:]))
        if len(reports) != MATCHES:
            sys.exit("the automatic player played %d matches, not %d" % (len(reports), MATCHES))
        with open(os.path.join(data, "analytics.jsonl"), encoding="utf-8") as f:
            written = [json.loads(line) for line in f if line.strip()]
        with urllib.request.urlopen(publisher_url + "analytics", timeout=10) as answer:
            collected = [json.loads(line) for line in answer.read().decode("utf-8").splitlines() if line.strip()]
    finally:
        for process in (ads, publisher):
            process.terminate()
            process.wait(timeout=10)

    names = [e["event"] for e in written]
    level_events = [n for n in names if "_Level" in n]
    print("events written: %d, collected: %d, level events: %s" % (len(written), len(collected), level_events))
    starts = [e for e in written if e["event"].endswith("_Level_Start")]
    if len(starts) < 2:
        sys.exit("too few level starts were written: %s" % names)
    if not any(n.endswith("_For_Reward") or n.endswith("_For_Admob") or n.endswith("_For_Ludica") for n in names):
        sys.exit("no ad was counted: %s" % names)
    if collected != written:
        missing = [e for e in written if e not in collected]
        twice = [e for e in collected if collected.count(e) > 1]
        sys.exit("the collector's events differ from the file's: %d missing, %d twice, first missing %s" %
                 (len(missing), len(twice), missing[:3]))
    print("the collector got all %d events in order, none twice" % len(collected))


if __name__ == "__main__":
    main()
