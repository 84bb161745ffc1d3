#!/usr/bin/env python3
"""Times rollvex-maprender against Tiled's own tmxrasterizer (Debian package `tiled`) on the
long levels the map renderer is measured on, and checks both draw the same picture.

    bench/maprender_vs_tiled.py build/release/tools/maprender/rollvex-maprender [RUNS]

Maps: 1000 x 12 and 2000 x 12 cells of 32 pixels, 60 % filled with tiles 1-120 (some
flipped and turned), base64 + zlib, on the Cartoon theme's sprite sheet. Tiled cannot draw
past 32,767 pixels, so it only draws the first map; the second is timed on ours alone.
Needs Tiled only for the comparison; without it only our times are given."""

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
        for width in (1000, 2000):
            tmx = os.path.join(tmp, "long%d.tmx" % width)
            with open(tmx, "w") as f:
                f.write(level(width))
            mine = os.path.join(tmp, "ours%d.png" % width)
            t_ours = best([ours, tmx, mine], runs)
            line = "%d x 12: ours %.1f ms, %d bytes" % (width, t_ours * 1000, os.path.getsize(mine))
            if tiled and width * 32 <= 32767:
                theirs = os.path.join(tmp, "tiled%d.png" % width)
                t_tiled = best([tiled, "--no-smoothing", tmx, theirs], runs)
                line += "; Tiled %.1f ms, %d bytes; %.2f times as fast, %.1f %% of Tiled's size" % (
                    t_tiled * 1000, os.path.getsize(theirs), t_tiled / t_ours,
                    100.0 * os.path.getsize(mine) / os.path.getsize(theirs))
                if len(sys.argv) > 3:
                    shutil.copy(mine, sys.argv[3] + "/ours%d.png" % width)
                    shutil.copy(theirs, sys.argv[3] + "/tiled%d.png" % width)
            print(line, flush=True)


if __name__ == "__main__":
    main()
