#!/usr/bin/env python3
"""Times rollvex-maprender against Tiled's own tmxrasterizer (Debian package `tiled`) on the
long levels the map renderer is measured on, and compares the files' sizes.

    bench/maprender_vs_tiled.py build/release/tools/maprender/rollvex-maprender [RUNS]

Run it under `taskset -c 0,1` (or 0-3) for the figures on two (four) cores: both programs
inherit the cores. Maps: 1000 x 12 and 2000 x 12 cells of 32 pixels, 60 % filled with tiles
1-120 (some flipped and turned), base64 + zlib, on the Cartoon theme's sprite sheet; then
two shipped levels, the first Marathon level at half scale (mostly clear, 33,856 pixels
wide) and Level2-35. Tiled is not asked to draw the 64,000-pixel-wide map; that one is timed
on ours alone. Needs Tiled only for the comparison; without it only our times are given."""

import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = os.path.join(HERE, "..", "assets", "Graphics", "SD", "CartoonSpriteSheet.png")


def level(width, height=12, seed=7):
    gids = []
    for _ in range(width * height):
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        gid = 0
        if (seed >> 16) % 100 < 60:
            gid = 1 + (seed >> 8) % 120
            if (seed & 0x70) == 0:
                gid |= [0x80000000, 0x40000000, 0x20000000, 0xA0000000, 0xE0000000][(seed >> 4) % 5]
        gids.append(gid)
    data = base64.b64encode(zlib.compress(struct.pack("<%dI" % len(gids), *gids))).decode()
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" '
            'height="%d" tilewidth="32" tileheight="32" infinite="0">\n'
            ' <tileset firstgid="1" name="Cartoon" tilewidth="32" tileheight="32" tilecount="128" '
            'columns="16">\n  <image source="sheet.png" width="512" height="256"/>\n </tileset>\n'
            ' <layer id="1" name="Level" width="%d" height="%d">\n'
            '  <data encoding="base64" compression="zlib">%s</data>\n </layer>\n</map>\n'
            % (width, height, width, height, data))


def best(cmd, runs):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        times.append(time.perf_counter() - t)
    times.sort()
    return times[len(times) // 2]


def main():
    ours = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    tiled = shutil.which("tmxrasterizer")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(SHEET, os.path.join(tmp, "sheet.png"))
        levels = os.path.join(HERE, "..", "assets", "Levels")
        cases = []
        for width in (1000, 2000):
            tmx = os.path.join(tmp, "long%d.tmx" % width)
            with open(tmx, "w") as f:
                f.write(level(width))
            cases.append(("%d x 12" % width, tmx, 1.0, width * 32 <= 32767))
        cases.append(("MarathonLevel1 at half scale", os.path.join(levels, "MarathonLevel1.tmx"),
                      0.5, True))
        cases.append(("Level2-35", os.path.join(levels, "Level2-35.tmx"), 1.0, True))
        for i, (name, tmx, scale, with_tiled) in enumerate(cases):
            mine = os.path.join(tmp, "ours%d.png" % i)
            t_ours = best([ours, tmx, mine, "--scale", str(scale)], runs)
            line = "%s: ours %.1f ms, %d bytes" % (name, t_ours * 1000, os.path.getsize(mine))
            if tiled and with_tiled:
                theirs = os.path.join(tmp, "tiled%d.png" % i)
                t_tiled = best([tiled, "--no-smoothing", "--scale", str(scale), tmx, theirs], runs)
                line += "; Tiled %.1f ms, %d bytes; %.2f times as fast, %.1f %% of Tiled's size" % (
                    t_tiled * 1000, os.path.getsize(theirs), t_tiled / t_ours,
                    100.0 * os.path.getsize(mine) / os.path.getsize(theirs))
                if len(sys.argv) > 3:
                    shutil.copy(mine, sys.argv[3] + "/ours%d.png" % i)
                    shutil.copy(theirs, sys.argv[3] + "/tiled%d.png" % i)
            print(line, flush=True)

if __name__ == "__main__":
    main()
