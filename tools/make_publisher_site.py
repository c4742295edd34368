#!/usr/bin/env python3
"""Makes the folder that tools/publisher_server.py serves: the link files and JPEG pictures of eight
made-up games of our own publisher, laid out as the game's cross-promotion client asks for them.

    tools/make_publisher_site.py [output folder]    (default: tools/publisher_site)

Pictures are drawn with Python's standard library into PPM and turned into JPEG by cjpeg (Debian's
libjpeg-turbo-progs), so the same script gives the same bytes. The results are committed; run this
again only to change them. Every picture says, at its foot, that it comes from the stand-in.

    inst/inst_links.html, potrait/inst/inst_links.html   eight store links, comma separated
    inst/<n>.jpg (640x360), potrait/inst/<n>.jpg (360x640)  game n, n = 1 to 8
    <code>/native/native_links_<code>.html               five store links, then their five names
    <code>/native/<n>.jpg (128x128)                      the icon of the account's game n

Account codes come from content/publisher_accounts.json. Account k promotes games k+1 to k+5
(counted round the eight), so neighbouring accounts show different games. One of the eight is
Gunsight itself, as a publisher's list would hold it: the game never shows itself.

It also writes the views' built-in pictures, content/pictures/ui_promo_inst_<n>.png and
ui_promo_icon_<n>.png, drawn the same way (the games' links and names are in the scenes).
"""
import json
import math
import struct
import zlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STORE = "https://play.google.com/store/apps/details?id="

# name, package id, sky top, sky bottom, emblem colour, emblem
GAMES = [
    ("DESERT HAWK", "com.gunsight.deserthawk", (0.95, 0.62, 0.25), (0.55, 0.25, 0.10), (0.25, 0.12, 0.05), "wing"),
    ("RIVER PATROL", "com.gunsight.riverpatrol", (0.30, 0.62, 0.85), (0.05, 0.25, 0.40), (0.90, 0.95, 1.00), "wave"),
    ("GUNSIGHT", "com.gunsight.game", (0.35, 0.40, 0.30), (0.10, 0.12, 0.08), (1.00, 0.85, 0.20), "sight"),
    ("TANK COLUMN", "com.gunsight.tankcolumn", (0.60, 0.60, 0.45), (0.25, 0.28, 0.15), (0.12, 0.14, 0.08), "tank"),
    ("SKY RESCUE", "com.gunsight.skyrescue", (0.55, 0.80, 0.95), (0.85, 0.90, 0.95), (0.85, 0.15, 0.15), "cross"),
    ("OUTPOST SIEGE", "com.gunsight.outpostsiege", (0.75, 0.45, 0.35), (0.30, 0.15, 0.12), (0.95, 0.85, 0.70), "tower"),
    ("NIGHT CONVOY", "com.gunsight.nightconvoy", (0.05, 0.07, 0.20), (0.15, 0.15, 0.35), (0.95, 0.90, 0.50), "moon"),
    ("SNIPER RIDGE", "com.gunsight.sniperridge", (0.70, 0.80, 0.70), (0.20, 0.35, 0.20), (0.95, 0.95, 0.95), "ridge"),
]

# The games of the views' built-in slots 0 to 5 (never Gunsight itself).
BUILTIN = [1, 4, 7, 5, 0, 3]

# A 5x7 block font: each glyph is seven rows of five bits, top row first.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", " ": "00000 00000 00000 00000 00000 00000 00000",
}


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def text_mask(text, scale, x0, y0):
    """A function (x, y) -> bool for the pixels of `text` drawn with its top left at (x0, y0)."""
    def inside(x, y):
        col, row = int((x - x0) // scale), int((y - y0) // scale)
        if row < 0 or row >= 7 or col < 0:
            return False
        index, bit = divmod(col, 6)
        if index >= len(text) or bit == 5:
            return False
        rows = FONT.get(text[index], FONT[" "]).split()
        return rows[row][bit] == "1"
    return inside


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def emblem_hit(kind, u, v):
    """Whether the point (u, v), the emblem's square from -1 to 1 (v down), is on the emblem."""
    r = math.hypot(u, v)
    if kind == "wing":
        return abs(v + 0.35 * abs(u) - 0.1) < 0.16 and abs(u) < 0.95 or (r < 0.22)
    if kind == "wave":
        return any(abs(v - (k * 0.45 - 0.45) - 0.15 * math.sin(u * 6)) < 0.09 for k in range(3)) and abs(u) < 0.9
    if kind == "sight":
        return abs(r - 0.7) < 0.07 or (abs(u) < 0.04 and 0.15 < abs(v) < 0.9) or (abs(v) < 0.04 and 0.15 < abs(u) < 0.9)
    if kind == "tank":
        return (abs(u) < 0.8 and 0.05 < v < 0.45) or (abs(u + 0.1) < 0.35 and -0.25 < v <= 0.05) or \
               (-0.2 < v < -0.1 and 0.2 < u < 0.95)
    if kind == "cross":
        return (abs(u) < 0.22 and abs(v) < 0.75) or (abs(v) < 0.22 and abs(u) < 0.75)
    if kind == "tower":
        return (abs(u) < 0.25 + 0.2 * (v + 1) / 2 and -0.5 < v < 0.9) or (abs(u) < 0.5 and -0.8 < v < -0.5)
    if kind == "moon":
        return r < 0.65 and math.hypot(u - 0.3, v + 0.15) > 0.5
    if kind == "ridge":
        return v > 0.5 - 0.7 * max(0.0, 1 - abs(u + 0.2) * 1.4) and v < 0.9 and abs(u) < 0.95
    return False


def draw(width, height, game, number, emblem_box, title_scale, title_y, footer=True):
    name, _, top, bottom, ink, kind = game
    ex, ey, es = emblem_box
    title = text_mask(name, title_scale, (width - text_width(name, title_scale)) / 2, title_y)
    tag = "STAND-IN %d" % number
    # top left, where neither the close button nor the game's own PLAY NOW button covers it
    tag_mask = text_mask(tag, 2, 10, 10)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            colour = mix(top, bottom, y / max(height - 1, 1))
            u, v = (x + 0.5 - ex) / es, (y + 0.5 - ey) / es
            if max(abs(u), abs(v)) <= 1 and emblem_hit(kind, u, v):
                colour = ink
            if title(x + 0.5, y + 0.5):
                colour = (1, 1, 1)
            elif title(x - 1.5, y - 1.5):
                colour = (0, 0, 0)
            if footer and tag_mask(x + 0.5, y + 0.5):
                colour = (1, 1, 1)
            pixels += bytes(max(0, min(255, int(round(c * 255)))) for c in colour)
    return pixels


def write_jpeg(path, width, height, pixels, quality):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
        ppm.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels))
    try:
        subprocess.run(["cjpeg", "-quality", str(quality), "-optimize", "-outfile", path, ppm.name], check=True)
    finally:
        os.unlink(ppm.name)


def write_png(path, width, height, pixels):
    rows = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_builtin(pictures):
    """The views' built-in content, shown until downloads arrive: interstitial pictures 0 to 4 and
    icons 0 to 5 of the same games, as PNG sprites of the game's content (no stand-in mark: they
    ship with the game)."""
    for n in range(5):
        game = GAMES[BUILTIN[n]]
        write_png(os.path.join(pictures, "ui_promo_inst_%d.png" % n), 640, 360,
                  draw(640, 360, game, n, (320, 150, 95), 5, 270, footer=False))
    for n in range(6):
        game = GAMES[BUILTIN[n]]
        initials = "".join(word[0] for word in game[0].split())
        write_png(os.path.join(pictures, "ui_promo_icon_%d.png" % n), 128, 128,
                  draw(128, 128, (initials,) + game[1:], 0, (64, 50, 40), 5, 92, footer=False))


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "publisher_site")
    if shutil.which("cjpeg") is None:
        sys.exit("cjpeg is missing: apt-get install libjpeg-turbo-progs")
    with open(os.path.join(HERE, "..", "content", "publisher_accounts.json"), encoding="utf-8") as f:
        codes = [a["code"] for a in json.load(f)["accounts"]]
    if os.path.isdir(out):
        shutil.rmtree(out)

    links = ",".join(STORE + g[1] for g in GAMES)
    for folder, width, height, emblem, title_scale, title_y in (
            ("inst", 640, 360, (320, 150, 95), 5, 270),
            ("potrait/inst", 360, 640, (180, 250, 130), 4, 450)):
        write_text(os.path.join(out, folder, "inst_links.html"), links)
        for n, game in enumerate(GAMES, 1):
            write_jpeg(os.path.join(out, folder, "%d.jpg" % n), width, height,
                       draw(width, height, game, n, emblem, title_scale, title_y), 85)

    icons = []
    for game in GAMES:
        initials = "".join(word[0] for word in game[0].split())
        icon = draw(128, 128, (initials,) + game[1:], 0, (64, 50, 40), 5, 92, footer=False)
        icons.append(icon)
    for k, code in enumerate(codes):
        games = [(k + i) % len(GAMES) for i in range(5)]
        native = os.path.join(out, code, "native")
        write_text(os.path.join(native, "native_links_%s.html" % code),
                   ",".join([STORE + GAMES[g][1] for g in games] + [GAMES[g][0].title() for g in games]))
        for n, g in enumerate(games, 1):
            write_jpeg(os.path.join(native, "%d.jpg" % n), 128, 128, icons[g], 90)
    write_builtin(os.path.join(HERE, "..", "content", "pictures"))
    print("wrote " + out + " and the built-in ui_promo_ pictures of content/pictures")


if __name__ == "__main__":
    main()
