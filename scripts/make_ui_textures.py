#!/usr/bin/env python3
"""Writes the tileable paper textures and pattern textures of assets/ui/textures.

Paper textures are near white (the paper's fill colour multiplies them): a fibre grain made of sine
waves whose frequencies are whole numbers of periods per tile, so every texture repeats seamlessly.
Run from the repository root: python3 scripts/make_ui_textures.py
"""
import math
import random
import struct
import zlib

SIDE = 128
OUT = "assets/ui/textures"


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def waves(seed, count, low, high):
    rng = random.Random(seed)
    return [(rng.randint(low, high), rng.randint(-high, high), rng.random() * 2 * math.pi, rng.random())
            for _ in range(count)]


def grain(x, y, components):
    total = 0.0
    weight = 0.0
    for fx, fy, phase, amp in components:
        total += amp * math.sin(2 * math.pi * (fx * x + fy * y) / SIDE + phase)
        weight += amp
    return total / weight if weight else 0.0


def paper(name, seed, depth, tint, fibres):
    coarse = waves(seed, 10, 1, 4)
    fine = waves(seed + 1, 24, 6, 24)
    # Fibres: fast across, slow down the sheet (still whole periods per tile).
    streak = [(fx, fy // 10, phase, amp) for fx, fy, phase, amp in waves(seed + 2, fibres, 20, 40)]
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            v = 0.55 * grain(x, y, coarse) + 0.35 * grain(x, y, fine) + 0.25 * grain(x, y, streak)
            shade = 1.0 - depth * (0.5 + 0.5 * v)
            r, g, b = (max(0, min(255, round(255 * shade * c))) for c in tint)
            row += [r, g, b, 255]
        rows.append(row)
    write_png(f"{OUT}/{name}.png", rows)


def pattern(name, inked):
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            alpha = 255 if inked(x, y) else 0
            row += [255, 255, 255, alpha]
        rows.append(row)
    write_png(f"{OUT}/{name}.png", rows)


def main():
    paper("tex_page", 11, 0.07, (1.0, 0.995, 0.985), 6)
    paper("tex_stock", 23, 0.09, (1.0, 0.99, 0.975), 10)
    paper("tex_aged", 37, 0.16, (1.0, 0.975, 0.93), 8)
    paper("tex_ash", 41, 0.12, (0.97, 0.97, 0.97), 4)
    pattern("pat_hatch", lambda x, y: (x + y) % 8 == 0)
    pattern("pat_xhatch", lambda x, y: (x + y) % 8 == 0 or (x - y) % 8 == 0)
    pattern("pat_survey", lambda x, y: x % 32 == 0 or y % 32 == 0 or (x % 8 == 0 and y % 8 == 0))


if __name__ == "__main__":
    main()
