#!/usr/bin/env python3
"""Makes the pictures of the stand-in ad server's test ads into tools/ad_server/pictures/ as PNG
files, with nothing but Python's standard library. They are committed; run this again only to
change one. They carry no words: the game lays its own "TEST AD" mark over every stand-in ad.

    tools/make_ad_pictures.py [output folder]
"""
import math
import os
import sys

from make_pictures import write_png


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def cover(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def desert(w, h):
    """Dunes under a low sun, a sight's ring over them: the game's own kind of advert."""
    def pixel(x, y):
        c = mix((0.95, 0.62, 0.32), (0.35, 0.55, 0.85), 1 - y / (h * 0.62))
        sun = math.hypot(x - w * 0.72, y - h * 0.3) - h * 0.11
        c = mix(c, (1.0, 0.93, 0.7), cover(sun))
        for k, (amp, base, col) in enumerate(((0.05, 0.62, (0.78, 0.55, 0.3)), (0.07, 0.74, (0.66, 0.44, 0.22)), (0.04, 0.88, (0.55, 0.35, 0.18)))):
            ridge = h * (base + amp * math.sin(x / w * (5 + 2 * k) + k))
            c = mix(c, col, cover(ridge - y))
        ring = abs(math.hypot(x - w * 0.38, y - h * 0.55) - h * 0.22) - 3
        cross = min(abs(x - w * 0.38), abs(y - h * 0.55)) - 1.5
        inside = math.hypot(x - w * 0.38, y - h * 0.55) < h * 0.3
        c = mix(c, (0.08, 0.08, 0.08), max(cover(ring), cover(cross) if inside else 0))
        return c
    return pixel


def coins(w, h):
    """A heap of gold coins on dark green: what a watched video pays."""
    centres = [(w * (0.3 + 0.08 * i), h * (0.72 - 0.09 * j)) for j in range(5) for i in range(5 - j)]
    def pixel(x, y):
        c = mix((0.06, 0.22, 0.12), (0.1, 0.38, 0.2), y / h)
        for cx, cy in centres:
            d = math.hypot((x - cx) / 1.0, (y - cy) / 0.45) - h * 0.09
            if d < 1:
                shine = 0.75 + 0.25 * math.cos((x - cx) / (h * 0.09) * 1.5)
                c = mix(c, (0.98 * shine, 0.78 * shine, 0.2 * shine), cover(d))
                c = mix(c, (0.55, 0.4, 0.05), cover(abs(d + h * 0.02) - 1.2))
        return c
    return pixel


def stripes(w, h):
    """A banner of warning stripes with a row of bullet shapes."""
    def pixel(x, y):
        band = (x + y) // 24 % 2
        c = (0.14, 0.14, 0.16) if band else (0.85, 0.66, 0.1)
        inner = max(abs(x - w / 2) - w * 0.42, abs(y - h / 2) - h * 0.32)
        c = mix(c, (0.1, 0.12, 0.14), cover(inner))
        for i in range(9):
            bx = w * 0.14 + i * w * 0.09
            shell = max(abs(x - bx) - 7, abs(y - h * 0.56) - 14)
            tip = math.hypot(x - bx, y - (h * 0.56 - 14)) - 7
            c = mix(c, (0.85, 0.7, 0.3), max(cover(shell), cover(tip) if y < h * 0.56 - 14 else 0))
        return c
    return pixel


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "ad_server", "pictures")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "interstitial_desert.png"), 640, 360, desert(640, 360))
    write_png(os.path.join(out, "rewarded_coins.png"), 640, 360, coins(640, 360))
    write_png(os.path.join(out, "banner_stripes.png"), 728, 90, stripes(728, 90))


if __name__ == "__main__":
    main()
