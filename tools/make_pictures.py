#!/usr/bin/env python3
"""Makes the interface pictures into content/pictures/ as RGBA PNG files, with nothing but Python's
standard library. The results are committed, so the game needs no tool; run this again only to
change a picture.

    tools/make_pictures.py [output folder]    (default: content/pictures next to this script)

Shapes are drawn from signed distances (negative inside), which gives soft one-pixel edges
without supersampling. Every name starts with "ui_" so that it never meets the renderer's own.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) or (r, g, b) floats 0..1, y from the top; every pixel alike."""
    rows = bytearray()
    channels = 0
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            colour = pixel(x + 0.5, y + 0.5)
            channels = len(colour)
            for c in colour:
                rows.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    print("  " + os.path.basename(path))


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance of its centre."""
    return max(0.0, min(1.0, 0.5 - distance))


def over(top, bottom):
    """Straight-alpha 'top over bottom'."""
    ta, ba = top[3], bottom[3]
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3)) + (a,)


def with_alpha(colour, alpha):
    return colour[:3] + (colour[3] * alpha,)


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, radius=0.0):
    qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


CLEAR = (0.0, 0.0, 0.0, 0.0)
BLACK = (0.0, 0.0, 0.0, 1.0)


def sight_overlay(x, y, size=512):
    """A scope seen from behind: black outside the lens, a thin cross with a gap, range marks."""
    c, r = size / 2, size / 2 - 8
    d = math.hypot(x - c, y - c)
    colour = with_alpha(BLACK, coverage(r - d))  # outside the lens
    lens_tint = with_alpha((0.0, 0.1, 0.05, 0.12), coverage(d - r))
    colour = over(colour, lens_tint)
    if d < r:
        line = min(abs(x - c), abs(y - c)) - 0.9
        far = max(abs(x - c), abs(y - c))
        thick = min(abs(x - c), abs(y - c)) - 2.5  # heavy posts towards the rim
        ink = coverage(line) if far > 14 else 0.0
        if far > r * 0.55:
            ink = max(ink, coverage(thick))
        for k in range(1, 6):  # range marks along both arms
            for dx, dy in ((k * 28, 0), (-k * 28, 0), (0, k * 28), (0, -k * 28)):
                ink = max(ink, coverage(circle(x, y, c + dx, c + dy, 2.4)))
        colour = over(with_alpha(BLACK, ink), colour)
        dot = coverage(circle(x, y, c, c, 3.0))
        colour = over(with_alpha((0.95, 0.1, 0.1, 1.0), dot), colour)
    return colour


def bullet_icon(x, y):
    brass, tip = (0.85, 0.65, 0.25, 1.0), (0.72, 0.38, 0.2, 1.0)
    body = box(x, y, 32, 40, 10, 18, 2)
    nose = max(circle(x, y, 32, 22, 10), y - 24)  # the round top of the case
    point = circle(x, y, 32, 18, 10)
    colour = with_alpha(brass, coverage(body))
    colour = over(with_alpha(tip, coverage(min(point, nose))), colour)
    rim = box(x, y, 32, 56, 11, 2.5)
    colour = over(with_alpha((0.6, 0.45, 0.18, 1.0), coverage(rim)), colour)
    shine = box(x, y, 27, 40, 1.5, 14)
    return over(with_alpha((1.0, 0.95, 0.8, 0.6), coverage(shine)), colour)


def coin_icon(x, y):
    gold, dark = (1.0, 0.8, 0.2, 1.0), (0.75, 0.52, 0.08, 1.0)
    outer = circle(x, y, 32, 32, 28)
    colour = with_alpha(dark, coverage(outer))
    colour = over(with_alpha(gold, coverage(circle(x, y, 32, 32, 24))), colour)
    ring = abs(circle(x, y, 32, 32, 17)) - 1.5
    colour = over(with_alpha(dark, coverage(ring)), colour)
    return over(with_alpha((1.0, 1.0, 0.85, 0.7), coverage(circle(x, y, 24, 22, 5))), colour)


def button_background(x, y, pressed, w=256, h=96, rocket=False):
    top = (0.32, 0.42, 0.24, 1.0) if not pressed else (0.2, 0.27, 0.15, 1.0)
    bottom = (0.18, 0.24, 0.12, 1.0) if not pressed else (0.14, 0.19, 0.1, 1.0)
    if rocket:  # the switch button while the rocket launcher is in hand
        top, bottom = (0.62, 0.34, 0.12, 1.0), (0.38, 0.18, 0.06, 1.0)
    t = y / h
    fill = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)
    shape = box(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 18)
    colour = with_alpha(fill, coverage(shape))
    border = abs(shape + 3) - 1.5
    return over(with_alpha((0.85, 0.9, 0.7, 0.9), coverage(border)), colour)


def zoom_ring(x, y, size=256):
    """A ring with ticks, white: the interface tints it and fills it radially."""
    c = size / 2
    d = math.hypot(x - c, y - c)
    band = abs(d - (c - 22)) - 12
    colour = with_alpha((1.0, 1.0, 1.0, 0.9), coverage(band))
    angle = math.atan2(y - c, x - c)
    step = 2 * math.pi / 36
    tick_distance = abs((angle + step / 2) % step - step / 2) * d
    tick = max(tick_distance - 1.2, abs(d - (c - 4)) - 4)
    return over(with_alpha((1.0, 1.0, 1.0, 1.0), coverage(tick)), colour)


def zoom_knob(x, y):
    colour = with_alpha((0.15, 0.15, 0.15, 1.0), coverage(circle(x, y, 32, 32, 28)))
    colour = over(with_alpha((0.9, 0.9, 0.9, 1.0), coverage(circle(x, y, 32, 32, 24))), colour)
    return over(with_alpha((0.15, 0.15, 0.15, 1.0), coverage(box(x, y, 32, 20, 3, 10))), colour)


def health_bar_back(x, y, w=256, h=32):
    shape = box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    colour = with_alpha((0.08, 0.08, 0.08, 0.8), coverage(shape))
    border = abs(shape + 1.5) - 1.0
    return over(with_alpha((0.9, 0.9, 0.9, 0.9), coverage(border)), colour)


def health_bar_fill(x, y, w=256, h=32):
    """Red on the left to green on the right, so a horizontal fill reddens as health drops."""
    t = x / w
    colour = (0.85 * (1 - t) + 0.2 * t, 0.15 * (1 - t) + 0.8 * t, 0.1, 1.0)
    shape = box(x, y, w / 2, h / 2, w / 2 - 4, h / 2 - 4, h / 2 - 4)
    colour = with_alpha(colour, coverage(shape))
    return over(with_alpha((1.0, 1.0, 1.0, 0.25), coverage(box(x, y, w / 2, 11, w / 2 - 10, 2))), colour)


def health_icon(x, y):
    colour = with_alpha((1.0, 1.0, 1.0, 1.0), coverage(circle(x, y, 32, 32, 28)))
    cross = min(box(x, y, 32, 32, 16, 6), box(x, y, 32, 32, 6, 16))
    return over(with_alpha((0.85, 0.1, 0.1, 1.0), coverage(cross)), colour)


def crosshair(x, y, size=64):
    """The unzoomed aim mark: four white ticks with a dark rim around an empty centre and a dot."""
    c = size / 2
    ticks = min(box(x, y, c, c - 17, 1.5, 8), box(x, y, c, c + 17, 1.5, 8),
                box(x, y, c - 17, c, 8, 1.5), box(x, y, c + 17, c, 8, 1.5), circle(x, y, c, c, 2))
    rim = with_alpha((0.0, 0.0, 0.0, 0.6), coverage(ticks - 1.5))
    return over(with_alpha((1.0, 1.0, 1.0, 1.0), coverage(ticks)), rim)


def hit_marker(x, y, size=64):
    """The hit mark around the reticle: four diagonal ticks, white with a dark rim (tinted red for a kill)."""
    c = size / 2
    u, v = (x - c + y - c) / math.sqrt(2), (x - c - (y - c)) / math.sqrt(2)
    ticks = min(box(u, v, 0, 18, 2, 8), box(u, v, 0, -18, 2, 8), box(u, v, 18, 0, 8, 2), box(u, v, -18, 0, 8, 2))
    rim = with_alpha((0.0, 0.0, 0.0, 0.6), coverage(ticks - 1.5))
    return over(with_alpha((1.0, 1.0, 1.0, 1.0), coverage(ticks)), rim)


def hurt_marker(x, y, w=128, h=64):
    """The marker at the screen's edge towards whoever hurt the player: a red wedge pointing up."""
    # A triangle: apex at the top centre, base along the bottom, drawn by its three edges.
    cx = w / 2
    half = (y - 6) / (h - 12) * (w / 2 - 8)
    inside = max(abs(x - cx) - half, 6 - y, y - (h - 6))
    colour = with_alpha((1.0, 0.15, 0.1, 0.9), coverage(inside))
    return over(colour, with_alpha((0.0, 0.0, 0.0, 0.5), coverage(inside - 2)))


def damage_flash(x, y, w=256, h=144):
    """The red flash of a hit: clear in the middle, darkening red towards the edges."""
    dx, dy = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
    edge = min(1.0, max(0.0, (math.hypot(dx, dy) - 0.45) / 0.75))
    return (0.75, 0.02, 0.02, edge ** 1.6 * 0.9)


def scratches(x, y, w=256, h=128):
    """Claw marks across the screen when the player is killed outright: three slanted streaks."""
    d = 1e9
    for i in range(3):
        cx = w * (0.3 + 0.2 * i)
        # a slanted band, thinner at its ends
        u = (x - cx) * 0.8 + (y - h / 2) * 0.6
        v = -(x - cx) * 0.6 + (y - h / 2) * 0.8
        half = 3.5 * max(0.0, 1 - abs(v) / (h * 0.45))
        d = min(d, abs(u) - half)
    return with_alpha((0.55, 0.05, 0.05, 0.85), coverage(d))
def panel_background(x, y, w=256, h=256):
    """A dark, slightly see-through card for the pop-up panels; drawn stretched."""
    shape = box(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 24)
    fill = with_alpha((0.08, 0.1, 0.07, 0.88), coverage(shape))
    border = abs(shape + 4) - 1.5
    return over(with_alpha((0.85, 0.9, 0.7, 0.8), coverage(border)), fill)


def rocket_badge(x, y, size=64):
    """The switch button's mark while the rocket launcher is the next weapon: a rocket, nose up."""
    c = size / 2
    body = box(x, y, c, c + 4, 7, 18, 6)
    nose = circle(x, y, c, c - 12, 7)
    fins = box(x, y, c, c + 20, 15, 4, 2)
    shape = min(body, nose, fins)
    return with_alpha((1.0, 0.62, 0.2, 1.0), coverage(shape))


def arrow_shape(x, y, tip_x, cy, length, head, shaft):
    """A right-pointing arrow ending at (tip_x, cy): a shaft and a triangular head, as a distance."""
    head_base = tip_x - head
    shaft_box = box(x, y, (tip_x - length + head_base) / 2, cy, (head_base - (tip_x - length)) / 2 + 1, shaft / 2, shaft / 4)
    # The head: inside when left of both slanted edges and right of its base.
    edge = (x - head_base) * 0.5 + abs(y - cy) - head * 0.5
    base = head_base - x
    head_shape = max(edge, base)
    return min(shaft_box, head_shape)


def outlined(shape, fill, outline=(0.08, 0.1, 0.06, 1.0), width=3.0):
    """A shape in `fill` with a dark rim, so it reads over sky and sand alike."""
    return over(with_alpha(fill, coverage(shape + width)), with_alpha(outline, coverage(shape)))


def tutorial_arrow(x, y, w=128, h=64):
    """Points at the control a tutorial step is about."""
    return outlined(arrow_shape(x, y, w - 6, h / 2, w - 12, 34, 16), (1.0, 0.85, 0.2, 1.0))


def look_arrows(x, y, w=192, h=64):
    """Left and right: turn the view."""
    right = arrow_shape(x, y, w - 6, h / 2, w / 2 - 6, 30, 14)
    left = arrow_shape(w - x, y, w - 6, h / 2, w / 2 - 6, 30, 14)
    shaft = box(x, y, w / 2, h / 2, w / 2 - 30, 7)
    return outlined(min(right, left, shaft), (1.0, 0.85, 0.2, 1.0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "pictures")
    os.makedirs(out, exist_ok=True)
    print("pictures into " + out)
    pictures = [
        ("ui_sight_overlay", 512, 512, sight_overlay),
        ("ui_bullet_icon", 64, 64, bullet_icon),
        ("ui_coin_icon", 64, 64, coin_icon),
        ("ui_button", 256, 96, lambda x, y: button_background(x, y, False)),
        ("ui_button_pressed", 256, 96, lambda x, y: button_background(x, y, True)),
        ("ui_button_rocket", 256, 96, lambda x, y: button_background(x, y, False, rocket=True)),
        ("ui_zoom_ring", 256, 256, zoom_ring),
        ("ui_zoom_knob", 64, 64, zoom_knob),
        ("ui_health_bar_back", 256, 32, health_bar_back),
        ("ui_health_bar_fill", 256, 32, health_bar_fill),
        ("ui_health_icon", 64, 64, health_icon),
        ("ui_crosshair", 64, 64, crosshair),
        ("ui_hit_marker", 64, 64, hit_marker),
        ("ui_hurt_marker", 128, 64, hurt_marker),
        ("ui_damage_flash", 256, 144, damage_flash),
        ("ui_scratches", 256, 128, scratches),
        ("ui_panel", 256, 256, panel_background),
        ("ui_rocket_badge", 64, 64, rocket_badge),
        ("ui_tutorial_arrow", 128, 64, tutorial_arrow),
        ("ui_look_arrows", 192, 64, look_arrows),
    ]
    for name, w, h, pixel in pictures:
        write_png(os.path.join(out, name + ".png"), w, h, pixel)


if __name__ == "__main__":
    main()
