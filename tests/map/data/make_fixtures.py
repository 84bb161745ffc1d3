#!/usr/bin/env python3
"""Regenerates the map fixtures in this folder. Needs Debian's `tiled` (only when the
fixtures are remade; the build and the tests read the committed files).

The tile sheet and one source map are written here; Tiled itself then saves every map in
each layer-data format and draws the reference picture, so the tests read what Tiled writes
and compare against how Tiled draws it."""

import base64
import gzip
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TILE, MARGIN, SPACING, COLS, ROWS = 8, 1, 2, 3, 2
SHEET_W = 2 * MARGIN + COLS * TILE + (COLS - 1) * SPACING  # 30
SHEET_H = 2 * MARGIN + ROWS * TILE + (ROWS - 1) * SPACING  # 20
H, V, D = 0x80000000, 0x40000000, 0x20000000
COMBOS = [0, H, V, H | V, D, D | H, D | V, D | H | V]


def png(width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet():
    # Every pixel of every tile has its own colour, so any wrong orientation, offset or
    # rectangle shows; the margin and the gaps between tiles are opaque magenta.
    pixels = [[(255, 0, 255, 255)] * SHEET_W for _ in range(SHEET_H)]
    for t in range(COLS * ROWS):
        ox = MARGIN + (t % COLS) * (TILE + SPACING)
        oy = MARGIN + (t // COLS) * (TILE + SPACING)
        for y in range(TILE):
            for x in range(TILE):
                pixels[oy + y][ox + x] = (16 + x * 32, 16 + y * 32, 20 + t * 45, 255)
    return png(SHEET_W, SHEET_H, pixels)


# 8 x 3 cells: row 0 tile 2 and row 1 tile 6 in all eight flip combinations (row 1 in
# reverse order), row 2 plain tiles and empty cells. The back layer fills only the empty
# cells of the level layer, so the picture has no hidden tiles.
LEVEL = [[2 | f for f in COMBOS],
         [6 | f for f in reversed(COMBOS)],
         [1, 0, 3, 4, 0, 5, 0, 6]]
BACK = [[0] * 8, [0] * 8, [0, 4, 0, 0, 1, 0, 3, 0]]
W, HGT = 8, 3


def encode(grid, fmt):
    flat = [g for row in grid for g in row]
    if fmt == "csv":
        return ' encoding="csv"', "\n" + ",\n".join(",".join(str(g) for g in row) for row in grid) + "\n"
    raw = struct.pack("<%dI" % len(flat), *flat)
    if fmt == "zlib":
        raw, comp = zlib.compress(raw), ' compression="zlib"'
    elif fmt == "gzip":
        raw, comp = gzip.compress(raw), ' compression="gzip"'
    else:
        comp = ""
    return ' encoding="base64"' + comp, base64.b64encode(raw).decode()


def tileset_xml(external):
    attrs = 'name="tiles" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d" tilecount="%d" columns="%d"' % (
        TILE, TILE, SPACING, MARGIN, COLS * ROWS, COLS)
    image = '<image source="%s" width="%d" height="%d"/>' % (
        "../tiles.png" if external else "tiles.png", SHEET_W, SHEET_H)
    if external:
        return '<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.8" %s>\n %s\n</tileset>\n' % (attrs, image)
    return '<tileset firstgid="1" %s>\n  %s\n </tileset>' % (attrs, image)


def map_xml(fmt, external):
    def layer(lid, name, grid):
        enc, text = encode(grid, fmt)
        return ' <layer id="%d" name="%s" width="%d" height="%d">\n  <data%s>%s</data>\n </layer>\n' % (
            lid, name, W, HGT, enc, text)
    tileset = '<tileset firstgid="1" source="sets/tiles.tsx"/>' if external else tileset_xml(False)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
            'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="4" nextobjectid="2">\n'
            ' <properties>\n  <property name="StartDirection" type="int" value="1"/>\n'
            '  <property name="Author" value="fixture"/>\n </properties>\n'
            ' %s\n' % (W, HGT, TILE, TILE, tileset)
            + layer(1, "Back", BACK) + layer(2, "Level", LEVEL)
            + ' <objectgroup id="3" name="Notes">\n  <object id="1" x="8" y="8" width="8" height="8"/>\n </objectgroup>\n'
            '</map>\n')


def tiled(*args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(list(args), check=True, env=env, stderr=subprocess.DEVNULL)


def main():
    with open(os.path.join(HERE, "tiles.png"), "wb") as f:
        f.write(sheet())
    os.makedirs(os.path.join(HERE, "sets"), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        # Sources sit next to the fixtures so relative names resolve alike.
        src_tsx = os.path.join(HERE, "sets", "src.tsx")
        with open(src_tsx, "w") as f:
            f.write(tileset_xml(True))
        tiled("tiled", "--export-tileset", "tsx", src_tsx, os.path.join(HERE, "sets", "tiles.tsx"))
        os.remove(src_tsx)
        for fmt, external, out in [("csv", False, "flips_csv.tmx"), ("base64", False, "flips_base64.tmx"),
                                   ("zlib", False, "flips_zlib.tmx"), ("gzip", False, "flips_gzip.tmx"),
                                   ("zlib", True, "flips_tsx.tmx")]:
            src = os.path.join(HERE, "src_" + out)
            with open(src, "w") as f:
                f.write(map_xml(fmt, external))
            tiled("tiled", "--export-map", "tmx", src, os.path.join(HERE, out))
            os.remove(src)
    tiled("tmxrasterizer", "--no-smoothing", "--hide-layer", "Notes", os.path.join(HERE, "flips_csv.tmx"),
          os.path.join(HERE, "flips_tiled.png"))


if __name__ == "__main__":
    main()
