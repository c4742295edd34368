#!/usr/bin/env python3
"""Looks at what the game played through SDL's disk audio driver, which writes the raw mix
(interleaved 32-bit float stereo at 44100 Hz) to a file:

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=capture.raw gunsight --level 1 --bot ...
    tools/look_at_capture.py capture.raw [waveform.png]

It prints the loudest sample, how many samples reach full scale, how loud each stretch of ten
seconds is and how much of the capture is silent, and draws the waveform (the peak of each column,
over a faint band of its loudness) into a PNG through ImageMagick's convert.
"""
import array
import math
import os
import subprocess
import sys

RATE = 44100
CHANNELS = 2
FULL_SCALE = 0.999  # a float mix written out as 16 bits clips from here on
SILENT = 1e-4


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    samples = array.array("f")
    with open(sys.argv[1], "rb") as f:
        samples.frombytes(f.read())
    n = len(samples)
    if n == 0:
        sys.exit("the capture is empty")
    seconds = n / CHANNELS / RATE
    peak = max(max(samples), -min(samples))
    full = sum(1 for v in samples if v >= FULL_SCALE or v <= -FULL_SCALE)
    silent = sum(1 for v in samples if -SILENT < v < SILENT)
    print(f"{seconds:.1f} s of sound, {n} samples")
    print(f"loudest sample {peak:.4f}; at full scale {full} ({full / n * 10000:.3f} in 10,000)")
    print(f"silent samples {silent / n * 100:.1f}%")
    step = 10 * RATE * CHANNELS
    for at in range(0, n, step):
        part = samples[at:at + step]
        rms = math.sqrt(sum(v * v for v in part) / len(part))
        print(f"  {at // CHANNELS / RATE:5.0f} s  rms {rms:.4f}  peak {max(max(part), -min(part)):.4f}")
    if len(sys.argv) > 2:
        draw(samples, sys.argv[2])


def draw(samples, png, width=1600, height=300):
    per_column = max(1, len(samples) // width)
    image = bytearray(b"\x18\x1c\x24" * width * height)
    middle = height // 2
    for x in range(width):
        part = samples[x * per_column:(x + 1) * per_column]
        if not part:
            break
        top, bottom = max(part), min(part)
        rms = math.sqrt(sum(v * v for v in part) / len(part))
        for y in range(height):
            level = (middle - y) / middle
            if bottom <= level <= top:
                colour = (250, 90, 70) if abs(level) >= FULL_SCALE else (
                    (120, 200, 255) if abs(level) <= rms else (60, 110, 160))
                image[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(colour)
    ppm = png + ".ppm"
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(image))
    subprocess.run(["convert", ppm, png], check=True)
    os.remove(ppm)
    print(f"waveform in {png}")


if __name__ == "__main__":
    main()
